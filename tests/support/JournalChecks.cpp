/*
 * Serializes a document into memory and rebuilds the recovery question, so tests can compare both
 * exactly.
 */
#include "support/JournalChecks.h"

#include "document/VeltraxDoc.h"
#include "packets/Archive.h"

std::vector<uint8_t> StoredBytes(CVeltraxDoc& doc)
{
    CArchive ar;
    doc.Serialize(ar);
    return ar.TakeBuffer();
}

std::string RecoveryQuestion(size_t packets, size_t submissions, const std::string& document)
{
    // The leading space comes with the name, so an untitled document gives "the document was last
    // saved" with single spaces.
    const std::string named = document.empty() ? std::string() : " \"" + document + "\"";
    return "Corvane did not close normally. " + std::to_string(packets) + " packets received and " +
           std::to_string(submissions) + " submissions made after the document" + named +
           " was last saved can be recovered. Recover them?";
}
