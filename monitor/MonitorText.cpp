#include "monitor/MonitorText.h"

#include "monitor/MonitorFlow.h"
#include "monitor/MonitorRules.h"
#include "params/EntryChecks.h"
#include "params/ScParamCache.h"
#include "params/TextPrimitives.h"

#include <functional>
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
};

template <class T>
bool Parses(std::string_view text)
{
    T value;
    CTextCursor c(text);
    return value.FromText(c);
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
                            min, max});
        };
        auto text = [&r](std::string name, auto member) {
            using T = std::remove_cvref_t<decltype(std::declval<M>().*member)>;
            r.push_back(Row{name, [member](const M& m) { return (m.*member).ToText(); },
                            [member](M& to, const M& from) {
                                to.*member = from.*member;
                                return std::string();
                            },
                            0, -1, Parses<T>});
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
                        }});
        for (int i = 0; i < M::kApptTimeCount; ++i)
            r.push_back(Row{"B01_" + std::to_string(i + 1), [i](const M& m) { return m.apptTimes[i].ToText(); },
                            [i](M& to, const M& from) {
                                if (!IsApptTimeSpaced(from.apptTimes[i], ApptTimeKeys(to, i)))
                                    return TimerSpacingErrorText();
                                PutApptTime(to, i, from.apptTimes[i]);
                                return std::string();
                            },
                            0, -1, Parses<CApptTimeCond>});
        r.push_back(Row{"B02", [](const M& m) { return m.interval.ToText(); },
                        [](M& to, const M& from) {
                            PutInterval(to, from.interval);
                            return std::string();
                        },
                        0, -1, Parses<CIntervalCond>});
        for (int j = 0; j < M::kTriggerCount; ++j)
            r.push_back(Row{"A05_" + std::to_string(j), [j](const M& m) { return m.ioTriggers[j].ToText(); },
                            [j](M& to, const M& from) {
                                PutIoTrigger(to, j, from.ioTriggers[j]);
                                return std::string();
                            },
                            0, -1, Parses<CIoTriggerCond>});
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
