#pragma once
// What a receive journal holds, counted for the user, and its changes made
// again, in order, on the stored part of a document.

#include "document/DocumentFile.h"
#include "document/JournalReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CJournalCounts {
    size_t packetsReceived = 0;  // Receive Log entries (older ones too)
    size_t submissions = 0;      // Send Log entries (older ones too)
    // Entries that change the Receive Log, the Send Log, the message counter
    // or the port settings: the IB Queue's are not among them, since it is
    // read from the SC again at each connection.
    size_t changes = 0;
};

// What the journal's entries would change.
CJournalCounts CountJournal(const CJournalContents& journal);

// Makes the journal's changes on data, in order: entries older than the
// file's put in front of its lists, packets filed into the Receive Log with
// their arrival times, submissions into the Send Log with their records and
// the message counter after them, acceptances and refusals, delivery
// notifications, deletions, the counter set and the port settings changed.
// An entry that does not fit the lists as they stand (a row beyond the end)
// or a value the file could not hold is skipped. Returns how many entries
// changed data.
size_t ReplayJournal(const CJournalContents& journal, CDocumentFileData& data);

// The packets the SC may send again: those of the journal's Received entries
// whose acknowledgment is not noted as written, in order (the program ended
// between keeping a packet and telling the SC), and the last packet received
// (its acknowledgment may have been lost on the line).
std::vector<CJournalEntry> UnacknowledgedPackets(const CJournalContents& journal);
