#pragma once
// Reading a receive journal (the layout is in JournalFormat.h): its base and
// every intact entry, in order, reading on past damaged ones.

#include "document/JournalFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes of the journal that are no intact entry, between two intact ones (or
// an intact one and the end).
struct CJournalDamage {
    uint64_t offset = 0;  // where they begin in the file
    uint64_t size = 0;
    int kind = -1;        // the kind their first header names; -1 when it is cut short
    std::string why;      // what is wrong with the entry at offset
};

struct CJournalContents {
    CJournalBase base;
    std::vector<CJournalEntry> entries;   // the intact ones after Begin
    std::vector<CJournalDamage> damaged;  // in the order of the file
    // Bytes before a torn last entry, the whole file when there is none:
    // where writing may go on when nothing is damaged.
    uint64_t validLength = 0;
    // The torn last entry's bytes; 0 when there is none.
    uint64_t droppedBytes = 0;
};

// False, with the reason in error, when the bytes do not begin with a whole
// Begin entry of a version this program reads (1 or 2): they are not a
// journal this program can read.
//
// Otherwise out holds every intact entry: one whose length, checksum and
// payload hold for its kind, and whose packet, when it has one, passes the
// document file's own test (StoredPacketFault), so that nothing is replayed
// that the file could not be opened with again. An entry that is not intact
// is damage, and the reader goes on at the next offset where an intact entry
// begins: the end the damaged entry's length gives, when an intact entry is
// there and the first one found after the damaged entry's start, byte by
// byte, does not lead up to it through intact entries; else that first one.
// The bytes skipped are one item of damaged. A last entry that is cut short
// (or a tail of zero bytes) with nothing intact after it is a write the
// program did not live to finish, not damage: it is dropped (droppedBytes).
// Begin, the entries, the damaged parts and the torn tail account for every
// byte. The search for intact entries does a bounded amount of work (a few
// times the file's size): past it, the rest of the file is damaged.
bool ReadJournal(const uint8_t* bytes, size_t count, CJournalContents& out, std::string& error);

// The same for a file (read whole, at most kMaxJournalFile bytes). When bytes
// is given, it receives the file's bytes (the entries' offsets point into
// them).
bool ReadJournalFile(const std::string& path, CJournalContents& out, std::string& error,
                     std::vector<uint8_t>* bytes = nullptr);
constexpr uint64_t kMaxJournalFile = 1ull << 31;

// The damaged parts for the user, one line each ("a received packet entry
// at byte 412, 97 bytes: its checksum does not hold"); the first few of
// many, and how many more. Empty when there are none.
std::string DescribeJournalDamage(const CJournalContents& journal);
