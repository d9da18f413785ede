#pragma once
// What the receive journal's tests compare: a document's stored part and the
// recovery question as the user reads it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVeltraxDoc;

// The document's stored part, byte for byte as its file would hold it.
std::vector<uint8_t> StoredBytes(CVeltraxDoc& doc);

// The recovery question for a journal of packets and submissions; document
// is the named document's path (empty: untitled, whose question names none).
std::string RecoveryQuestion(size_t packets, size_t submissions, const std::string& document = {});
