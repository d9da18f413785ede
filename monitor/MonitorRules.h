#pragma once
// The rules of the monitor conditions that hold whatever window edits them.
//
// An active interval and active appointed times exclude each other: putting
// an edited condition back that is now active empties the data set of the
// other side, which makes it inactive. Two active appointed times must lie
// at least 30 minutes apart around the 24-hour clock, measured on their time
// keys (CApptTimeCond::TimeKey).

#include "monitor/MonitorData.h"

#include <array>
#include <string>
#include <vector>

// The least spacing of two active appointed times, in minutes of time key.
constexpr int kMinTimerSpacingMinutes = 30;

// The message shown when an edited appointed time is too close to another:
// "Error: Each Timer must be more longer than 30 mins. apart".
std::string TimerSpacingErrorText();

// The keys the editor of appointed time editedRow tests against: the time
// key of each appointed time, -1 for the edited one and for every inactive
// one.
std::array<int, CMonitorData::kApptTimeCount> ApptTimeKeys(const CMonitorData& monitor, int editedRow);

// True when the edited appointed time may stand with the others: it is not
// active, or its key lies at least 30 minutes from every key that is not -1,
// also across midnight (a distance above 1440 - 30 is as close).
bool IsApptTimeSpaced(const CApptTimeCond& edited, const std::array<int, CMonitorData::kApptTimeCount>& keys);

// Puts an edited appointed time (row 0 ... 5) back. When it is now active
// and the interval is active, the interval's data set is emptied. Returns the
// list rows to refresh, in order: the edited row, then the interval's row
// when it changed. A row out of range changes nothing.
std::vector<int> PutApptTime(CMonitorData& monitor, int row, const CApptTimeCond& edited);

// Puts the edited interval back. When it is now active, every active
// appointed time has its data set emptied. Returns the rows to refresh: the
// interval's row, then each emptied appointed time's row.
std::vector<int> PutInterval(CMonitorData& monitor, const CIntervalCond& edited);

// Puts the edited trigger of digital port 0 or 1 back; returns its row. A
// port out of range changes nothing.
std::vector<int> PutIoTrigger(CMonitorData& monitor, int port, const CIoTriggerCond& edited);
