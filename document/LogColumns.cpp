/*
 * Holds the headings and default widths of the list views and builds the matching rows of text.
 * Each row function returns its cells in the order of its column table, so a column added or moved
 * in one has to change in the other, and in the rows FormatListCsv fills in for packets without a
 * record.
 */
#include "document/LogColumns.h"

#include "document/RcvLog.h"
#include "document/SendLog.h"
#include "packets/Formatters.h"
#include "packets/Pkt.h"

const LogColumn kReceiveLogColumns[4] = {
    {"Type", 80}, {"From", 250}, {"Subject", 295}, {"Time", 120}};

const LogColumn kSendLogColumns[8] = {
    {"mha ref num", 85}, {"Type", 70},  {"To", 115},
    {"Subject", 100},    {"Time", 120}, {"Request Ack Level", 85},
    {"Receive Ack Level", 80}, {"Error Code", 85}};

const LogColumn kIbQueueColumns[4] = {
    {"mha ref num", 80}, {"Type", 110}, {"To", 260}, {"Subject", 295}};

std::string MhaRefText(const CPkt& packet)
{
    uint8_t ref = 0;
    // Reference 7 gives "7" after two spaces, so numbers line up on the right; 255 is treated like
    // a missing number.
    if (!packet.GetMhaRefNum(ref) || ref == 255)
        return {};
    return StrPrintf("%3d", ref);
}

std::vector<std::string> ReceiveLogRow(const CPkt& packet, const CRcvLog& record)
{
    return {packet.GetKindName(), packet.GetAddressSummary(), packet.GetSubjectSummary(),
            record.GetTimeText()};
}

std::vector<std::string> SendLogRow(const CPkt& packet, const CSendLog& record)
{
    return {MhaRefText(packet),         packet.GetKindName(),      packet.GetAddressSummary(),
            packet.GetSubjectSummary(), record.GetTimeText(),      record.GetRequestAckText(),
            record.GetReceiveAckText(), record.GetErrorCodeText()};
}

std::vector<std::string> IbQueueRow(const CPkt& packet)
{
    return {MhaRefText(packet), packet.GetKindName(), packet.GetAddressSummary(),
            packet.GetSubjectSummary()};
}
