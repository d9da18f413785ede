#pragma once
// The document file (.crv): the port settings, the next message reference
// number, and the Receive Log and Send Log with their records. No header and
// no class information; all numbers little-endian:
//
//   port number (1), baud rate (4), parity (1), stop bits (1), data bits (1),
//   next mha_ref_num (1),
//   N0 (2), N0 Receive Log packet records (2-byte length, then the bytes),
//   R0 (2), R0 receive records (4 bytes each),
//   N1 (2), N1 Send Log packet records,
//   R1 (2), R1 send records (21 bytes each).
//
// A new document with the default settings and no traffic is the 17 bytes
// 01 C0 12 00 00 00 00 08 00 00 00 00 00 00 00 00 00.

#include "packets/PacketList.h"
#include "document/RcvLog.h"
#include "document/SendLog.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CArchive;

struct CDocumentFileData {
    uint8_t portNumber = 1;
    uint32_t baudRate = 4800;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
    uint8_t dataBits = 8;
    uint8_t mhaRefNum = 0;
    PacketList receiveLog;
    std::deque<CRcvLog> rcvLogRecords;  // parallel to receiveLog
    PacketList sendLog;
    std::deque<CSendLog> sendLogRecords;  // parallel to sendLog
};

// The file's 16-bit counts hold at most this many entries per list.
constexpr size_t kMaxStoredEntries = 65535;

// What a save left out or a load put right; the document tells the user.
struct CDocumentFileReport {
    // Saving: a list longer than the file can hold keeps its newest
    // kMaxStoredEntries entries (each with its record); this many of the
    // oldest were not written.
    size_t receiveLogLeftOut = 0;
    size_t sendLogLeftOut = 0;
    // Saving: packets in memory that the loader would refuse (see
    // StoredPacketFault), left out of the file with their records, each
    // named with why ("Send Log packet 3 (its checksum does not verify)").
    // They stay in the lists, so the document stays modified.
    std::vector<std::string> damagedLeftOut;
    // Loading: a file whose packet and record counts differ is made parallel
    // again. Missing records are added at the end (time 0; a send record is
    // taken as accepted, so the packet is never sent again by itself, and
    // carries the packet's own reference number); records beyond the last
    // packet are dropped.
    size_t rcvRecordsAdded = 0;
    size_t rcvRecordsDropped = 0;
    size_t sendRecordsAdded = 0;
    size_t sendRecordsDropped = 0;
    // Loading: bytes after the last Send Log record, not read.
    uint64_t trailingBytesIgnored = 0;
    // Loading: port settings no port can be opened with, each put back to
    // its default ("the port number 0 is out of range: COM1 is used instead").
    std::vector<std::string> mendedPortFields;

    bool IsEmpty() const;
    // One sentence per item for a warning to the user; empty when IsEmpty.
    std::string Summary() const;
};

// Why a stored packet of length bytes is damage, the one test a packet
// passes to be loaded from the document file, saved to it or replayed from
// the receive journal: at least the 7 bytes of an envelope, a length field
// that says its length, and a checksum that verifies. Empty when it passes.
std::string StoredPacketFault(const uint8_t* bytes, size_t length);

// Storing writes data byte for byte as above (lists longer than the file can
// hold, and packets that fail StoredPacketFault, as the report says).
// Loading reads a whole document: on success it replaces data; on failure
// data is left as it was and the archive's error
// says what is wrong and at which byte. A stored packet whose length field or
// checksum does not hold is a failure; bytes left after the Send Log records
// are ignored and port settings out of range are mended (the report says so).
void SerializeDocumentFile(CArchive& ar, CDocumentFileData& data,
                           CDocumentFileReport* report = nullptr);

// Writes a new file beside the old one, flushes it to the disk and only then
// puts it in the old one's place, so that a failed or interrupted save leaves
// the previous file as it was. A symbolic link is followed; a read-only file
// is not replaced. The new file left behind by a save whose process was
// killed is removed by the next save of the same file. False with error set
// on failure.
bool SaveDocumentFile(const std::string& path, CDocumentFileData& data, std::string& error,
                      CDocumentFileReport* report = nullptr);

// Port settings outside what a port can be opened with are put back to the
// defaults, each named in report.mendedPortFields (a load does it to the
// file's; the file itself is not changed).
void MendPortSettings(CDocumentFileData& data, CDocumentFileReport& report);

// Reads the file as it goes (never more at once than one packet record) and
// never allocates more entries than the file's size could hold. On failure
// out is untouched and error says what is wrong and where.
bool LoadDocumentFile(const std::string& path, CDocumentFileData& out, std::string& error,
                      CDocumentFileReport* report = nullptr);
