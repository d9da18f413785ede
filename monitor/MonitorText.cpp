#include "monitor/MonitorText.h"

#include "monitor/ConditionChecks.h"
#include "monitor/MonitorFlow.h"
#include "monitor/MonitorRules.h"
#include "params/EntryChecks.h"
#include "params/ScParamCache.h"
#include "params/TextPrimitives.h"
#include "params/TimeZone.h"

#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

constexpr int kFixedMessageChars = 200;
// The detection page's distances and radius, in their unit.
constexpr double kMinDistance = 0.1;
constexpr double kMaxDistance = 5000;

struct Row {
    std::string name;
    std::function<std::string(const CMonitorData&)> get;
    // Puts the field of this row from one record into another, through the
    // conditions' rules; a refusal text when the rules refuse it.
    std::function<std::string(CMonitorData& to, const CMonitorData& from)> take;
    int min = 0;
    int max = -1; // a whole number min .. max when max >= min
    // A value class's text: whether its parser takes every field.
    std::function<bool(std::string_view)> parses;
    // A condition: puts its text into the record with the editor's checks
    // and through the conditions' rules, in place of take; a refusal text
    // when they refuse it.
    std::function<std::string(CMonitorData& monitor, std::string_view value)> put;
};

template <class T>
bool Parses(std::string_view text)
{
    T value;
    CTextCursor c(text);
    return value.FromText(c);
}

enum class ConditionKind { ApptTime, Interval, IoTrigger };

// A field's whole number as typed; nothing when it is none.
std::optional<long long> Number(std::string_view field)
{
    const std::optional<int> v =
        ReadIntEntry(field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return v ? std::optional<long long>(*v) : std::nullopt;
}

// The fields of a condition's text (MonitorConditions.h) as an editor holds
// them, each number as written: the value class keeps only the low 8 bits of
// a byte field, which would let 256 pass for 0. Nothing when the text has
// too few fields or its data set cannot be read.
std::optional<CConditionEntry> ReadConditionText(ConditionKind kind, std::string_view text)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // The data set is the last field, after the zone's two fields, hour,
    // minute, [interval,] condition and O/R indicator; or after trigger and
    // O/R indicator.
    const size_t dataField = kind == ConditionKind::ApptTime ? 6 : kind == ConditionKind::Interval ? 7 : 2;
    if (fields.size() <= dataField)
        return std::nullopt;
    CConditionEntry entry;
    CTextCursor data(text, static_cast<size_t>(fields[dataField].data() - text.data()));
    if (!entry.data.FromText(data))
        return std::nullopt;
    if (kind == ConditionKind::IoTrigger) {
        entry.trigger = Number(fields[0]);
        entry.orIndicator = Number(fields[1]);
        return entry;
    }
    CTextCursor zoneText(text);
    if (uint8_t zone = 0; ParseTimeZone(zoneText, zone))
        entry.zone = zone;
    entry.hour = Number(fields[2]);
    entry.minute = Number(fields[3]);
    size_t next = 4;
    if (kind == ConditionKind::Interval)
        entry.interval = Number(fields[next++]);
    entry.condition = Number(fields[next++]);
    entry.orIndicator = Number(fields[next]);
    return entry;
}

const std::vector<Row>& Rows()
{
    using M = CMonitorData;
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        auto number = [&r](std::string name, auto member, int min, int max) {
            r.push_back(Row{name, [member](const M& m) { return std::to_string(m.*member); },
                            [member](M& to, const M& from) {
                                to.*member = from.*member;
                                return std::string();
                            },
                            min, max, {}, {}});
        };
        auto text = [&r](std::string name, auto member) {
            using T = std::remove_cvref_t<decltype(std::declval<M>().*member)>;
            r.push_back(Row{name, [member](const M& m) { return (m.*member).ToText(); },
                            [member](M& to, const M& from) {
                                to.*member = from.*member;
                                return std::string();
                            },
                            0, -1, Parses<T>, {}});
        };
        number("S25", &M::gpsInfoFormat, 0, 1);
        number("S60", &M::txDataType, 0, 2);
        number("S74", &M::binaryMode, 0, 1);
        number("S75", &M::typeChangeMode, 0, 1);
        text("S55", &M::analogPorts);
        text("S56", &M::distance);
        text("S57", &M::area);
        text("S58", &M::speed);
        number("S79", &M::detectTime, 5, 20);
        number("S64", &M::quickPowerDown, 0, 1);
        text("S86", &M::days);
        r.push_back(Row{"M01", [](const M& m) { return m.fixedMessage; },
                        [](M& to, const M& from) {
                            to.fixedMessage = from.fixedMessage;
                            return std::string();
                        },
                        0, -1, {}, {}});
        // A condition's text is the whole condition: every field, the data
        // set included, is as written.
        auto condition = [&r](std::string name, std::function<std::string(const M&)> get,
                              std::function<std::string(M&, std::string_view)> put) {
            Row row;
            row.name = std::move(name);
            row.get = std::move(get);
            row.put = std::move(put);
            r.push_back(std::move(row));
        };
        for (int i = 0; i < M::kApptTimeCount; ++i) {
            const std::string name = "B01_" + std::to_string(i + 1);
            condition(
                name, [i](const M& m) { return m.apptTimes[i].ToText(); },
                [i, name](M& m, std::string_view value) -> std::string {
                    const auto entry = ReadConditionText(ConditionKind::ApptTime, value);
                    if (!entry)
                        return "Can't read " + name;
                    CApptTimeCond cond = m.apptTimes[i];
                    if (const auto refusal = TakeApptTimeEntry(*entry, ApptTimeKeys(m, i), cond))
                        return ConditionRefusalLine(*refusal);
                    if (!Parses<CApptTimeCond>(value))
                        return "Can't read " + name;
                    PutApptTime(m, i, cond);
                    return {};
                });
        }
        condition(
            "B02", [](const M& m) { return m.interval.ToText(); },
            [](M& m, std::string_view value) -> std::string {
                const auto entry = ReadConditionText(ConditionKind::Interval, value);
                if (!entry)
                    return "Can't read B02";
                CIntervalCond cond = m.interval;
                if (const auto refusal = TakeIntervalEntry(*entry, cond))
                    return ConditionRefusalLine(*refusal);
                if (!Parses<CIntervalCond>(value))
                    return "Can't read B02";
                PutInterval(m, cond);
                return {};
            });
        for (int j = 0; j < M::kTriggerCount; ++j) {
            const std::string name = "A05_" + std::to_string(j);
            condition(
                name, [j](const M& m) { return m.ioTriggers[j].ToText(); },
                [j, name](M& m, std::string_view value) -> std::string {
                    const auto entry = ReadConditionText(ConditionKind::IoTrigger, value);
                    if (!entry)
                        return "Can't read " + name;
                    CIoTriggerCond cond = m.ioTriggers[j];
                    if (const auto refusal = TakeIoTriggerEntry(*entry, cond))
                        return ConditionRefusalLine(*refusal);
                    if (!Parses<CIoTriggerCond>(value))
                        return "Can't read " + name;
                    PutIoTrigger(m, j, cond);
                    return {};
                });
        }
        return r;
    }();
    return rows;
}

const Row* FindRow(std::string_view name)
{
    for (const Row& row : Rows())
        if (row.name == name)
            return &row;
    return nullptr;
}

// The SC's answer item that carries the value, ended as the SC ends it.
std::string AnswerItem(std::string_view name, std::string_view value)
{
    const std::string n(name);
    if (n.size() == 5 && n[3] == '_')
        return "QZ" + n.substr(0, 3) + "=" + n.substr(4) + "," + std::string(value) + "\r";
    return "QZ" + n + "=" + std::string(value) + "\r";
}

} // namespace

std::vector<std::pair<std::string, std::string>> MonitorValues(const CMonitorData& monitor)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const Row& row : Rows())
        out.emplace_back(row.name, row.get(monitor));
    return out;
}

std::string SetMonitorValue(CMonitorData& monitor, const CScParamCache& cache, std::string_view name,
                            std::string_view value)
{
    const Row* row = FindRow(name);
    if (!row)
        return "unknown setting";
    if (row->max >= row->min && !ReadIntEntry(value, row->min, row->max))
        return IntegerRangeMessage(row->min, row->max);
    if (name == "M01" && value.size() > static_cast<size_t>(kFixedMessageChars))
        return TextLimitMessage(kFixedMessageChars);
    if (value.find('\0') != std::string_view::npos || value.find_first_of("\r\n") != std::string_view::npos)
        return "Can't read " + std::string(name);
    // The area's centre as its setting text writes it (35.6812,139.7671,...)
    // or as the SC answers it (+35.6812,+139.7671,...): the answer form has
    // the signs.
    std::string signedValue;
    if (name == "S57") {
        size_t field = 0;
        for (size_t i = 0; i <= value.size(); ++i) {
            if (i == 0 || value[i - 1] == ',') {
                if (field < 2 && i < value.size() && value[i] != '+' && value[i] != '-')
                    signedValue += '+';
                ++field;
            }
            if (i < value.size())
                signedValue += value[i];
        }
        value = signedValue;
    }
    if (row->put) {
        CMonitorData taken = monitor;
        if (std::string refusal = row->put(taken, value); !refusal.empty())
            return refusal;
        monitor = taken;
        return {};
    }
    // A text the value's parser does not take as a whole would leave the
    // field as it was.
    if (row->parses && !row->parses(value))
        return "Can't read " + std::string(name);
    CScParamCache scratch = cache;
    scratch.ParseAnswer(AnswerItem(name, value));
    CMonitorData taken = monitor;
    if (std::string refusal = row->take(taken, SeedMonitorData(scratch)); !refusal.empty())
        return refusal;
    // The detection page's ranges.
    auto real = [](double v, double min, double max) -> std::string {
        return v >= min && v <= max ? std::string() : RealRangeMessage(min, max);
    };
    std::string refusal;
    if (name == "S56") {
        refusal = real(taken.distance.m_distance, kMinDistance, kMaxDistance);
    } else if (name == "S57") {
        refusal = real(taken.area.m_latitude, -90, 90);
        if (refusal.empty())
            refusal = real(taken.area.m_longitude, -180, 180);
        if (refusal.empty())
            refusal = real(taken.area.m_radius, kMinDistance, kMaxDistance);
    } else if (name == "S58" && taken.speed.m_speed < 1) {
        refusal = IntegerRangeMessage(1, 255);
    }
    if (!refusal.empty())
        return refusal;
    monitor = taken;
    return {};
}

bool IsMonitorName(std::string_view name) { return FindRow(name) != nullptr; }
