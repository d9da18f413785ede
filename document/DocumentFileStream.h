#pragma once
// The two halves of the document file's layout, over a source and a sink that
// may be a whole archive in memory or a file read and written in pieces.

#include "document/DocumentFile.h"

#include <cstdint>
#include <functional>
#include <string>

class CArchive;

// Bytes to load from, in order.
class CDocumentSource {
public:
    virtual ~CDocumentSource() = default;
    // Bytes consumed so far: the position error messages name.
    virtual uint64_t Offset() const = 0;
    // Bytes left to read.
    virtual uint64_t Remaining() const = 0;
    // The next n bytes, contiguous and valid until the next call, or nullptr
    // when fewer remain or reading failed (see ReadError).
    virtual const uint8_t* Read(size_t n) = 0;
    // Why the last Read failed other than by reaching the end; empty otherwise.
    virtual std::string ReadError() const { return {}; }
};

// Reads a whole document into out (which it fills from empty). False with
// error set (what is wrong and at which byte) when the bytes are not one.
bool ReadDocument(CDocumentSource& source, CDocumentFileData& out, CDocumentFileReport* report,
                  std::string& error);

// Stores the document into ar. When drain is given it is called whenever the
// archive holds a good amount of bytes, to take them away (it returns false to
// stop the store); the caller drains what is left at the end. False when the
// archive failed, with its error saying why.
bool WriteDocument(CArchive& ar, CDocumentFileData& data, CDocumentFileReport* report,
                   const std::function<bool(CArchive&)>& drain);
