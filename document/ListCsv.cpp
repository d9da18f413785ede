/*
 * Turns one of the document's packet lists into CSV text and writes it to a file. ExportListCsv
 * checks the list number, lets FormatListCsv build the whole text in memory and hands that to
 * WriteExportFile. The cells come from the row functions of LogColumns, with a time and a hex cell
 * added after them. They stay single-byte text until AppendRow passes them to AppendCsvField,
 * where quoting and the change to UTF-8 happen.
 */
#include "document/ListCsv.h"

#include "document/ExportFile.h"
#include "document/LogColumns.h"
#include "document/LogTime.h"
#include "document/VeltraxDoc.h"

#include <iterator>

const char kCsvTimeHeading[] = "Time (UTC)";
const char kCsvHexHeading[] = "Hex";

namespace {

void AppendCsvField(std::string& out, const std::string& text)
{
    // Decided on the whole text first, because the opening quote has to go out before any
    // character.
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos;
    if (quote)
        out += '"';
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
        // and miss the two-byte branch.
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            // Byte 0xE9 becomes 0xC3 0xA9: its top two bits (3) go into the lead byte, its low six
            // (0x29) into the second.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            if (c == '"')
                out += '"';
            out += c;
        }
    }
    if (quote)
        out += '"';
}

void AppendRow(std::string& out, const std::vector<std::string>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        AppendCsvField(out, fields[i]);
    }
    out += "\r\n";
}

std::string Hex(const CPkt& packet)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    const uint32_t n = packet.GetLength();
    text.reserve(n * 3);
    for (uint32_t i = 0; i < n; ++i) {
        if (i)
            text += ' ';
        uint8_t b = packet.GetByte(i);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

template <size_t N>
std::vector<std::string> Headings(const LogColumn (&columns)[N])
{
    std::vector<std::string> row;
    for (const LogColumn& c : columns)
        row.emplace_back(c.heading);
    row.emplace_back(kCsvTimeHeading);
    row.emplace_back(kCsvHexHeading);
    return row;
}

} // namespace

std::string FormatListCsv(int list, const PacketList& packets, const std::deque<CRcvLog>& rcvRecords,
                          const std::deque<CSendLog>& sendRecords)
{
    std::string out;
    // A number that is neither log counts as the IB Queue, here and in the row loop, so headings
    // and rows agree.
    AppendRow(out, list == kReceiveLog ? Headings(kReceiveLogColumns)
                   : list == kSendLog  ? Headings(kSendLogColumns)
                                       : Headings(kIbQueueColumns));
    for (size_t i = 0; i < packets.size(); ++i) {
        const CPkt& p = *packets[i];
        std::vector<std::string> row;
        std::string time;
        if (list == kReceiveLog) {
            if (i < rcvRecords.size()) {
                row = ReceiveLogRow(p, rcvRecords[i]);
                time = FormatIsoUtcTime(rcvRecords[i].m_time);
            } else {
                // Four cells, as in kReceiveLogColumns; with fewer, the UTC time and hex would
                // slide under the wrong headings.
                row = {p.GetKindName(), p.GetAddressSummary(), p.GetSubjectSummary(), ""};
            }
        } else if (list == kSendLog) {
            if (i < sendRecords.size()) {
                row = SendLogRow(p, sendRecords[i]);
                time = FormatIsoUtcTime(sendRecords[i].m_time);
            } else {
                row = {MhaRefText(p), p.GetKindName(), p.GetAddressSummary(), p.GetSubjectSummary(),
                       "", "", "", ""};
            }
        } else {
            row = IbQueueRow(p);
        }
        row.push_back(std::move(time));
        row.push_back(Hex(p));
        AppendRow(out, row);
    }
    return out;
}

bool ExportListCsv(const CVeltraxDoc& doc, int list, const std::string& path, std::string& error)
{
    // Has to come first: FormatListCsv would label an unknown list as the IB Queue.
    if (list < kReceiveLog || list > kIbQueue) {
        error = "Cannot write \"" + path + "\": there is no such list";
        return false;
    }
    return WriteExportFile(path, FormatListCsv(list, doc.GetLogs().List(list), doc.GetLogs().RcvRecords(),
                                               doc.GetLogs().SendRecords()),
                           error);
}
