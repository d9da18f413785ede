#pragma once
// The column texts of the three list views (Receive Log, Send Log, IB Queue),
// shared by the desktop views and the command-line document printer.

#include <cstddef>
#include <string>
#include <vector>

class CPkt;
class CRcvLog;
class CSendLog;

struct LogColumn {
    const char* heading;
    int defaultWidth;  // pixels
};

// "Type", "From", "Subject", "Time".
extern const LogColumn kReceiveLogColumns[4];
// "mha ref num", "Type", "To", "Subject", "Time", "Request Ack Level",
// "Receive Ack Level", "Error Code".
extern const LogColumn kSendLogColumns[8];
// "mha ref num", "Type", "To", "Subject".
extern const LogColumn kIbQueueColumns[4];

// "%3d" of the packet's reference number; empty when it has none or it is 255.
std::string MhaRefText(const CPkt& packet);

std::vector<std::string> ReceiveLogRow(const CPkt& packet, const CRcvLog& record);
std::vector<std::string> SendLogRow(const CPkt& packet, const CSendLog& record);
std::vector<std::string> IbQueueRow(const CPkt& packet);
