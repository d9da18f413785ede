#pragma once
// The checks the editor of a monitor condition applies when it takes what
// was entered, without a window: the ranges of the typed numbers, the items
// of the lists and the refusal texts, in the order the editors check them.
//
// The desktop's editors (monitor/dialogs) read their controls into a
// CConditionEntry and show a refusal on the control of its field;
// `corvane-cli monitor set` reads the fields of a condition's text into one
// and prints a refusal with the setting's and the field's names.

#include "monitor/MonitorData.h"
#include "params/MonitorConditions.h"
#include "params/TxDataSet.h"

#include <array>
#include <optional>
#include <string>

// The fields the editors check, and the spacing of an appointed time from
// the other active ones (refused on the hour).
enum class ConditionField { Hour, Minute, OrIndicator, Interval, Zone, Condition, Trigger, Spacing };

struct ConditionRange {
    int min = 0;
    int max = 0;
};

// The values a field takes: hour 0 ... 23, minute 0 ... 59, O/R indicator
// 1 ... 8, interval 0 ... 44640 minutes (31 days); the items of the lists:
// zone 0 ... 47, condition 0 ... 30, trigger 0 ... 3. The spacing has no
// range ({0, -1}).
ConditionRange ConditionFieldRange(ConditionField field);

// The field as a refusal of its setting names it: "hour", "minute",
// "O/R indicator", "interval", "time zone", "condition", "trigger"; "" for
// the spacing, which concerns the whole condition.
const char* ConditionFieldName(ConditionField field);

// What an editor holds when OK is pressed. A typed number as read (nothing
// when its text is no whole number); for a list, the value its chosen item
// carries (nothing when no item is chosen).
struct CConditionEntry {
    std::optional<long long> hour;
    std::optional<long long> minute;
    std::optional<long long> orIndicator;
    std::optional<long long> interval;
    std::optional<long long> zone;
    std::optional<long long> condition;
    std::optional<long long> trigger;
    // The condition list is disabled (the SC has no GPS): the user cannot
    // change it, so a condition code it does not hold stands as it was.
    bool conditionFixed = false;
    CTxDataSet data;
};

struct CConditionRefusal {
    ConditionField field = ConditionField::Hour;
    std::string text;
};

// The refusal as one line: the field's name, ": ", the text; the text alone
// for the spacing.
std::string ConditionRefusalLine(const CConditionRefusal& refusal);

// The appointed-time editor: hour, minute, O/R indicator (the range
// prompts), zone ("Can't read Time Zone"), the spacing from keys
// (IsApptTimeSpaced: "Error: Each Timer must be more longer than 30 mins.
// apart"), condition ("Can't read Detect Condition"). The first that fails is
// returned and cond is left as it was; otherwise cond takes the entry.
// keys as ApptTimeKeys gives them.
std::optional<CConditionRefusal> TakeApptTimeEntry(const CConditionEntry& entry,
                                                   const std::array<int, CMonitorData::kApptTimeCount>& keys,
                                                   CApptTimeCond& cond);
// The interval editor: hour, minute, O/R indicator, interval, zone,
// condition; as above.
std::optional<CConditionRefusal> TakeIntervalEntry(const CConditionEntry& entry, CIntervalCond& cond);
// The I/O trigger editor: O/R indicator, trigger ("Can't read Trigger"); as
// above.
std::optional<CConditionRefusal> TakeIoTriggerEntry(const CConditionEntry& entry, CIoTriggerCond& cond);
