#pragma once
// Reading a receive journal (the layout is in JournalFormat.h): its base and
// its whole entries, in order, up to the first one that is torn or damaged.

#include "document/JournalFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CJournalContents {
    CJournalBase base;
    std::vector<CJournalEntry> entries;  // after Begin
    // Bytes of whole entries from the start of the file: where writing may
    // go on.
    uint64_t validLength = 0;
    // Bytes after them that were dropped (a torn last entry, or damage), and
    // what was wrong with the first of them; 0 and empty when none.
    uint64_t droppedBytes = 0;
    std::string damage;
};

// False, with the reason in error, when the bytes do not begin with a whole
// Begin entry of this format: they are not a journal this program can read.
// Otherwise every whole entry up to the first torn or damaged one is in out.
bool ReadJournal(const uint8_t* bytes, size_t count, CJournalContents& out, std::string& error);

// The same for a file (read whole, at most kMaxJournalFile bytes).
bool ReadJournalFile(const std::string& path, CJournalContents& out, std::string& error);
constexpr uint64_t kMaxJournalFile = 1ull << 31;
