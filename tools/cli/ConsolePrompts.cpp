#include "tools/cli/ConsolePrompts.h"

CConsolePrompts::CConsolePrompts(CCliLoop& loop, std::FILE* err) : m_loop(loop), m_err(err) {}

void CConsolePrompts::Error(std::string_view text)
{
    if (m_progressOpen && m_showProgress)
        std::fputs("\n", m_err);
    std::fprintf(m_err, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(m_err);
}

MsgAnswer CConsolePrompts::ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons)
{
    m_messages.push_back(Shown{std::string(text), icon});
    // A failure while the progress line runs (the SC gave no answer or
    // refused): a script waits no longer, it gives up as a user would.
    if (m_progressOpen && icon == MsgIcon::Exclamation)
        m_progressCancelled = true;
    const MsgAnswer answer = buttons == MsgButtons::Ok || m_yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
    if (!m_quiet || icon == MsgIcon::Exclamation || buttons == MsgButtons::OkCancel)
        Error(buttons == MsgButtons::OkCancel ? std::string(text) + (answer == MsgAnswer::Ok ? " [OK]" : " [Cancel]")
                                              : std::string(text));
    return answer;
}

void CConsolePrompts::DrawProgress()
{
    if (!m_showProgress || m_quiet)
        return;
    // The line is redrawn in place; the rest of a longer line before it is
    // cleared (ESC [ K).
    std::fprintf(m_err, "\r%s %d/%d%s%s\x1b[K", m_progressTitle.c_str(), m_progressSteps, m_progressTotal,
                 m_progressDetail.empty() ? "" : "  ", m_progressDetail.c_str());
    std::fflush(m_err);
}

bool CConsolePrompts::RunProgress(std::string_view title, int total)
{
    m_progressTitle = std::string(title);
    m_progressTotal = total;
    m_progressSteps = 0;
    m_progressOpen = total > 0;
    m_progressCancelled = false;
    DrawProgress();
    m_loop.Run(m_deadline, [this] { return !m_progressOpen || m_progressCancelled; });
    const bool ok = !m_progressOpen;
    if (!ok && !m_progressCancelled && !m_loop.StopRequested() && m_loop.NowMs() >= m_deadline)
        m_timedOut = true;
    if (m_showProgress && !m_quiet) {
        std::fputs("\n", m_err);
        std::fflush(m_err);
    }
    m_progressOpen = false;
    m_progressDetail.clear();
    return ok;
}

void CConsolePrompts::StepProgress()
{
    if (!m_progressOpen)
        return;
    ++m_progressSteps;
    DrawProgress();
    if (m_progressSteps >= m_progressTotal)
        m_progressOpen = false;
}
