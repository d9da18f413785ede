#include "document/ReceiveJournal.h"

#include "document/LogTime.h"
#include "document/WriteAll.h"
#include "packets/Formatters.h"
#include "packets/Pkt.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(PathSeparators());
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and the ones above it that are missing (private to the
// user, as a state folder is).
bool MakeFolders(const std::string& dir)
{
    if (dir.empty() || dir == "/" || dir == ".")
        return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!MakeFolders(FolderOf(dir)))
        return false;
    return MakeFolder(dir) || errno == EEXIST;
}


} // namespace

CReceiveJournal::~CReceiveJournal() { Release(); }

std::string CReceiveJournal::StateFolder() { return ::StateFolder(); }

std::string CReceiveJournal::PathFor(const std::string& docPath)
{
    if (!docPath.empty())
        return docPath + ".journal";
    return StateFolder() + StrPrintf("/untitled-%ld.crv.journal", static_cast<long>(::getpid()));
}

bool CReceiveJournal::IsAbandoned(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | FileOpenFlags());
    if (fd < 0)
        return false;
    const bool free = LockFileExclusive(fd);
    ::close(fd);
    return free;
}

std::string CReceiveJournal::SetAside(const std::string& path, std::time_t now, std::string& error)
{
    std::tm local{};
    char stamp[32] = "0";
    if (LocalTimeOf(now, local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + "." + stamp;
    for (int n = 2; PathExists(aside) && n < 1000; ++n)
        aside = path + "." + stamp + StrPrintf("-%d", n);
    if (PathExists(aside) || ::rename(path.c_str(), aside.c_str()) != 0) {
        error = PathExists(aside) ? std::string("no free name beside it") : std::strerror(errno);
        return {};
    }
    SyncDirectory(FolderOf(path));
    return aside;
}

void CReceiveJournal::SetDocument(const std::string& docPath)
{
    Close();
    m_docPath = docPath;
    m_path = PathFor(docPath);
}

bool CReceiveJournal::Continue(const std::string& path, uint64_t validLength)
{
    Close();
    if (m_path.empty())
        m_path = PathFor(m_docPath);
    if (path != m_path) {
        if (PathExists(m_path))
            return Fail("\"" + m_path + "\" is in the way");
        if (!MakeFolders(FolderOf(m_path)) || ::rename(path.c_str(), m_path.c_str()) != 0)
            return Fail(std::strerror(errno));
        SyncDirectory(FolderOf(m_path));
        SyncDirectory(FolderOf(path));
    }
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | FileOpenFlags());
    if (fd < 0)
        return Fail(std::strerror(errno));
    if (!LockFileExclusive(fd)) {
        ::close(fd);
        return Fail("another program is writing it");
    }
    if (::ftruncate(fd, static_cast<off_t>(validLength)) != 0 || !SyncFileData(fd)) {
        const int e = errno;
        ::close(fd);
        return Fail(std::strerror(e));
    }
    m_fd = fd;
    return true;
}

bool CReceiveJournal::Rewrite(const std::string& path, const CJournalBase& base,
                              const std::vector<uint8_t>& file, const std::vector<CJournalEntry>& entries,
                              std::time_t now, std::string& aside)
{
    Close();
    aside.clear();
    if (m_path.empty())
        m_path = PathFor(m_docPath);
    if (path != m_path && PathExists(m_path))
        return Fail("\"" + m_path + "\" is in the way");
    if (!MakeFolders(FolderOf(m_path)))
        return Fail(std::strerror(errno));
    // A new file left by a rewrite that was killed is not a journal: the
    // damaged one it was made from was still in its place.
    const std::string temp = m_path + ".new";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | FileOpenFlags(), 0600);
    if (fd < 0)
        return Fail(std::strerror(errno));
    auto abandon = [&](const std::string& why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return Fail(why);
    };
    const std::vector<uint8_t> begin = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(base));
    bool written = WriteAll(fd, begin.data(), begin.size());
    // The entries as they were read, each run of them that lay together in
    // one write.
    for (size_t i = 0; written && i < entries.size();) {
        const uint64_t from = entries[i].offset;
        uint64_t to = from + entries[i].size;
        for (++i; i < entries.size() && entries[i].offset == to; ++i)
            to += entries[i].size;
        if (to > file.size())
            return abandon("its entries are not those of the file read");
        written = WriteAll(fd, file.data() + from, static_cast<size_t>(to - from));
    }
    if (!written || !SyncFile(fd))
        return abandon(std::strerror(errno));
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(std::strerror(errno));
    std::string error;
    if (PathExists(path)) {
        aside = SetAside(path, now, error);
        if (aside.empty())
            return abandon("the damaged journal cannot be moved aside (" + error + ")");
    }
    if (!MoveFileOver(temp, m_path, error))
        return abandon(error);
    SyncDirectory(FolderOf(m_path));
    fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | FileOpenFlags());
    if (fd < 0)
        return Fail(std::strerror(errno));
    if (!LockFileExclusive(fd)) {
        ::close(fd);
        return Fail("another program is writing it");
    }
    m_fd = fd;
    return true;
}

bool CReceiveJournal::NoteReceived(const CPkt& packet, uint32_t time)
{
    return Append(JournalKind::Received, EncodeJournalReceived(time, packet.GetData(0), packet.GetLength()));
}

bool CReceiveJournal::NoteSubmitted(const CPkt& packet, const CSendLog& record, uint8_t nextMhaRefNum)
{
    return Append(JournalKind::Submitted,
                  EncodeJournalSubmitted(packet.GetData(0), packet.GetLength(), record, nextMhaRefNum));
}

bool CReceiveJournal::NoteSendRecord(size_t index, const CSendLog& record)
{
    return Append(JournalKind::SendRecord, EncodeJournalSendRecord(static_cast<uint32_t>(index), record));
}

bool CReceiveJournal::NoteErased(int list, size_t index)
{
    return Append(JournalKind::Erased, EncodeJournalErased(static_cast<uint8_t>(list), static_cast<uint32_t>(index)));
}

bool CReceiveJournal::NoteCleared(int list)
{
    return Append(JournalKind::Cleared, EncodeJournalCleared(static_cast<uint8_t>(list)));
}

bool CReceiveJournal::NoteIbQueueCleared() { return Append(JournalKind::IbQueueCleared, {}); }

bool CReceiveJournal::Append(JournalKind kind, const std::vector<uint8_t>& payload)
{
    if (m_broken)
        return false;
    if (m_docPath.empty() && !m_untitledJournal)
        return true;
    if (m_path.empty())
        m_path = PathFor(m_docPath);
    std::vector<uint8_t> bytes;
    bool created = false;
    if (m_fd < 0) {
        // A journal left at this name was not taken up: it is kept aside, not
        // overwritten.
        std::string error;
        const std::time_t now = m_wallClock();
        if (PathExists(m_path) && SetAside(m_path, now, error).empty())
            return Fail("an older journal is in the way (" + error + ")");
        if (!MakeFolders(FolderOf(m_path)))
            return Fail(std::strerror(errno));
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | FileOpenFlags(), 0600);
        if (m_fd < 0)
            return Fail(std::strerror(errno));
        LockFileExclusive(m_fd);
        CJournalBase base = JournalBaseOf(m_docPath);
        base.started = RecordTimeOf(now);
        bytes = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(base));
        created = true;
    }
    const std::vector<uint8_t> entry = EncodeJournalEntry(kind, payload);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    const off_t before = created ? 0 : ::lseek(m_fd, 0, SEEK_END);
    if (!WriteAll(m_fd, bytes.data(), bytes.size()) || !SyncFileData(m_fd)) {
        const int e = errno;
        // A part of the entry may be on the disk: cut it off, so that the
        // journal still reads to its last whole entry.
        if (before >= 0 && ::ftruncate(m_fd, before) == 0)
            SyncFileData(m_fd);
        return Fail(std::strerror(e));
    }
    if (created)
        SyncDirectory(FolderOf(m_path));
    return true;
}

bool CReceiveJournal::Fail(const std::string& why)
{
    if (!m_broken)
        m_failure = "The receive journal \"" + m_path + "\" cannot be written: " + why +
                    ".\nWhat arrives from now on is kept in memory only, until the document is saved.";
    m_broken = true;
    return false;
}

std::string CReceiveJournal::TakeFailure()
{
    std::string failure;
    failure.swap(m_failure);
    return failure;
}

void CReceiveJournal::End()
{
    if (m_fd >= 0) {
        RemoveOpenFile(m_fd, m_path);
        m_fd = -1;
        SyncDirectory(FolderOf(m_path));
    }
    Release();
    m_broken = false;
    m_failure.clear();
}

void CReceiveJournal::Close()
{
    Release();
    m_broken = false;
    m_failure.clear();
}

void CReceiveJournal::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
