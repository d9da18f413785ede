/*
 * Keeps an active interval and active appointed times from standing together, and measures how far
 * apart appointed times lie. ApptTimeKeys supplies the keys that IsApptTimeSpaced compares an
 * edited time with. PutApptTime stores without testing the spacing, so that test has to come
 * first. Each Put function changes the record in place and returns the rows to redraw.
 */
#include "monitor/MonitorRules.h"

#include "packets/Formatters.h"

#include <cstdlib>

namespace {

constexpr int kMinutesPerDay = 1440;

} // namespace

std::string TimerSpacingErrorText()
{
    return StrPrintf("Error: Each Timer must be more longer than %d mins. apart", kMinTimerSpacingMinutes);
}

std::array<int, CMonitorData::kApptTimeCount> ApptTimeKeys(const CMonitorData& monitor, int editedRow)
{
    std::array<int, CMonitorData::kApptTimeCount> keys{};
    for (int i = 0; i < CMonitorData::kApptTimeCount; ++i)
        keys[i] = monitor.apptTimes[i].TimeKey(i == editedRow);
    return keys;
}

bool IsApptTimeSpaced(const CApptTimeCond& edited, const std::array<int, CMonitorData::kApptTimeCount>& keys)
{
    const int k = edited.TimeKey(false);
    // A negative key means the edited time is inactive, so it cannot collide with anything.
    if (k < 0)
        return true;
    for (int key : keys) {
        if (key == -1)
            continue;
        // Keys 1430 and 10 differ by 1420, which is above 1440 - 30 = 1410, so they are refused as
        // 20 minutes apart across midnight. Differences of exactly 30 or 1410 pass.
        const int d = std::abs(key - k);
        if (d < kMinTimerSpacingMinutes || d > kMinutesPerDay - kMinTimerSpacingMinutes)
            return false;
    }
    return true;
}

std::vector<int> PutApptTime(CMonitorData& monitor, int row, const CApptTimeCond& edited)
{
    if (row < 0 || row >= CMonitorData::kApptTimeCount)
        return {};
    std::vector<int> rows{row};
    monitor.apptTimes[row].CopyFrom(edited);
    // Tested on the stored row after the copy, because an inactive edit must leave the interval
    // alone.
    if (monitor.apptTimes[row].IsActive() && monitor.interval.IsActive()) {
        monitor.interval.m_data.Clear();
        rows.push_back(CMonitorData::kIntervalRow);
    }
    return rows;
}

std::vector<int> PutInterval(CMonitorData& monitor, const CIntervalCond& edited)
{
    std::vector<int> rows{CMonitorData::kIntervalRow};
    monitor.interval.CopyFrom(edited);
    if (!monitor.interval.IsActive())
        return rows;
    for (int i = 0; i < CMonitorData::kApptTimeCount; ++i) {
        CApptTimeCond& t = monitor.apptTimes[i];
        if (t.IsActive()) {
            t.m_data.Clear();
            rows.push_back(i);
        }
    }
    return rows;
}

std::vector<int> PutIoTrigger(CMonitorData& monitor, int port, const CIoTriggerCond& edited)
{
    if (port < 0 || port >= CMonitorData::kTriggerCount)
        return {};
    // Triggers take no part in the exclusion, so no other row changes.
    monitor.ioTriggers[port].CopyFrom(edited);
    return {CMonitorData::kFirstTriggerRow + port};
}
