// Any bytes as a .crv document file, loaded from memory through the archive
// and from a file through the streaming loader: both agree on whether it
// loads; what loads has parallel lists, and saved again and reloaded it gives
// the same bytes.

#include "document/DocumentFile.h"
#include "packets/Archive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> Store(CDocumentFileData& data)
{
    CArchive ar;
    SerializeDocumentFile(ar, data);
    if (!ar.Ok())
        std::abort();
    return ar.GetBuffer();
}

bool LoadFromMemory(const uint8_t* data, size_t size, CDocumentFileData& out, CDocumentFileReport& report)
{
    CArchive ar(data, size);
    SerializeDocumentFile(ar, out, &report);
    return ar.Ok();
}

// The bytes as a file of their own, loaded by name.
bool LoadFromFile(const uint8_t* data, size_t size, CDocumentFileData& out)
{
    static const int fd = ::memfd_create("fuzz.crv", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    std::string error;
    const bool ok = LoadDocumentFile("/proc/self/fd/" + std::to_string(fd), out, error);
    if (!ok && error.empty())
        std::abort();
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDocumentFileData viaArchive;
    CDocumentFileReport report;
    const bool loaded = LoadFromMemory(data, size, viaArchive, report);
    CDocumentFileData viaFile;
    if (LoadFromFile(data, size, viaFile) != loaded)
        std::abort();
    if (!loaded)
        return 0;
    if (viaArchive.receiveLog.size() != viaArchive.rcvLogRecords.size() ||
        viaArchive.sendLog.size() != viaArchive.sendLogRecords.size())
        std::abort();
    const std::vector<uint8_t> saved = Store(viaArchive);
    if (Store(viaFile) != saved)
        std::abort();
    CDocumentFileData again;
    CDocumentFileReport againReport;
    if (!LoadFromMemory(saved.data(), saved.size(), again, againReport) || !againReport.IsEmpty() ||
        Store(again) != saved)
        std::abort();
    return 0;
}
