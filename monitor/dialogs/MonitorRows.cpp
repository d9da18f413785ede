/*
 * Turns one row number of the monitor list into its five column texts and its active flag.
 * MonitorRow picks the kind of condition from the row's range, reads that entry of the monitor
 * data and formats it, using MonitorTimeText for the kinds that have a start time. The order of
 * the texts must match kMonitorColumns.
 */
#include "monitor/dialogs/MonitorRows.h"

#include "packets/Formatters.h"
#include "params/SettingNames.h"
#include "params/TimeZone.h"

const std::array<MonitorColumn, kMonitorColumnCount> kMonitorColumns = {{
    {"Type", 200},
    {"Tx Time", 100},
    {"Condition/Trigger", 100},
    {"To", 50},
    {"Tx Data", 300},
}};

std::string MonitorTimeText(uint8_t hour, uint8_t minute, uint8_t zone)
{
    const std::string time = StrPrintf("%02d:%02d", hour, minute);
    return StrPrintf("%s (Time Zone : %s)", time.c_str(), TimeZoneName(zone).c_str());
}

MonitorRowTexts MonitorRow(const CMonitorData& monitor, int row)
{
    MonitorRowTexts out;
    auto& col = out.columns;
    // The range test comes before the cast to size_t, which would turn a negative row into a huge
    // index. The label counts from 1, so row 5 reads "Appointed Time No. 6".
    if (row >= 0 && row < CMonitorData::kApptTimeCount) {
        const CApptTimeCond& t = monitor.apptTimes[static_cast<size_t>(row)];
        col = {StrPrintf("Appointed Time No. %d", row + 1), MonitorTimeText(t.m_hour, t.m_minute, t.m_zone),
               ConditionName(t.m_condition), StrPrintf("%d", t.m_to), t.m_data.ToDisplayText()};
        out.active = t.IsActive();
    } else if (row == CMonitorData::kIntervalRow) {
        const CIntervalCond& v = monitor.interval;
        const std::string time = MonitorTimeText(v.m_hour, v.m_minute, v.m_zone);
        col = {"Requested Interval", StrPrintf("Every %d minutes begining at %s", v.m_interval, time.c_str()),
               ConditionName(v.m_condition), StrPrintf("%d", v.m_to), v.m_data.ToDisplayText()};
        out.active = v.IsActive();
    } else if (row >= CMonitorData::kFirstTriggerRow && row < CMonitorData::kRowCount) {
        const int port = row - CMonitorData::kFirstTriggerRow;
        const CIoTriggerCond& g = monitor.ioTriggers[static_cast<size_t>(port)];
        // A trigger has no time of day, so its "Tx Time" text stays empty to keep the later texts
        // in their columns.
        col = {StrPrintf("Trigger on Digital Port %d", port), std::string(), TriggerName(g.m_trigger),
               StrPrintf("%d", g.m_to), g.m_data.ToDisplayText()};
        out.active = g.IsActive();
    }
    return out;
}
