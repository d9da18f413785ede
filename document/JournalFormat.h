#pragma once
// The receive journal's file: what the document changed in its Receive Log
// and Send Log (and its message counter and port settings) since the
// document file was last saved, one entry per change,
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
//   Acked           the CRC-32 (4) of each Received entry whose packet's
//                   acknowledgment was written to the SC, one or more: a
//                   Received entry without one is a packet the SC may still
//                   hold and send again
//   MhaRefNum       the message counter's new value (1)
//   PortSettings    port number (1), baud rate (4), parity (1), stop bits
//                   (1), data bits (1), as the document file keeps them
//   OlderReceived   arrival time (4), the packet: a Receive Log entry older
//                   than the file's (left out of a save that could not hold
//                   them all)
//   OlderSubmitted  the packet, its record (21): the same for the Send Log
//   SendRecordFromEnd  as SendRecord, its row counted from the newest (0)
//   ErasedFromEnd   as Erased, the row counted from the newest (0) of the
//                   list before the erase
//
// The Older entries come first, right after Begin, oldest first: they go in
// front of the file's entries, in their order (one found after a change of
// the lists is out of place and not replayed). A save that left entries out
// starts a journal with them, so that they are never in memory alone.
//
// SendRecord and Erased, written by earlier programs, count rows from the
// oldest entry; the program now writes the FromEnd forms instead. The list
// being replayed is the one the note was made on, less perhaps some of its
// oldest entries (left out of a save, kept elsewhere), so that a row counted
// from the newest names the same entry in both.

#include "document/SendLog.h"
#include "serial/PortSettings.h"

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
    Acked = 8,
    MhaRefNum = 9,
    PortSettings = 10,
    OlderReceived = 11,
    OlderSubmitted = 12,
    SendRecordFromEnd = 13,
    ErasedFromEnd = 14,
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
    uint32_t time = 0;            // Received, OlderReceived
    std::vector<uint8_t> packet;  // Received, Submitted, Older...
    CSendLog record;              // Submitted, SendRecord..., OlderSubmitted
    uint8_t nextMhaRefNum = 0;    // Submitted; MhaRefNum: the new value
    uint32_t index = 0;           // SendRecord..., Erased...: the row
    uint8_t list = 0;             // Erased..., Cleared
    CPortSettings port;           // PortSettings
    std::vector<uint32_t> acked;  // Acked: the CRCs of the Received entries
    uint32_t crc = 0;             // every kind: the entry's own CRC-32
};

// One whole entry: header and payload.
std::vector<uint8_t> EncodeJournalEntry(JournalKind kind, const std::vector<uint8_t>& payload);
// The same appended to out, which the writer reuses from entry to entry;
// returns the entry's CRC-32.
uint32_t AppendJournalEntry(std::vector<uint8_t>& out, JournalKind kind, const uint8_t* payload, size_t size);
// Whole Received and Acked entries appended to out, without a payload of
// their own on the way (they come with every packet); return the CRC-32.
uint32_t AppendJournalReceived(std::vector<uint8_t>& out, uint32_t time, const uint8_t* packet, uint32_t length);
uint32_t AppendJournalAcked(std::vector<uint8_t>& out, const std::vector<uint32_t>& entryCrcs);

// The payloads of the entries. Begin is written in the base's version.
std::vector<uint8_t> EncodeJournalBegin(const CJournalBase& base);
std::vector<uint8_t> EncodeJournalReceived(uint32_t time, const uint8_t* packet, uint32_t length);
std::vector<uint8_t> EncodeJournalSubmitted(const uint8_t* packet, uint32_t length,
                                            const CSendLog& record, uint8_t nextMhaRefNum);
// SendRecord and SendRecordFromEnd alike (the kind tells how row counts).
std::vector<uint8_t> EncodeJournalSendRecord(uint32_t row, const CSendLog& record);
// Erased and ErasedFromEnd alike.
std::vector<uint8_t> EncodeJournalErased(uint8_t list, uint32_t row);
std::vector<uint8_t> EncodeJournalCleared(uint8_t list);
std::vector<uint8_t> EncodeJournalAcked(const std::vector<uint32_t>& entryCrcs);
// The CRC-32 an encoded entry carries (its first four bytes).
uint32_t JournalEntryCrc(const std::vector<uint8_t>& entry);
std::vector<uint8_t> EncodeJournalMhaRefNum(uint8_t value);
std::vector<uint8_t> EncodeJournalPortSettings(const CPortSettings& settings);
// OlderReceived has the layout of Received.
std::vector<uint8_t> EncodeJournalOlderSubmitted(const uint8_t* packet, uint32_t length, const CSendLog& record);
