#pragma once
// The Receive Log and the Send Log together as one capture: each Receive Log
// packet from the SC at its arrival time, each Send Log packet to the SC at its
// submission time, in time order (at equal times the Receive Log entry first,
// and each log in its own order).

#include "capture/CaptureFile.h"
#include "packets/PacketList.h"
#include "document/RcvLog.h"
#include "document/SendLog.h"

#include <deque>
#include <string>
#include <vector>

class CVeltraxDoc;

// An entry without a record (the lists run parallel, so only a damaged
// document has one) takes the time of the entry before it.
std::vector<CaptureRecord> LogsAsCapture(const PacketList& receiveLog, const std::deque<CRcvLog>& rcvRecords,
                                         const PacketList& sendLog, const std::deque<CSendLog>& sendRecords);

// The document's two logs written to path as a pcap capture, whole or not at
// all. False with *error set ("Cannot write \"PATH\": why").
bool ExportLogsCapture(const CVeltraxDoc& doc, const std::string& path, std::string& error);
