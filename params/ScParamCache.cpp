/*
 * Sorts the SC's answer texts into version banners and parameter answers, and resets the cache
 * that both of them fill.
 */
#include "params/ScParamCache.h"

void CScParamCache::ResetToDefaults()
{
    // The member initialisers are the defaults.
    *this = CScParamCache();
}

bool CScParamCache::ParseVersionBanner(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    size_t at = text.find("ROM Ver. : ");
    if (at == std::string_view::npos)
        return false;
    std::string_view banner = text.substr(at);
    // The banner flags are only raised here; a later banner lacking an item does not lower its
    // flag, ResetToDefaults does.
    if (banner.find("ROM Ver. : X2C1") != std::string_view::npos)
        m_romX2C1 = true;
    if (banner.find("USER APPL:") != std::string_view::npos &&
        banner.find("USER APPL: NONE") == std::string_view::npos)
        m_userAppPresent = true;
    if (banner.find("GPS Ver. :") != std::string_view::npos)
        m_gpsPresent = true;
    return true;
}

ScAnswerActions CScParamCache::HandleAnswer(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    ScAnswerActions actions;
    if (ParseVersionBanner(text)) {
        actions.isBanner = true;
        actions.showVersionWarning = m_romX2C1;
        return actions;
    }
    ParseAnswer(text);
    // Read after ParseAnswer, which may just have set it from S43.
    actions.enableSequencing = m_dualPort;
    return actions;
}
