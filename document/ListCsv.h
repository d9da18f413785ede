#pragma once
// A packet list as CSV (RFC 4180): a header row, then one row per entry in
// list order with the columns the list view shows (LogColumns), the entry's
// time in ISO 8601 UTC (the arrival time in the Receive Log, the submission
// time in the Send Log, empty in the IB Queue, which keeps no times) and the
// packet's bytes as hex ("05 01 07 00 00 C1 32"). Rows end in CR LF; a field
// holding a comma, a double quote, a CR or an LF is quoted, its quotes
// doubled. The packets' single-byte texts are written as UTF-8 (each byte is
// the character of that number, as the list views show it).

#include "packets/PacketList.h"
#include "document/RcvLog.h"
#include "document/SendLog.h"

#include <deque>
#include <string>

class CVeltraxDoc;

// The headings of the two columns after the list view's own.
extern const char kCsvTimeHeading[];  // "Time (UTC)"
extern const char kCsvHexHeading[];   // "Hex"

// list is kReceiveLog, kSendLog or kIbQueue; the records run parallel to their
// list (an entry without a record has an empty time and record columns).
std::string FormatListCsv(int list, const PacketList& packets, const std::deque<CRcvLog>& rcvRecords,
                          const std::deque<CSendLog>& sendRecords);

// The document's list `list` written to path as above, whole or not at all
// (WriteExportFile). False with *error set when it could not be written.
bool ExportListCsv(const CVeltraxDoc& doc, int list, const std::string& path, std::string& error);
