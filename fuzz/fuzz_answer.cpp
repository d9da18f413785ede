// Any bytes as the text of an SC answer: the parameter cache's answer
// handler, item parser and version banner test, and every setting value class
// reading the text from its start and from after its first '='. Nothing may
// be read outside the text (the fuzzer's input block has exactly its size),
// and a cursor never ends past the end.

#include "params/AnalogPortSet.h"
#include "params/DaySet.h"
#include "params/DetectionSettings.h"
#include "params/MonitorConditions.h"
#include "params/ScParamCache.h"
#include "params/SerialSetting.h"
#include "params/TextPrimitives.h"
#include "params/TimeWindow.h"
#include "params/TimeZone.h"
#include "params/TxDataSet.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class T>
void Read(std::string_view text, size_t start)
{
    T value;
    CTextCursor c(text, start);
    value.FromText(c);
    if (c.Pos() > text.size())
        std::abort();
}

void ReadAll(std::string_view text, size_t start)
{
    Read<CTxDataSet>(text, start);
    Read<CApptTimeCond>(text, start);
    Read<CIntervalCond>(text, start);
    Read<CIoTriggerCond>(text, start);
    Read<CAreaSetting>(text, start);
    Read<CDistanceSetting>(text, start);
    Read<CSpeedSetting>(text, start);
    Read<CAnalogPortSet>(text, start);
    Read<CDaySet>(text, start);
    Read<CSerialSetting>(text, start);
    Read<CTimeWindow>(text, start);
    CTextCursor zone(text, start);
    uint8_t z = 0;
    if (ParseTimeZone(zone, z) && z > 47)
        std::abort();
    CTextCursor real(text, start);
    double r = 0;
    ParseSignedReal(real, r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CScParamCache cache;
    cache.HandleAnswer(text);
    cache.ParseAnswer(text);
    cache.ParseVersionBanner(text);
    if (cache.m_fixedMessage.size() > size || cache.m_timeWindow.m_zone > 47 || cache.m_interval.m_zone > 47)
        std::abort();
    for (const CApptTimeCond& a : cache.m_apptTimes)
        if (a.m_zone > 47)
            std::abort();
    ReadAll(text, 0);
    if (size_t eq = text.find('='); eq != std::string_view::npos)
        ReadAll(text, eq + 1);
    return 0;
}
