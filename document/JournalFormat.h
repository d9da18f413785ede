#pragma once
// The receive journal's file: what the document changed in its Receive Log
// and Send Log since the document file was last saved, one entry per change,
// each on the disk before the acknowledgment for it goes to the SC.
//
// An entry, all numbers little-endian:
//
//   CRC-32 (4) | payload length (4) | kind (1) | payload (length bytes)
//
// with the CRC taken over the length, the kind and the payload. Each entry is
// written with one write, so a program killed while writing leaves at most
// its last entry torn (cut short); the reader drops it. Each entry carries
// its own CRC and length, so one damaged entry (a bad sector, a flipped bit)
// costs only itself: the reader goes on with the intact ones after it.
//
// The first entry is always Begin: "CRVJ", the format version (2), and the
// document file the journal continues (whether there is one, its size and
// modification time, then its device and inode, or on Windows its volume
// serial number and file index), so that a journal is only offered for the
// file it was written against and never for a copy of it, which shares its
// size and time but not its inode. Version 1, written by earlier programs,
// has no device and inode and is still read. Then, in the order the changes
// were made:
//
//   Received        arrival time (4), the packet (length (2), bytes): an
//                   outbound message, user command or GlobalGram for the
//                   Receive Log, an inbound-queue reference, or a System
//                   Response for the Send Log's records
//   Submitted       the packet as the Send Log keeps it, its record
//                   (CSendLog's 21 stored bytes), the next mha_ref_num (1)
//   SendRecord      index in the Send Log (4), the record as it is now
//                   (accepted or refused)
//   Erased          list (1: 0 Receive Log, 1 Send Log), index (4)
//   Cleared         list (1)
//   IbQueueCleared  nothing

#include "document/SendLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class JournalKind : uint8_t {
    Begin = 1,
    Received = 2,
    Submitted = 3,
    SendRecord = 4,
    Erased = 5,
    Cleared = 6,
    IbQueueCleared = 7,
};

constexpr size_t kJournalEntryHeader = 9;
// No entry is larger: a packet of 65,535 bytes and its record fit well.
constexpr uint32_t kJournalMaxPayload = 1u << 20;
constexpr uint8_t kJournalVersion = 2;

// The document file a journal continues, as it was when the journal began.
struct CJournalBase {
    uint8_t version = kJournalVersion;  // of the Begin entry that holds it
    bool hasFile = false;  // an untitled document has none
    uint64_t fileSize = 0;
    int64_t fileMtimeSec = 0;
    uint32_t fileMtimeNsec = 0;
    uint32_t started = 0;  // when the journal began, seconds since 1970
    // From version 2 on: which file it is (FileIdentity in platform/Files.h).
    uint64_t fileVolume = 0;
    uint64_t fileIndex = 0;

    // The same file: the same size and modification time and, when both
    // tell it (a journal of version 1 does not), the same device and inode.
    bool SameFile(const CJournalBase& other) const
    {
        if (hasFile != other.hasFile || fileSize != other.fileSize ||
            fileMtimeSec != other.fileMtimeSec || fileMtimeNsec != other.fileMtimeNsec)
            return false;
        return version < 2 || other.version < 2 ||
               (fileVolume == other.fileVolume && fileIndex == other.fileIndex);
    }
};

// The document file at path as a base; hasFile false when there is none
// (or when which file it is cannot be told).
CJournalBase JournalBaseOf(const std::string& path);

// The kind's name for the user ("received packet"), or nullptr when kind is
// not one this program writes.
const char* JournalKindName(uint8_t kind);

struct CJournalEntry {
    JournalKind kind = JournalKind::Begin;
    uint64_t offset = 0;          // of the whole entry in the journal's file
    uint32_t size = 0;            // of the whole entry, header and payload
    uint32_t time = 0;            // Received
    std::vector<uint8_t> packet;  // Received, Submitted
    CSendLog record;              // Submitted, SendRecord
    uint8_t nextMhaRefNum = 0;    // Submitted
    uint32_t index = 0;           // SendRecord, Erased
    uint8_t list = 0;             // Erased, Cleared
};

// One whole entry: header and payload.
std::vector<uint8_t> EncodeJournalEntry(JournalKind kind, const std::vector<uint8_t>& payload);

// The payloads of the entries. Begin is written in the base's version.
std::vector<uint8_t> EncodeJournalBegin(const CJournalBase& base);
std::vector<uint8_t> EncodeJournalReceived(uint32_t time, const uint8_t* packet, uint32_t length);
std::vector<uint8_t> EncodeJournalSubmitted(const uint8_t* packet, uint32_t length,
                                            const CSendLog& record, uint8_t nextMhaRefNum);
std::vector<uint8_t> EncodeJournalSendRecord(uint32_t index, const CSendLog& record);
std::vector<uint8_t> EncodeJournalErased(uint8_t list, uint32_t index);
std::vector<uint8_t> EncodeJournalCleared(uint8_t list);
