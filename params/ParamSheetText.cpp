/*
 * Maps setting names to sheet fields through one table of rows, each with a function that prints
 * the field and one that checks and stores a text. ParamSheetValues walks the table in order, and
 * SetParamSheetValue looks a row up by name and runs its setter. The table holds no sheet: every
 * function gets the sheet as an argument. Setters store only after all checks have passed, so a
 * refused text leaves the sheet as it was.
 */
#include "params/ParamSheetText.h"

#include "params/EntryChecks.h"
#include "packets/Formatters.h"
#include "params/TextPrimitives.h"

#include <functional>

namespace {

const char kSetupIdError[] = "Error: Setup ID must be 4 capital alphabet or digit";
constexpr int kSetupIdChars = 4;

// set returns an empty string when the value was stored and the refusal text otherwise.
struct Row {
    std::string name;
    std::function<std::string(const CParamSheetData&)> get;
    std::function<std::string(CParamSheetData&, std::string_view)> set;
};


// A typed field min .. max, read from or written to the sheet by accessor.
template <class T>
Row Ranged(std::string name, std::function<T&(CParamSheetData&)> at, int min, int max)
{
    return Row{name,
               [at](const CParamSheetData& s) {
                   // The accessor wants a non-const sheet because the setter shares it; here the
                   // reference is only read. long long holds every value of the field types in
                   // use, so a uint32_t of 4294967295 prints as itself.
                   return std::to_string(static_cast<long long>(at(const_cast<CParamSheetData&>(s))));
               },
               [at, min, max](CParamSheetData& s, std::string_view text) -> std::string {
                   const std::optional<int> v = ReadIntEntry(text, min, max);
                   if (!v)
                       return IntegerRangeMessage(min, max);
                   // The cast loses nothing as long as min and max fit T; the uint8_t rows stay
                   // within 0 to 255.
                   at(s) = static_cast<T>(*v);
                   return {};
               }};
}

// A list whose items are the given codes; refused with text otherwise.
Row Listed(std::string name, std::function<uint8_t&(CParamSheetData&)> at, std::vector<int> codes,
           std::string refusal)
{
    return Row{name,
               [at](const CParamSheetData& s) { return std::to_string(at(const_cast<CParamSheetData&>(s))); },
               [at, codes, refusal](CParamSheetData& s, std::string_view text) -> std::string {
                   const std::optional<int> v = ReadIntEntry(text, 0, 255);
                   // A number within 0 to 255 is not enough, it must be one of the codes: for S07,
                   // 32 equals 0x20 and is stored, while 33 is refused. An unreadable text leaves
                   // v empty, matches no code and gets the same refusal.
                   for (int code : codes)
                       if (v && *v == code) {
                           at(s) = static_cast<uint8_t>(code);
                           return {};
                       }
                   return refusal;
               }};
}

// The first field that fails decides the text, so a port with both baud code 6 and parity 3 is
// refused for its baud rate.
std::string SerialRefusal(const CSerialSetting& p, bool withDataBits)
{
    if (p.m_baud > 5)
        return "Can't read Baud Rate";
    if (p.m_parity > 2)
        return "Can't read Parity";
    if (p.m_stopBits != 1 && p.m_stopBits != 2)
        return "Can't read Stop Bits";
    if (withDataBits && p.m_dataBits != 7 && p.m_dataBits != 8)
        return "Can't read Data Bits";
    return {};
}

Row SerialRow(std::string name, int index)
{
    return Row{name, [index](const CParamSheetData& s) { return s.serial.ports[index].ToText(); },
               [index](CParamSheetData& s, std::string_view text) -> std::string {
                   // Worked on as a copy, so that a text failing halfway does not leave a
                   // half-changed port in the sheet.
                   CSerialSetting p = s.serial.ports[index];
                   CTextCursor c(text);
                   if (!p.FromText(c))
                       return "Can't read Baud Rate";
                   // The main port's data bits are not on the page.
                   if (index == 0)
                       p.m_dataBits = s.serial.ports[0].m_dataBits;
                   if (std::string refusal = SerialRefusal(p, index == 1); !refusal.empty())
                       return refusal;
                   s.serial.ports[index] = p;
                   return {};
               }};
}

// S21 carries "Doppler Low" as code 4.
int PosSourceCode(uint8_t source) { return source == 1 ? 1 : source == 2 ? 4 : 0; }

// Rounds to four decimals for display only: 12.34567 prints as 12.3457 while the sheet keeps the
// full value.
std::string FormatCoordinate(double v) { return StrPrintf("%.4f", v); }

// The table is built on the first call and never changes afterwards, so the pointers FindRow hands
// out stay valid. A new row belongs at the place where BuildParamSettings writes its setting,
// because the order here is the order of output.
const std::vector<Row>& Rows()
{
    using S = CParamSheetData;
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        // The type is named because it cannot be deduced from a lambda, and the accessor must
        // state its reference return, or it would yield a copy and the setter could not reach the
        // field.
        r.push_back(Ranged<uint8_t>("S01", [](S& s) -> uint8_t& { return s.satellite.desiredGwyId; }, 0, 255));
        r.push_back(Ranged<int>("S02", [](S& s) -> int& { return s.defaults.polled; }, 0, 1));
        r.push_back(Ranged<int>("S03", [](S& s) -> int& { return s.defaults.priority; }, 0, 3));
        r.push_back(Ranged<uint8_t>("S04", [](S& s) -> uint8_t& { return s.defaults.reportOrInd; }, 0, 3));
        r.push_back(Ranged<uint8_t>("S05", [](S& s) -> uint8_t& { return s.defaults.messageOrInd; }, 0, 15));
        r.push_back(Ranged<int>("S06", [](S& s) -> int& { return s.defaults.ackLevel; }, 0, 4));
        r.push_back(Listed("S07", [](S& s) -> uint8_t& { return s.defaults.bodyType; }, {0x50, 0x20, 14},
                           "Can't read Message Body Type"));
        r.push_back(Listed("S08", [](S& s) -> uint8_t& { return s.defaults.servType; }, {0, 2, 4, 10},
                           "Can't read Service Type"));
        r.push_back(Ranged<uint8_t>("S14", [](S& s) -> uint8_t& { return s.satellite.gwySearchMode; }, 0, 4));
        r.push_back(Ranged<uint32_t>("S50", [](S& s) -> uint32_t& { return s.satellite.pinCode; }, 0, 9999));
        r.push_back(SerialRow("S43", 0));
        r.push_back(SerialRow("S43_1", 1));
        r.push_back(Ranged<int>("S53", [](S& s) -> int& { return s.serial.rtsNormal; }, 0, 1));
        r.push_back(Ranged<int>("S45", [](S& s) -> int& { return s.queue.ibOverwrite; }, 0, 1));
        r.push_back(Ranged<int>("S46", [](S& s) -> int& { return s.queue.obOverwrite; }, 0, 1));
        r.push_back(Ranged<int>("S47", [](S& s) -> int& { return s.queue.requeue; }, 0, 1));
        r.push_back(Listed("S48", [](S& s) -> uint8_t& { return s.queue.queueSplit; }, {1, 2, 3, 4, 5, 6, 7},
                           "Can't read Queue Size"));
        r.push_back(Ranged<int>("S37", [](S& s) -> int& { return s.power.powerDown; }, 0, 1));
        r.push_back(
            Ranged<uint32_t>("S39", [](S& s) -> uint32_t& { return s.power.powerDownMinutes; }, 0, 86400));
        r.push_back(Ranged<int>("S40", [](S& s) -> int& { return s.power.powerSave; }, 0, 1));
        r.push_back(Row{"S63", [](const S& s) { return s.power.timeWindow.ToText(); },
                        [](S& s, std::string_view text) -> std::string {
                            CTimeWindow w = s.power.timeWindow;
                            CTextCursor c(text);
                            if (!w.FromText(c))
                                return "Can't read Time Zone";
                            // Hours are tested before minutes, so an entry with hour 24 and minute
                            // 60 gets the 0 to 23 message. IsValid comes last, once the single
                            // numbers are known to be in range.
                            if (w.m_startHour > 23 || w.m_endHour > 23)
                                return IntegerRangeMessage(0, 23);
                            if (w.m_startMinute > 59 || w.m_endMinute > 59)
                                return IntegerRangeMessage(0, 59);
                            if (!w.IsValid())
                                return "Start Time and End Time must differ";
                            s.power.timeWindow = w;
                            return {};
                        }});
        r.push_back(Ranged<int>("S24", [](S& s) -> int& { return s.position.posEnabled; }, 0, 1));
        r.push_back(Ranged<int>("S18", [](S& s) -> int& { return s.position.contPosition; }, 0, 1));
        r.push_back(Row{"S21", [](const S& s) { return std::to_string(PosSourceCode(s.position.posSource)); },
                        [](S& s, std::string_view text) -> std::string {
                            const std::optional<int> v = ReadIntEntry(text, 0, 4);
                            // The range 0 to 4 also lets 2 and 3 through, which are no S21 codes
                            // and are refused here. Code 0 is taken only when the SC has a GPS
                            // receiver.
                            if (!v || (*v != 0 && *v != 1 && *v != 4) || (*v == 0 && !s.position.gpsPresent))
                                return "Can't read Position Minimum Quality";
                            // The way back from PosSourceCode: an entry of 4 is stored as 2 and
                            // prints as 4 again.
                            s.position.posSource = static_cast<uint8_t>(*v == 4 ? 2 : *v);
                            return {};
                        }});
        r.push_back(Row{"S23",
                        [](const S& s) {
                            return FormatCoordinate(s.position.latitude) + "," +
                                   FormatCoordinate(s.position.longitude);
                        },
                        [](S& s, std::string_view text) -> std::string {
                            // Without a comma the first substr yields the whole text, and the npos
                            // test below refuses it even if it reads as a latitude. That test also
                            // has to come before comma + 1 is used.
                            const size_t comma = text.find(',');
                            const std::optional<double> lat = ReadRealEntry(text.substr(0, comma), -90.0, 90.0);
                            if (!lat || comma == std::string_view::npos)
                                return RealRangeMessage(-90.0, 90.0);
                            const std::optional<double> lon = ReadRealEntry(text.substr(comma + 1), -180.0, 180.0);
                            if (!lon)
                                return RealRangeMessage(-180.0, 180.0);
                            // Stored together after both have passed: "45,200" is refused for its
                            // longitude and the old latitude stays.
                            s.position.latitude = *lat;
                            s.position.longitude = *lon;
                            return {};
                        }});
        r.push_back(Ranged<uint8_t>("S52", [](S& s) -> uint8_t& { return s.position.gpsDatum; }, 0, 100));
        r.push_back(Ranged<int>("S66", [](S& s) -> int& { return s.userApp.releaseDoppler; }, 0, 1));
        r.push_back(Ranged<int>("S67", [](S& s) -> int& { return s.userApp.atPowerOn; }, 0, 1));
        r.push_back(Ranged<int>("S70", [](S& s) -> int& { return s.userApp.debug; }, 0, 1));
        r.push_back(Ranged<int>("S68", [](S& s) -> int& { return s.userApp.dteManager; }, 0, 2));
        r.push_back(Ranged<int>("S69", [](S& s) -> int& { return s.userApp.satManager; }, 0, 2));
        r.push_back(Row{"S71", [](const S& s) { return s.satellite.setupId; },
                        [](S& s, std::string_view text) -> std::string {
                            // Tested first so that a text that is too long gets the length
                            // message: "ABCDE" is told the limit of 4, while "AB1" gets
                            // kSetupIdError.
                            if (text.size() > kSetupIdChars)
                                return TextLimitMessage(kSetupIdChars);
                            if (!IsValidSetupId(text))
                                return kSetupIdError;
                            s.satellite.setupId = std::string(text);
                            return {};
                        }});
        r.push_back(Ranged<int>("S84", [](S& s) -> int& { return s.satellite.roamingMode; }, 0, 2));
        r.push_back(Ranged<int>("S72", [](S& s) -> int& { return s.satellite.remoteSetResponse; }, 0, 1));
        // The accessor captures j by value because it lives on in the table after the loop has
        // ended.
        for (int j = 0; j < 12; ++j)
            r.push_back(Ranged<uint8_t>("S85_" + std::to_string(j),
                                        [j](S& s) -> uint8_t& { return s.satellite.roamingGwy[j]; }, 0, 255));
        return r;
    }();
    return rows;
}

const Row* FindRow(std::string_view name)
{
    // The match is exact, including case: "S01" is found, "s01" is not.
    for (const Row& row : Rows())
        if (row.name == name)
            return &row;
    return nullptr;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ParamSheetValues(const CParamSheetData& sheet)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const Row& row : Rows()) {
        if (row.name == "S43_1" && !sheet.serial.dualPort)
            continue;
        out.emplace_back(row.name, row.get(sheet));
    }
    return out;
}

std::string SetParamSheetValue(CParamSheetData& sheet, std::string_view name, std::string_view value)
{
    const Row* row = FindRow(name);
    // The same condition hides the row in ParamSheetValues, so a name that is not listed cannot be
    // set either.
    if (!row || (name == "S43_1" && !sheet.serial.dualPort))
        return "unknown setting";
    return row->set(sheet, value);
}

// Looks at the table alone, without a sheet: S43_1 counts as a name even where SetParamSheetValue
// would refuse it for want of a second port.
bool IsParamSheetName(std::string_view name) { return FindRow(name) != nullptr; }
