/*
 * Runs one corvane-cli command against a document driven without a window. RunCliCommand refuses
 * what it can before the session begins, then hands over to a Run function, or for watch and
 * status begins the session itself. The Run functions put callbacks into the console dialogs, call
 * Begin, invoke the document's handlers, wait with RunUntil, and turn the outcome into an exit
 * status that goes through Finish. A callback has to be installed before the handler that opens
 * its dialog runs, because results come back through locals it captures. Waits also end when the
 * port or connection is lost, so the code tests for that again afterwards.
 */
#include "tools/cli/CliCommands.h"

#include "document/SendLog.h"
#include "mail/MailBody.h"
#include "mail/Recipients.h"
#include "monitor/MonitorFlow.h"
#include "monitor/MonitorText.h"
#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "params/EntryChecks.h"
#include "params/ParamFlow.h"
#include "params/ParamSheetText.h"
#include "params/ScParamCache.h"
#include "tools/cli/CliSession.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <ctime>
#include <map>
#include <optional>

using nlohmann::ordered_json;

namespace {

void PrintLine(CCliSession& s, const std::string& line)
{
    // The flush after each line lets a program reading through a pipe see a packet or result at
    // once; stdio would otherwise hold it in its buffer.
    std::fputs(line.c_str(), s.Out());
    std::fputc('\n', s.Out());
    std::fflush(s.Out());
}

// The packet's fields as "name: value" lines of its description. Lines
// without a name of their own (a date, the rows of a table) are kept, in
// order, under "lines": a value's own colon (a time of day) never makes a
// field of it.
ordered_json FieldsObject(const CPkt& p)
{
    ordered_json fields = ordered_json::object();
    ordered_json lines = ordered_json::array();
    const std::string text = p.DescribeFields();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank text has to be caught before substr, which throws when its start position is npos.
        auto trim = [](std::string v) {
            const size_t b = v.find_first_not_of(" \t");
            return b == std::string::npos ? std::string() : v.substr(b, v.find_last_not_of(" \t") - b + 1);
        };
        const size_t colon = line.find(':');
        const std::string name = colon == std::string::npos ? std::string() : trim(line.substr(0, colon));
        // Only the first colon splits. "Time: 10:30" gives the field "Time" with "10:30", while
        // "10:30 text" has "10" before the colon, starts with no letter, and goes to the lines
        // whole. A name that comes twice keeps its last value. The cast matters because isalpha is
        // undefined for negative char values.
        if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0])))
            fields[name] = trim(line.substr(colon + 1));
        else if (!trim(line).empty())
            lines.push_back(trim(line));
        start = end + 1;
    }
    // The "lines" key is present only when there is something in it, so a reader of the JSON must
    // allow for its absence.
    if (!lines.empty())
        fields["lines"] = lines;
    return fields;
}

// Local time as, for example, "2001-02-03 04:05:06". localtime_r fills the caller's own tm instead
// of a static one shared by the whole process.
std::string Clock()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// One line per packet, for watch.
void PrintPacket(CCliSession& s, const CPkt& p, bool incoming)
{
    // A line break at the end of the type name would cut the one-line output in two.
    std::string name = GetPacketTypeName(p.GetType());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    if (s.Options().json) {
        // ordered_json keeps the keys in the order they are assigned, and dump without an indent
        // escapes line breaks inside strings, so each packet stays on one line.
        ordered_json j;
        j["time"] = Clock();
        j["direction"] = incoming ? "in" : "out";
        j["type"] = name;
        j["fields"] = FieldsObject(p);
        j["hex"] = p.HexDump();
        PrintLine(s, j.dump());
        return;
    }
    // Breaks inside a summary turn into spaces and trailing ones are cut. A summary made only of
    // breaks becomes empty, and the callers then add no gap for it.
    auto oneLine = [](std::string text) {
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        const size_t end = text.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : text.substr(0, end + 1);
    };
    std::string line = Clock() + (incoming ? " <- " : " -> ") + name;
    if (const std::string a = oneLine(p.GetAddressSummary()); !a.empty())
        line += "  " + a;
    if (const std::string subj = oneLine(p.GetSubjectSummary()); !subj.empty())
        line += "  " + subj;
    PrintLine(s, line);
}

// The result follows the order of the names asked for, not that of the full list; a name given
// twice appears twice. No names means all values. A name without a match adds nothing, which is
// why RunCliCommand refuses unknown names beforehand.
std::vector<std::pair<std::string, std::string>> Pick(const std::vector<std::pair<std::string, std::string>>& all,
                                                      const std::vector<std::string>& names)
{
    if (names.empty())
        return all;
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& n : names)
        for (const auto& kv : all)
            if (kv.first == n)
                out.push_back(kv);
    return out;
}

// JSON output is a single object, so a repeated name appears once there, whereas the text form
// prints a line for each entry.
void PrintValues(CCliSession& s, const std::vector<std::pair<std::string, std::string>>& values)
{
    if (s.Options().json) {
        ordered_json j = ordered_json::object();
        for (const auto& [k, v] : values)
            j[k] = v;
        PrintLine(s, j.dump());
        return;
    }
    for (const auto& [k, v] : values)
        PrintLine(s, k + "=" + v);
}

// Splits at the first equals sign, so the value may contain others: "A=b=c" gives "A" and "b=c",
// and "A=" gives an empty value. An argument without a sign, or starting with one, returns false
// and leaves name and value untouched.
bool SplitAssignment(const std::string& arg, std::string& name, std::string& value)
{
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    name = arg.substr(0, eq);
    value = arg.substr(eq + 1);
    return true;
}

// ---- status -------------------------------------------------------------------

std::string TypeName(const CPkt& p)
{
    std::string name = GetPacketTypeName(p.GetType());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return name;
}

// Needs a session that has begun, and leaves Finish to RunCliCommand. The wait can end without a
// Status when the port closes; the JSON then has a null "status" and no "hex", and the result is
// kExitSc.
int RunStatus(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    // The set-up ends with the acknowledgment of the status request; its
    // answer follows.
    s.RunUntil([&s, &doc] { return s.LastStatus() || !doc.GetPort().IsOpen(); });
    // Only 0 and 1 have a text of their own; every other lamp state is shown as a closed port.
    const int lamp = doc.GetLampState();
    const char* lampText = lamp == 0 ? "carrier off" : lamp == 1 ? "carrier on" : "port closed";
    const CPkt* status = s.LastStatus();
    if (s.Options().json) {
        ordered_json j;
        j["status_bar"] = doc.GetStatusPaneText();
        j["lamp"] = lampText;
        j["messages"] = doc.GetMessageCountText();
        j["status"] = status ? FieldsObject(*status) : ordered_json(nullptr);
        if (status)
            j["hex"] = status->HexDump();
        PrintLine(s, j.dump());
    } else {
        PrintLine(s, doc.GetStatusPaneText());
        PrintLine(s, std::string("Lamp: ") + lampText);
        PrintLine(s, doc.GetMessageCountText());
        if (status)
            std::fputs(status->DescribeFields().c_str(), s.Out());
        // The field description is written with fputs, not PrintLine, so it needs this flush of
        // its own.
        std::fflush(s.Out());
    }
    return status ? kExitDone : kExitSc;
}

// ---- watch --------------------------------------------------------------------

int RunWatch(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    const CCliOptions& o = s.Options();
    // The overall limit applies to watch only when --timeout was given. Without it the watch lasts
    // until --for runs out, the line is idle with --until-idle, a stop is requested or the port
    // closes.
    if (!o.timeoutGiven)
        s.DropDeadline();
    // Counted from here, after Begin has done the set-up: --for 2 ends 2000 ms from now. Without
    // --for the end is UINT64_MAX, which the clock does not reach in practice.
    const uint64_t end = o.forSeconds ? s.Loop().NowMs() + static_cast<uint64_t>(*o.forSeconds * 1000) : UINT64_MAX;
    s.RunUntil([&] {
        if (!doc.GetPort().IsOpen())
            return true;
        if (s.Loop().NowMs() >= end)
            return true;
        // All three must be empty at the same moment. A drained send queue alone says nothing
        // about the hold list or about what the SC still reports as queued.
        if (o.untilIdle && doc.GetSendQueue().empty() && doc.GetHoldList().empty() &&
            doc.GetScStatus().GetQueuedOb() == 0)
            return true;
        return false;
    }, end);
    // The port is tested first, so losing it gives kExitPort even if the time ran out or a stop
    // was requested at the same moment.
    if (!doc.GetPort().IsOpen())
        return kExitPort;
    if (s.Loop().StopRequested() || s.Loop().NowMs() >= end || o.untilIdle)
        return kExitDone;
    return s.LineStatus();
}

// ---- send ---------------------------------------------------------------------

std::string CheckRecipients(const CCliOptions& o, std::vector<RecipientRow>& rows)
{
    // An entry of digits only is an O/R indicator and must lie in 0 to 15; anything else is an
    // address. So "12" becomes indicator 12, "16" is refused and "A16" is an address. Returns the
    // first refusal, or an empty string once every entry has been added to rows.
    auto add = [&rows](const std::vector<std::string>& list, RecipientClass cls) -> std::string {
        for (const std::string& r : list) {
            RecipientRow row;
            row.recipientClass = cls;
            if (!r.empty() && r.find_first_not_of("0123456789") == std::string::npos) {
                const std::optional<int> v = ReadIntEntry(r, 0, 15);
                if (!v)
                    return IntegerRangeMessage(0, 15);
                row.indicator = static_cast<uint8_t>(*v);
            } else {
                // An empty entry gets here because the digits test excludes it explicitly;
                // find_first_not_of alone would take it for a number.
                if (r.empty())
                    return "Please Input Recipient Address";
                if (r.size() > kMaxAddressLength)
                    return TextLimitMessage(static_cast<int>(kMaxAddressLength));
                row.address = r;
            }
            rows.push_back(row);
        }
        return {};
    };
    // The rows come out as primary, then copied, then blind recipients, and the first refusal ends
    // the check. The pairs hold pointers so that the lists are not copied.
    for (auto [list, cls] : {std::pair{&o.to, RecipientClass::Primary}, std::pair{&o.cc, RecipientClass::Copied},
                             std::pair{&o.bcc, RecipientClass::Blind}})
        if (std::string refusal = add(*list, cls); !refusal.empty())
            return refusal;
    // The limit counts the three lists together, so it can only be tested after all of them are in
    // rows.
    if (rows.size() > static_cast<size_t>(kMaxRecipients))
        return "at most 7 recipients";
    return {};
}

// The checks of the Mail dialogs' number fields.
std::string CheckRange(const std::optional<int>& v, const char* what, int min, int max)
{
    // Both bounds are allowed values, and an option that was not given passes. A priority of 4
    // against 0 to 3 returns "priority: " followed by the range message.
    if (v && (*v < min || *v > max))
        return std::string(what) + ": " + IntegerRangeMessage(min, max);
    return {};
}

// Works in four stages: check the options and install the compose callback, begin the session,
// submit through the document's Mail handler, then wait for acceptance and, if asked, delivery. A
// refused option returns before Begin, so nothing has been sent and there is no session to finish.
int RunSend(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    const CCliOptions& o = s.Options();
    CConsoleDialogs& dialogs = s.Ui().Dialogs();
    std::vector<RecipientRow> rows;
    std::string refusal;
    bool composed = false;

    if (o.action == "message") {
        refusal = CheckRecipients(o, rows);
        if (refusal.empty() && o.subject && o.subject->size() > kMaxSubject)
            refusal = "subject: " + TextLimitMessage(static_cast<int>(kMaxSubject));
        // All checks are evaluated but only the first refusal is kept, and a bad recipient or
        // subject found above takes precedence over these.
        for (const std::string& r : {CheckRange(o.ack, "ack", 0, 4), CheckRange(o.priority, "priority", 0, 3),
                                     CheckRange(o.polled, "polled", 0, 1), CheckRange(o.gwy, "gwy", 0, 255)})
            if (refusal.empty())
                refusal = r;
        // 0x50 and 0x20 are the 80 and 32 that the option's help text names.
        if (refusal.empty() && o.bodyType && *o.bodyType != 0x50 && *o.bodyType != 0x20 && *o.bodyType != 14)
            refusal = "Can't read Message Body Type";
        // Runs inside OnMailMessage, in place of the dialog. Options that were not given leave the
        // preset value alone, except the subject, which becomes empty. The narrowing casts lose
        // nothing because the ranges were checked above. Returning false when the body cannot be
        // loaded leaves composed false, and that is how the code after the handler learns of it.
        dialogs.message = [&](ComposedMessage& m) {
            const EncodedRecipients e = EncodeRecipients(rows);
            m.recipients = e.bytes;
            m.recipientLength = e.length;
            m.recipientCount = e.count;
            m.subject = o.subject.value_or("");
            if (o.ack)
                m.ackLevel = static_cast<uint8_t>(*o.ack);
            if (o.priority)
                m.priority = static_cast<uint8_t>(*o.priority);
            if (o.polled)
                m.polled = static_cast<uint8_t>(*o.polled);
            if (o.gwy)
                m.gwyId = static_cast<uint8_t>(*o.gwy);
            if (o.bodyType)
                m.bodyType = static_cast<uint8_t>(*o.bodyType);
            if (!LoadMailBody(s.Ui(), o.body.value_or(""), o.bodyFile.value_or(""), kMaxMessageBody, m.body,
                              m.bodyLength))
                return false;
            composed = true;
            return true;
        };
    } else if (o.action == "report") {
        // A report's --to may be 0 to 255, while that of a global gram, checked further down,
        // stops at 15; both arrive in o.orInd.
        for (const std::string& r : {CheckRange(o.orInd, "to", 0, 255), CheckRange(o.gwy, "gwy", 0, 255),
                                     CheckRange(o.polled, "polled", 0, 1)})
            if (refusal.empty())
                refusal = r;
        for (int b : o.userData)
            if (refusal.empty() && (b < 0 || b > 255))
                refusal = "data: " + IntegerRangeMessage(0, 255);
        dialogs.report = [&](ComposedReport& r) {
            if (o.orInd)
                r.to = static_cast<uint8_t>(*o.orInd);
            if (o.gwy)
                r.gwyId = static_cast<uint8_t>(*o.gwy);
            if (o.polled)
                r.polled = *o.polled;
            // Stops at the shorter of the two lists, so without --data the dialog's own bytes stay
            // as they were.
            for (size_t i = 0; i < o.userData.size() && i < r.userData.size(); ++i)
                r.userData[i] = static_cast<uint8_t>(o.userData[i]);
            composed = true;
            return true;
        };
    } else {
        for (const std::string& r : {CheckRange(o.orInd, "to", 0, 15), CheckRange(o.gwy, "gwy", 0, 255)})
            if (refusal.empty())
                refusal = r;
        dialogs.globalGram = [&](ComposedGlobalGram& g) {
            if (o.orInd)
                g.to = static_cast<uint8_t>(*o.orInd);
            if (o.gwy)
                g.gwyId = static_cast<uint8_t>(*o.gwy);
            if (!LoadMailBody(s.Ui(), o.body.value_or(""), o.bodyFile.value_or(""), kMaxGlobalGramBody, g.body,
                              g.bodyLength))
                return false;
            composed = true;
            return true;
        };
    }
    if (!refusal.empty()) {
        s.Error(refusal);
        return kExitUsage;
    }

    // A status of 0 or more from Begin means the command is already over and is the exit status; a
    // negative one means the session is up.
    if (const int status = s.Begin(); status >= 0)
        return s.Finish(status);

    // The count of send records before submission. A higher count later shows that the submission
    // was logged, and the new record is then the last one.
    const size_t before = doc.GetLogs().SendRecords().size();
    std::vector<CSysResponseFields> notices;
    uint8_t ref = doc.PeekMhaRefNum();
    s.SetPacketHook([&](const CPkt& p, bool incoming) {
        // Only notifications that arrive after the new record exists are looked at. The reference
        // number is a uint8_t and so comes round again, and an earlier submission's notification
        // could carry the same one. The type test also has to come before the static_cast below.
        if (!incoming || p.GetType() != CSysResponsePkt::kType || doc.GetLogs().SendRecords().size() <= before)
            return;
        const CSysResponseFields f = CSysResponseFields::From(static_cast<const CSysResponsePkt&>(p));
        if (!f.complete || f.mhaRefNum != ref)
            return;
        // Kept in both output modes: the wait for delivery searches this list and the JSON result
        // prints it.
        notices.push_back(f);
        if (!o.json)
            PrintLine(s, std::string("notification: ") + OriginName(f.origin) + " id " + std::to_string(f.originId) +
                             " status " + std::to_string(f.status) + " diag " + std::to_string(f.diagCode));
    });
    // Read immediately before the submission. The hook captures ref by reference, so it compares
    // notifications with this value.
    ref = doc.PeekMhaRefNum();
    if (o.action == "message")
        doc.OnMailMessage();
    else if (o.action == "report")
        doc.OnMailReport();
    else
        doc.OnMailGlobalGram();
    // Nothing was submitted. A line that is otherwise in order would report kExitDone here, so
    // kExitSc takes its place.
    if (!composed || doc.GetLogs().SendRecords().size() <= before)
        return s.Finish(s.LineStatus() != kExitDone ? s.LineStatus() : kExitSc);

    // The record is remembered by index because the list may grow while the loop runs, which could
    // leave a reference into it dangling.
    const size_t index = doc.GetLogs().SendRecords().size() - 1;
    const uint8_t level = doc.GetLogs().SendRecords()[index].m_ackLevel;
    if (!o.json)
        PrintLine(s, "mha_ref=" + std::to_string(ref));
    // Waited for while the connection can carry it, as the Mail menu is enabled.
    const bool accepted = s.RunUntil([&] {
        // Looks the record up afresh on every check. The condition also becomes true when the
        // connection is lost, so the result counts as accepted only if the connection is still
        // usable afterwards.
        const auto& records = doc.GetLogs().SendRecords();
        return !doc.CanUseConnection() || (index < records.size() && records[index].m_accepted);
    }) && doc.CanUseConnection();
    if (accepted && !o.json)
        PrintLine(s, "accepted");
    bool delivered = false;
    if (accepted && o.wait == "delivered") {
        // A recipient's notification ends it; for the gateway levels the
        // gateway's, for level 0 the acceptance.
        const uint8_t wanted = level >= 3 ? 2 : level >= 1 ? 1 : 255;
        // Level 4 waits for a notice of origin 2 and level 1 for one of origin 1; level 0 maps to
        // 255 and skips the wait. The hook has been collecting since the submission, so a notice
        // that came before the acceptance is found at once.
        delivered = wanted == 255 || s.RunUntil([&] {
            if (!doc.CanUseConnection())
                return true;
            for (const CSysResponseFields& f : notices)
                if (f.origin == wanted)
                    return true;
            return false;
        });
        // The wait above also ends on a lost connection, which must not pass for a delivery.
        delivered = delivered && doc.CanUseConnection();
        if (delivered && !o.json)
            PrintLine(s, "delivered");
    }
    if (o.json) {
        ordered_json j;
        j["mha_ref"] = ref;
        j["accepted"] = accepted;
        if (o.wait == "delivered")
            j["delivered"] = delivered;
        ordered_json list = ordered_json::array();
        for (const CSysResponseFields& f : notices)
            list.push_back({{"origin", OriginName(f.origin)}, {"origin_id", f.originId}, {"status", f.status},
                            {"diag_code", f.diagCode}, {"gwy_ref_num", f.gwyRefNum}});
        j["notifications"] = list;
        PrintLine(s, j.dump());
    }
    // The hook refers to locals of this function, so it has to go before they do; it also stays
    // silent while Finish runs.
    s.SetPacketHook(nullptr);
    const bool done = accepted && (o.wait != "delivered" || delivered);
    // If the goal was not reached although the line is in order, the wait simply ran out, hence
    // kExitTimeout. A line error keeps its own status.
    int status = done ? kExitDone : s.LineStatus();
    if (!done && status == kExitDone)
        status = kExitTimeout;
    return s.Finish(status);
}

// ---- params and monitor ---------------------------------------------------------

int RunParams(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    const CCliOptions& o = s.Options();
    CConsoleDialogs& dialogs = s.Ui().Dialogs();
    std::optional<CParamSheetData> read;
    // The sheet handler runs once for get and three times for set: read, write, read back. This
    // callback copies the sheet and returns false, so nothing is taken over from it. If the
    // handler never gets as far as the sheet, read stays empty, and that is the test for failure.
    dialogs.parameters = [&](CParamSheetData& sheet) {
        read = sheet;
        return false;
    };
    if (const int status = s.Begin(); status >= 0)
        return s.Finish(status);
    doc.OnToolParameterSettings();
    if (!read)
        return s.Finish(s.LineStatus() == kExitDone ? kExitSc : s.LineStatus());

    if (o.action == "get") {
        PrintValues(s, Pick(ParamSheetValues(*read), o.args));
        return s.Finish(s.LineStatus());
    }

    // set: the values go into the sheet as the pages take them; the flow
    // writes what differs from the SC's answers.
    std::vector<std::pair<std::string, std::string>> wanted;
    std::vector<std::string> refusals;
    CParamSheetData expected = *read;
    // Every argument is tried before anything is written, so all refusals are shown together and a
    // single one stops the whole set. The values were prechecked without the SC; here they meet
    // the sheet it really answered with.
    for (const std::string& arg : o.args) {
        std::string name, value;
        // The result can be ignored because PrecheckSettings has already refused arguments that do
        // not split.
        SplitAssignment(arg, name, value);
        if (std::string r = SetParamSheetValue(expected, name, value); !r.empty())
            refusals.push_back(name + ": " + r);
        else
            wanted.emplace_back(name, value);
    }
    if (!refusals.empty()) {
        for (const std::string& r : refusals)
            s.Error(r);
        return s.Finish(kExitUsage);
    }
    // Only the number of entries is used, as "settings" in the JSON result. It is taken before the
    // handler runs again, while the parameters are those of the first read.
    const std::vector<std::string> writes = BuildParamSettings(expected, doc.GetScParams());
    dialogs.parameters = [&](CParamSheetData& sheet) {
        sheet = expected;
        return true;
    };
    doc.OnToolParameterSettings();
    // Lets the queued writes go out before the read back, or gives up when the connection is lost.
    s.RunUntil([&doc] { return doc.GetSendQueue().empty() || !doc.CanUseConnection(); });
    const auto before = ParamSheetValues(*read);
    const auto after = ParamSheetValues(expected);
    std::vector<std::pair<std::string, std::string>> written;
    // Compares position by position, which relies on ParamSheetValues listing both sheets in the
    // same order. An argument that repeats the value already set is therefore not reported as
    // written.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (after[i] != before[i])
            written.push_back(after[i]);
    if (!o.json)
        for (const auto& [k, v] : written)
            PrintLine(s, "wrote " + k + "=" + v);

    // Read back.
    doc.ForgetParamsRead();
    // Without the reset, a read back that fails would look like a success holding the values of
    // the first read.
    read.reset();
    dialogs.parameters = [&](CParamSheetData& sheet) {
        read = sheet;
        return false;
    };
    doc.OnToolParameterSettings();
    if (!read)
        return s.Finish(s.LineStatus() == kExitDone ? kExitSc : s.LineStatus());
    int status = kExitDone;
    const auto now = ParamSheetValues(*read);
    // Matched by name and over the whole sheet, not just the arguments, so a setting that changed
    // along with another is reported too.
    for (const auto& [k, v] : after)
        for (const auto& [k2, v2] : now)
            if (k == k2 && v != v2) {
                s.Error(k + ": the SC kept " + v2 + " (asked " + v + ")");
                status = kExitSc;
            }
    if (o.json) {
        ordered_json j = ordered_json::object();
        for (const auto& [k, v] : written)
            j[k] = v;
        PrintLine(s, ordered_json{{"written", j}, {"settings", writes.size()}}.dump());
    }
    return s.Finish(status != kExitDone ? status : s.LineStatus());
}

int RunMonitor(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    const CCliOptions& o = s.Options();
    CConsoleDialogs& dialogs = s.Ui().Dialogs();
    std::optional<CMonitorData> read;
    // Follows the same read, write and read back passes as RunParams, with the monitor dialog in
    // place of the parameter sheet.
    dialogs.monitor = [&](CMonitorData& m) {
        read = m;
        return false;
    };
    if (const int status = s.Begin(); status >= 0)
        return s.Finish(status);
    doc.OnToolMonitor();
    if (!read)
        return s.Finish(s.LineStatus() == kExitDone ? kExitSc : s.LineStatus());
    if (o.action == "get") {
        PrintValues(s, Pick(MonitorValues(*read), o.args));
        return s.Finish(s.LineStatus());
    }
    CMonitorData expected = *read;
    std::vector<std::string> refusals;
    for (const std::string& arg : o.args) {
        std::string name, value;
        SplitAssignment(arg, name, value);
        // The check also takes the SC's parameters, so it can refuse a value that PrecheckSettings
        // let through with an empty cache.
        if (std::string r = SetMonitorValue(expected, doc.GetScParams(), name, value); !r.empty())
            refusals.push_back(name + ": " + r);
    }
    if (!refusals.empty()) {
        for (const std::string& r : refusals)
            s.Error(r);
        return s.Finish(kExitUsage);
    }
    dialogs.monitor = [&](CMonitorData& m) {
        m = expected;
        return true;
    };
    doc.OnToolMonitor();
    s.RunUntil([&doc] { return doc.GetSendQueue().empty() || !doc.CanUseConnection(); });
    const auto before = MonitorValues(*read);
    const auto after = MonitorValues(expected);
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i] && !o.json)
            PrintLine(s, "wrote " + after[i].first + "=" + after[i].second);
    doc.ForgetMonitorRead();
    // Cleared for the same reason as in RunParams: only a fresh read may count as the read back.
    read.reset();
    dialogs.monitor = [&](CMonitorData& m) {
        read = m;
        return false;
    };
    doc.OnToolMonitor();
    if (!read)
        return s.Finish(s.LineStatus() == kExitDone ? kExitSc : s.LineStatus());
    int status = kExitDone;
    const auto now = MonitorValues(*read);
    for (size_t i = 0; i < after.size() && i < now.size(); ++i)
        if (after[i] != now[i]) {
            s.Error(after[i].first + ": the SC kept " + now[i].second + " (asked " + after[i].second + ")");
            status = kExitSc;
        }
    // The JSON result is the complete set as read back, unlike RunParams, which prints just the
    // settings written.
    if (o.json)
        PrintValues(s, now);
    return s.Finish(status != kExitDone ? status : s.LineStatus());
}

// ---- ibqueue ---------------------------------------------------------------------

int RunIbQueue(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    const CCliOptions& o = s.Options();
    std::optional<int> ref;
    if (o.action == "delete") {
        // Checked before Begin, so a bad reference never opens the session. 254 is the highest
        // accepted; 255 is refused.
        ref = ReadIntEntry(o.args.empty() ? "" : o.args.front(), 0, 254);
        if (!ref) {
            s.Error("REF: " + IntegerRangeMessage(0, 254));
            return kExitUsage;
        }
    }
    if (const int status = s.Begin(kViewIbQueue); status >= 0)
        return s.Finish(status);
    // The Status asked for at set-up brought the count; the references
    // follow.
    const PacketList& list = doc.GetLogs().List(kIbQueue);
    // The list is a live reference that fills while the loop runs. Its size is compared with the
    // SC's count only once a Status has come, since the count says nothing before that. With a
    // count of 0 the wait ends as soon as the Status is there and the send queue is empty.
    s.RunUntil([&s, &doc, &list] {
        return !doc.GetPort().IsOpen() || (s.LastStatus() && doc.GetSendQueue().empty() &&
                                           list.size() >= doc.GetScStatus().GetQueuedIb());
    });
    if (ref) {
        // Entries without a reference number are passed over. The loop does not stop at a match,
        // so if two entries share a number the later one is taken.
        const CPkt* found = nullptr;
        for (const auto& p : list) {
            uint8_t r = 0;
            if (p->GetMhaRefNum(r) && r == *ref)
                found = p.get();
        }
        if (!found) {
            s.Error("no IB Queue entry " + std::to_string(*ref));
            return s.Finish(kExitSc);
        }
        // The selection points at a packet the list owns, so found must not be used once OnDelete
        // has run.
        doc.SetSelection(found);
        // The rule of Edit > Delete in the IB Queue.
        if (!doc.CanDeleteSelection()) {
            s.Error("IB Queue entry " + std::to_string(*ref) + " cannot be deleted");
            return s.Finish(kExitSc);
        }
        doc.OnDelete();
        // Waits for the send queue to empty before the session is finished, so the request for the
        // deletion is not cut off.
        s.RunUntil([&doc] { return doc.GetSendQueue().empty() || !doc.GetPort().IsOpen(); });
        if (!o.json)
            PrintLine(s, "deleted " + std::to_string(*ref));
        return s.Finish(s.LineStatus());
    }
    for (const auto& p : list) {
        uint8_t r = 0;
        const bool hasRef = p->GetMhaRefNum(r);
        if (o.json) {
            ordered_json j;
            // An entry without a reference number is still listed, with null here and "-" in the
            // text form.
            j["mha_ref"] = hasRef ? ordered_json(r) : ordered_json(nullptr);
            j["type"] = TypeName(*p);
            j["fields"] = FieldsObject(*p);
            j["hex"] = p->HexDump();
            PrintLine(s, j.dump());
        } else {
            PrintLine(s, (hasRef ? std::to_string(r) : std::string("-")) + " " + TypeName(*p) +
                             " " + p->GetAddressSummary() + " " + p->GetSubjectSummary());
        }
    }
    return s.Finish(s.LineStatus());
}

// ---- terminal --------------------------------------------------------------------

int RunTerminal(CCliSession& s)
{
    CVeltraxDoc& doc = s.Doc();
    if (const int status = s.Begin(kViewTerminal); status >= 0)
        return s.Finish(status);
    bool ended = false;
    s.Loop().SetInputHandler([&](std::string_view chunk) {
        // An empty chunk is the loop's sign for the end of input; the flag ends the wait below.
        if (chunk.empty()) {
            ended = true;
            return;
        }
        // Each newline goes out as a carriage return, so "abc\n" is sent as "abc\r"; all other
        // bytes pass unchanged.
        std::string bytes;
        for (char c : chunk)
            bytes += c == '\n' ? std::string("\r") : std::string(1, c);
        doc.GetPort().Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    });
    s.RunUntil([&] { return ended || !doc.GetPort().IsOpen(); });
    // The handler captures ended and doc by reference and must not outlive this function.
    s.Loop().SetInputHandler(nullptr);
    // What the SC still says in answer to the last line.
    if (ended && doc.GetPort().IsOpen()) {
        // The condition never holds, so this simply keeps the loop running for up to 500 ms more.
        s.RunUntil([] { return false; }, s.Loop().NowMs() + 500);
    }
    return s.Finish(doc.GetPort().IsOpen() ? kExitDone : kExitPort);
}

} // namespace

// Used for get as well, where it returns an empty list. The sheet is seeded from an empty cache
// because no SC has answered yet, so passing here does not guarantee that the real sheet takes the
// value; RunParams and RunMonitor check again.
std::vector<std::string> PrecheckSettings(const CCliOptions& o)
{
    std::vector<std::string> refusals;
    if (o.action != "set")
        return refusals;
    CParamSheetData sheet = SeedParamSheet(CScParamCache{});
    sheet.serial.dualPort = 1;
    CMonitorData monitor;
    const CScParamCache cache;
    for (const std::string& arg : o.args) {
        std::string name, value;
        if (!SplitAssignment(arg, name, value)) {
            refusals.push_back(arg + ": NAME=VALUE expected");
            continue;
        }
        // The same sheet is carried through the loop, so each value is checked with the earlier
        // arguments already in place.
        const std::string r = o.command == "params" ? SetParamSheetValue(sheet, name, value)
                                                    : SetMonitorValue(monitor, cache, name, value);
        // Where the Gps item is offered depends on the SC: checked again then.
        if (!r.empty() && !(name == "S21" && r == "Can't read Position Minimum Quality" && value == "0"))
            refusals.push_back(name + ": " + r);
    }
    return refusals;
}

int RunCliCommand(CCliSession& s)
{
    const CCliOptions& o = s.Options();
    if (o.command == "params" || o.command == "monitor") {
        const std::vector<std::string> refusals = PrecheckSettings(o);
        if (!refusals.empty()) {
            for (const std::string& r : refusals)
                s.Error(r);
            return kExitUsage;
        }
        // Names for get are refused here, before the port is opened; Pick would drop an unknown
        // one without a word.
        for (const std::string& n : o.args)
            if (o.action == "get" && !(o.command == "params" ? IsParamSheetName(n) : IsMonitorName(n))) {
                s.Error(n + ": unknown setting");
                return kExitUsage;
            }
        return o.command == "params" ? RunParams(s) : RunMonitor(s);
    }
    if (o.command == "send")
        return RunSend(s);
    if (o.command == "ibqueue")
        return RunIbQueue(s);
    if (o.command == "terminal")
        return RunTerminal(s);
    // Installed before Begin so that the packets of the set-up are printed too.
    if (o.command == "watch")
        s.SetPacketHook([&s](const CPkt& p, bool incoming) { PrintPacket(s, p, incoming); });
    if (const int status = s.Begin(); status >= 0)
        return s.Finish(status);
    if (o.command == "watch") {
        const int status = RunWatch(s);
        // Removed before Finish, so packets exchanged while the session ends are not printed.
        s.SetPacketHook(nullptr);
        return s.Finish(status);
    }
    // A Status that arrived is not enough for success: the line status still decides. Without one
    // the result is kExitSc.
    return s.Finish(RunStatus(s) == kExitDone ? s.LineStatus() : kExitSc);
}
