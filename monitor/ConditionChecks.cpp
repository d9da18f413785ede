/*
 * Turns what an editor holds into a monitor condition or into a refusal. Each Take function runs
 * its checks in a fixed order and returns the first refusal; the caller's condition is written
 * only after the last check has passed, and an empty result means success. ConditionFieldRange is
 * the one source of limits, for typed numbers and list choices alike, so the check and the range
 * named in its prompt cannot differ.
 */
#include "monitor/ConditionChecks.h"

#include "monitor/MonitorRules.h"
#include "params/EntryChecks.h"
#include "params/SettingNames.h"
#include "params/TimeZone.h"

namespace {

constexpr int kMaxIntervalMinutes = 44640;  // 31 days

using Refusal = std::optional<CConditionRefusal>;

Refusal Refuse(ConditionField field, std::string text) { return CConditionRefusal{field, std::move(text)}; }

// The limits are compared while the value is still a long long, before a caller narrows it. An
// hour of 256 is refused here, where a cast to a byte would have made it 0. A missing value is
// never in range.
bool InRange(const std::optional<long long>& value, ConditionField field)
{
    const ConditionRange r = ConditionFieldRange(field);
    return value && *value >= r.min && *value <= r.max;
}

// A typed number: the range prompt when it is none or out of range.
Refusal CheckTyped(const std::optional<long long>& value, ConditionField field)
{
    if (InRange(value, field))
        return std::nullopt;
    const ConditionRange r = ConditionFieldRange(field);
    return Refuse(field, IntegerRangeMessage(r.min, r.max));
}

// A list's choice: an item the list does not hold is no choice.
Refusal CheckChosen(const std::optional<long long>& value, ConditionField field, const char* text)
{
    return InRange(value, field) ? std::nullopt : Refuse(field, text);
}

const char kZoneRefusal[] = "Can't read Time Zone";
const char kConditionRefusal[] = "Can't read Detect Condition";
const char kTriggerRefusal[] = "Can't read Trigger";

// The condition code the entry gives, or the one that stands when the list
// cannot be changed; false when the list has no choice.
bool TakeCondition(const CConditionEntry& entry, uint8_t& condition)
{
    // A code within the range is taken even when the list is fixed. Otherwise condition is not
    // touched: with conditionFixed set, the code the caller passed in stands and the call
    // succeeds; without it, an entry of 31 or no choice at all is refused.
    if (InRange(entry.condition, ConditionField::Condition)) {
        condition = static_cast<uint8_t>(*entry.condition);
        return true;
    }
    return entry.conditionFixed;
}

// Hour, minute and O/R indicator, checked first by both time editors.
Refusal CheckTimeAndTo(const CConditionEntry& entry)
{
    // The test is whether the optional holds something, so the branch is taken on a refusal, not
    // on success.
    if (Refusal r = CheckTyped(entry.hour, ConditionField::Hour))
        return r;
    if (Refusal r = CheckTyped(entry.minute, ConditionField::Minute))
        return r;
    return CheckTyped(entry.orIndicator, ConditionField::OrIndicator);
}

} // namespace

ConditionRange ConditionFieldRange(ConditionField field)
{
    switch (field) {
    case ConditionField::Hour: return {0, 23};
    case ConditionField::Minute: return {0, 59};
    case ConditionField::OrIndicator: return {1, 8};
    case ConditionField::Interval: return {0, kMaxIntervalMinutes};
    case ConditionField::Zone: return {0, kLastZoneIndex};
    // Codes count from 0, so the highest one is the count less one.
    case ConditionField::Condition: return {0, kConditionCodeCount - 1};
    case ConditionField::Trigger: return {0, kTriggerCodeCount - 1};
    case ConditionField::Spacing: break;
    }
    // With the minimum above the maximum, InRange refuses every value for such a field.
    return {0, -1};
}

const char* ConditionFieldName(ConditionField field)
{
    switch (field) {
    case ConditionField::Hour: return "hour";
    case ConditionField::Minute: return "minute";
    case ConditionField::OrIndicator: return "O/R indicator";
    case ConditionField::Interval: return "interval";
    case ConditionField::Zone: return "time zone";
    case ConditionField::Condition: return "condition";
    case ConditionField::Trigger: return "trigger";
    case ConditionField::Spacing: break;
    }
    return "";
}

std::string ConditionRefusalLine(const CConditionRefusal& refusal)
{
    const std::string name = ConditionFieldName(refusal.field);
    // A refused trigger reads "trigger: Can't read Trigger".
    return name.empty() ? refusal.text : name + ": " + refusal.text;
}

std::optional<CConditionRefusal> TakeApptTimeEntry(const CConditionEntry& entry,
                                                   const std::array<int, CMonitorData::kApptTimeCount>& keys,
                                                   CApptTimeCond& cond)
{
    if (Refusal r = CheckTimeAndTo(entry))
        return r;
    if (Refusal r = CheckChosen(entry.zone, ConditionField::Zone, kZoneRefusal))
        return r;
    // The spacing check needs the condition with its new time, so the entry goes into a copy
    // first. If that check or the condition check then fails, cond still holds the old values.
    CApptTimeCond edited = cond;
    // The optionals are read without a test here because the checks above have shown that each
    // holds a value within its range, which also makes the casts lossless.
    edited.m_hour = static_cast<uint8_t>(*entry.hour);
    edited.m_minute = static_cast<uint8_t>(*entry.minute);
    edited.m_to = static_cast<uint8_t>(*entry.orIndicator);
    edited.m_zone = static_cast<uint8_t>(*entry.zone);
    edited.m_data = entry.data;
    // Checked before the condition code, so an entry that fails both is refused for its spacing.
    // At this point m_condition is still the old code.
    if (!IsApptTimeSpaced(edited, keys))
        return Refuse(ConditionField::Spacing, TimerSpacingErrorText());
    if (!TakeCondition(entry, edited.m_condition))
        return Refuse(ConditionField::Condition, kConditionRefusal);
    cond = edited;
    return std::nullopt;
}

std::optional<CConditionRefusal> TakeIntervalEntry(const CConditionEntry& entry, CIntervalCond& cond)
{
    if (Refusal r = CheckTimeAndTo(entry))
        return r;
    if (Refusal r = CheckTyped(entry.interval, ConditionField::Interval))
        return r;
    if (Refusal r = CheckChosen(entry.zone, ConditionField::Zone, kZoneRefusal))
        return r;
    // The copy carries the present condition code into TakeCondition, which may let it stand.
    CIntervalCond edited = cond;
    if (!TakeCondition(entry, edited.m_condition))
        return Refuse(ConditionField::Condition, kConditionRefusal);
    edited.m_hour = static_cast<uint8_t>(*entry.hour);
    edited.m_minute = static_cast<uint8_t>(*entry.minute);
    // Up to 44640 minutes do not fit in a byte, so unlike its neighbours this member takes an
    // int32_t.
    edited.m_interval = static_cast<int32_t>(*entry.interval);
    edited.m_to = static_cast<uint8_t>(*entry.orIndicator);
    edited.m_zone = static_cast<uint8_t>(*entry.zone);
    edited.m_data = entry.data;
    cond = edited;
    return std::nullopt;
}

std::optional<CConditionRefusal> TakeIoTriggerEntry(const CConditionEntry& entry, CIoTriggerCond& cond)
{
    if (Refusal r = CheckTyped(entry.orIndicator, ConditionField::OrIndicator))
        return r;
    if (Refusal r = CheckChosen(entry.trigger, ConditionField::Trigger, kTriggerRefusal))
        return r;
    // Both checks are done before the first write and nothing after this can fail, so cond is
    // written directly, without a working copy.
    cond.m_to = static_cast<uint8_t>(*entry.orIndicator);
    cond.m_trigger = static_cast<uint8_t>(*entry.trigger);
    cond.m_data = entry.data;
    return std::nullopt;
}
