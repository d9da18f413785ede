#include "document/ReceiveJournal.h"

#include "document/DocumentFile.h"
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

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".", so the result can be opened as a
// folder in each case.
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
    // Parents come first, since a folder can only be made inside one that exists; the recursion
    // stops at "/", "." or a folder already there.
    if (!MakeFolders(FolderOf(dir)))
        return false;
    // EEXIST counts as success: another program may have made the folder since the stat above.
    return MakeFolder(dir) || errno == EEXIST;
}

// A row of a list of count entries as the journal names it: counted from the
// newest (0), which stays the same entry when the oldest are left out.
uint32_t RowFromNewest(size_t row, size_t count)
{
    return row < count && count - 1 - row < UINT32_MAX ? static_cast<uint32_t>(count - 1 - row) : UINT32_MAX;
}


} // namespace

CReceiveJournal::~CReceiveJournal() { Release(); }

std::string CReceiveJournal::StateFolder() { return ::StateFolder(); }

std::string CReceiveJournal::PathFor(const std::string& docPath, const std::string& untitledName)
{
    if (!docPath.empty())
        return docPath + ".journal";
    return StateFolder() + "/" + untitledName + StrPrintf("-%ld.crv.journal", static_cast<long>(::getpid()));
}

bool CReceiveJournal::IsAbandoned(const std::string& path)
{
    // Something else at its name (a folder, a FIFO) is no journal anybody holds.
    std::string why;
    bool notRegular = false;
    const int fd = OpenRegularFile(path, O_RDONLY, 0, why, &notRegular);
    if (fd < 0)
        return notRegular;
    const bool free = LockFileExclusive(fd);
    ::close(fd);
    return free;
}

std::string CReceiveJournal::SetAside(const std::string& path, std::time_t now, std::string& error)
{
    std::tm local{};
    // The stamp stays "0" when the local time cannot be worked out, so a name can still be formed.
    char stamp[32] = "0";
    if (LocalTimeOf(now, local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + "." + stamp;
    // Tries the plain stamp, then "-2" up to "-999". The check is repeated after the loop because
    // rename would silently replace an existing file.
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
    m_path = PathFor(docPath, m_untitledName);
}

void CReceiveJournal::SetUntitledName(const std::string& name)
{
    m_untitledName = name;
    if (m_fd < 0)
        m_path = PathFor(m_docPath, m_untitledName);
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
    std::string why;
    const int fd = OpenRegularFile(m_path, O_WRONLY | O_APPEND, 0, why);
    if (fd < 0)
        return Fail(why);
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
    m_end = validLength;
    m_begun = true;
    return true;
}

uint32_t CReceiveJournal::StageReceived(const CPkt& packet, uint32_t time)
{
    const size_t before = m_unwrittenBytes.size();
    const uint32_t crc = AppendJournalReceived(m_unwrittenBytes, time, packet.GetData(0), packet.GetLength());
    if (Keeps())
        m_unwritten.push_back(CUnwritten{m_unwrittenBytes.size() - before, true});
    else
        m_unwrittenBytes.resize(before);
    return crc;
}

bool CReceiveJournal::Commit()
{
    if (!Keeps())
        return true;
    // Nothing accepted since the last commit: nothing to make sure of.
    if (m_unwritten.empty())
        return true;
    return Write(true);
}

void CReceiveJournal::NoteAcked(const std::vector<uint32_t>& entryCrcs)
{
    if (entryCrcs.empty() || !Keeps())
        return;
    const size_t before = m_unwrittenBytes.size();
    AppendJournalAcked(m_unwrittenBytes, entryCrcs);
    m_unwritten.push_back(CUnwritten{m_unwrittenBytes.size() - before, false});
    Write(false);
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
    m_end = static_cast<uint64_t>(::lseek(fd, 0, SEEK_END));
    m_begun = true;
    return true;
}

bool CReceiveJournal::NoteReceived(const CPkt& packet, uint32_t time)
{
    StageReceived(packet, time);
    return Commit();
}

bool CReceiveJournal::NoteSubmitted(const CPkt& packet, const CSendLog& record, uint8_t nextMhaRefNum)
{
    return Append(JournalKind::Submitted,
                  EncodeJournalSubmitted(packet.GetData(0), packet.GetLength(), record, nextMhaRefNum));
}

bool CReceiveJournal::NoteSendRecord(size_t row, size_t count, const CSendLog& record)
{
    return Append(JournalKind::SendRecordFromEnd, EncodeJournalSendRecord(RowFromNewest(row, count), record));
}

bool CReceiveJournal::NoteErased(int list, size_t row, size_t count)
{
    return Append(JournalKind::ErasedFromEnd,
                  EncodeJournalErased(static_cast<uint8_t>(list), RowFromNewest(row, count)));
}

bool CReceiveJournal::NoteCleared(int list)
{
    return Append(JournalKind::Cleared, EncodeJournalCleared(static_cast<uint8_t>(list)));
}

bool CReceiveJournal::NoteIbQueueCleared() { return Append(JournalKind::IbQueueCleared, {}); }

bool CReceiveJournal::NoteMhaRefNum(uint8_t value)
{
    return Append(JournalKind::MhaRefNum, EncodeJournalMhaRefNum(value));
}

bool CReceiveJournal::NotePortSettings(const CPortSettings& settings)
{
    return Append(JournalKind::PortSettings, EncodeJournalPortSettings(settings));
}

bool CReceiveJournal::NoteLeftOut(const std::string& docPath, const CDocumentFileData& data, size_t receiveCount,
                                  size_t sendCount)
{
    const std::string oldPath = m_path;
    const bool ownsOld = m_fd >= 0;
    m_docPath = docPath;
    m_path = PathFor(docPath);
    // A new journal, whatever became of the one so far: the file just saved
    // holds everything that waited, but for the packets staged and not yet
    // committed (not filed yet), which go to the new one.
    KeepUnwritten(true);
    m_failing = false;
    m_failure.clear();
    m_recovery.clear();

    const std::time_t now = m_wallClock();
    CJournalBase base = JournalBaseOf(docPath);
    base.started = RecordTimeOf(now);
    std::vector<uint8_t> bytes = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(base));
    auto add = [&bytes](JournalKind kind, const std::vector<uint8_t>& payload) {
        const std::vector<uint8_t> entry = EncodeJournalEntry(kind, payload);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    };
    // A hole (an empty packet) holds nothing to keep, and a packet is never
    // longer than its 16-bit length field.
    auto keeps = [](const CPkt* p) { return p && p->GetLength() >= 5 && p->GetLength() <= 0xFFFF; };
    for (size_t i = 0; i < receiveCount && i < data.receiveLog.size(); ++i) {
        const CPkt* p = data.receiveLog[i].get();
        if (!keeps(p))
            continue;
        const uint32_t time = i < data.rcvLogRecords.size() ? data.rcvLogRecords[i].m_time : 0;
        add(JournalKind::OlderReceived, EncodeJournalReceived(time, p->GetData(0), p->GetLength()));
    }
    for (size_t i = 0; i < sendCount && i < data.sendLog.size(); ++i) {
        const CPkt* p = data.sendLog[i].get();
        if (!keeps(p))
            continue;
        // A packet without its record is taken as accepted, as a load does.
        CSendLog record(255, 0);
        record.m_accepted = true;
        if (i < data.sendLogRecords.size())
            record = data.sendLogRecords[i];
        add(JournalKind::OlderSubmitted, EncodeJournalOlderSubmitted(p->GetData(0), p->GetLength(), record));
    }

    // A journal at the name that this writer does not hold was not taken
    // up: it is kept aside, not overwritten.
    if (!(ownsOld && oldPath == m_path) && PathExists(m_path)) {
        std::string error;
        if (SetAside(m_path, now, error).empty()) {
            Release();
            return Fail("an older journal is in the way (" + error + ")");
        }
    }
    // Closed before it is replaced: Windows renames no file held open.
    Release();
    if (!Replace(bytes))
        return false;
    if (ownsOld && oldPath != m_path) {
        ::unlink(oldPath.c_str());
        SyncDirectory(FolderOf(oldPath));
    }
    return true;
}

bool CReceiveJournal::Replace(const std::vector<uint8_t>& bytes)
{
    // Written whole beside it first, so that the name holds the old journal
    // or the new one, never a part.
    const std::string temp = m_path + ".new";
    if (!MakeFolders(FolderOf(m_path)))
        return Fail(std::strerror(errno));
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | FileOpenFlags(), 0600);
    if (fd < 0)
        return Fail(std::strerror(errno));
    if (!WriteAll(fd, bytes.data(), bytes.size()) || !SyncFileData(fd)) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(std::strerror(e));
    }
    ::close(fd);
    std::string error;
    if (!MoveFileOver(temp, m_path, error)) {
        ::unlink(temp.c_str());
        return Fail(error);
    }
    SyncDirectory(FolderOf(m_path));
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | FileOpenFlags());
    if (m_fd < 0)
        return Fail(std::strerror(errno));
    LockFileExclusive(m_fd);
    m_end = bytes.size();
    m_begun = true;
    return true;
}

bool CReceiveJournal::Append(JournalKind kind, const std::vector<uint8_t>& payload)
{
    if (!Keeps())
        return true;
    const size_t before = m_unwrittenBytes.size();
    AppendJournalEntry(m_unwrittenBytes, kind, payload.data(), payload.size());
    m_unwritten.push_back(CUnwritten{m_unwrittenBytes.size() - before, false});
    return Write(true);
}

bool CReceiveJournal::OpenForWriting(std::string& why)
{
    if (m_path.empty())
        m_path = PathFor(m_docPath);
    // A journal left at this name was not taken up: it is kept aside, not
    // overwritten.
    const std::time_t now = m_wallClock();
    std::string error;
    if (PathExists(m_path) && SetAside(m_path, now, error).empty()) {
        why = "an older journal is in the way (" + error + ")";
        return false;
    }
    if (!MakeFolders(FolderOf(m_path))) {
        why = std::strerror(errno);
        return false;
    }
    m_fd = OpenRegularFile(m_path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0600, why);
    if (m_fd < 0)
        return false;
    LockFileExclusive(m_fd);
    CJournalBase base = JournalBaseOf(m_docPath);
    base.started = RecordTimeOf(now);
    m_begin = EncodeJournalEntry(JournalKind::Begin, EncodeJournalBegin(base));
    m_end = 0;
    m_begun = false;
    SyncDirectory(FolderOf(m_path));
    return true;
}

bool CReceiveJournal::Write(bool sync)
{
    std::string why;
    if (m_fd < 0 && !OpenForWriting(why)) {
        // Nothing of this try is on the disk: the staged packets go back.
        WithdrawStaged();
        return Fail(why);
    }
    // A new file's Begin entry goes first, in the same write.
    const std::vector<uint8_t>* out = &m_unwrittenBytes;
    if (!m_begun) {
        m_writeBuffer.assign(m_begin.begin(), m_begin.end());
        m_writeBuffer.insert(m_writeBuffer.end(), m_unwrittenBytes.begin(), m_unwrittenBytes.end());
        out = &m_writeBuffer;
    }
    const std::vector<uint8_t>& bytes = *out;
    const uint64_t before = m_end;
    if (!bytes.empty() && !WriteAll(m_fd, bytes.data(), bytes.size()))
        why = std::strerror(errno);
    else if (sync && !SyncFileData(m_fd))
        why = std::strerror(errno);
    if (!why.empty()) {
        // A part of it may be in the file: cut it off, so that the journal
        // still reads to its last whole entry, and let the staged packets
        // go (their acknowledgments are withheld).
        if (::ftruncate(m_fd, static_cast<off_t>(before)) == 0)
            SyncFileData(m_fd);
        WithdrawStaged();
        return Fail(why);
    }
    m_end += bytes.size();
    m_begun = true;
    ForgetUnwritten();
    if (sync)
        Succeeded();
    return true;
}

void CReceiveJournal::WithdrawStaged()
{
    KeepUnwritten(false);
}

void CReceiveJournal::KeepUnwritten(bool staged)
{
    size_t from = 0, to = 0;
    std::vector<CUnwritten> kept;
    for (const CUnwritten& e : m_unwritten) {
        if (e.withdrawable == staged) {
            if (to != from)
                std::memmove(m_unwrittenBytes.data() + to, m_unwrittenBytes.data() + from, e.size);
            to += e.size;
            kept.push_back(e);
        }
        from += e.size;
    }
    m_unwrittenBytes.resize(to);
    m_unwritten.swap(kept);
}

void CReceiveJournal::ForgetUnwritten()
{
    // The buffers keep their room for the next entries.
    m_unwritten.clear();
    m_unwrittenBytes.clear();
}

bool CReceiveJournal::Fail(const std::string& why)
{
    if (!m_failing) {
        m_failure = "The receive journal \"" + m_path + "\" cannot be written: " + why +
                    ".\nNothing more is acknowledged to the SC until it can be written again or the "
                    "document is saved: the SC keeps what it sends and sends it again.";
        m_recovery.clear();
    }
    m_failing = true;
    return false;
}

void CReceiveJournal::Succeeded()
{
    if (!m_failing)
        return;
    m_failing = false;
    m_failure.clear();
    m_recovery = "\"" + m_path + "\" can be written again: acknowledging goes on.";
}

std::string CReceiveJournal::TakeFailure()
{
    std::string failure;
    failure.swap(m_failure);
    return failure;
}

std::string CReceiveJournal::TakeRecovery()
{
    std::string recovery;
    recovery.swap(m_recovery);
    return recovery;
}

void CReceiveJournal::End()
{
    if (m_fd >= 0) {
        RemoveOpenFile(m_fd, m_path);
        m_fd = -1;
        SyncDirectory(FolderOf(m_path));
    }
    Release();
    // The document file holds everything now, but for the packets staged
    // and not yet committed (not filed yet): they start the next journal.
    KeepUnwritten(true);
    m_failing = false;
    m_failure.clear();
    m_recovery.clear();
}

void CReceiveJournal::Close()
{
    // A last try for what waits; the document is let go either way.
    if (!m_unwritten.empty() && Keeps())
        Write(true);
    Release();
    ForgetUnwritten();
    m_failing = false;
    m_failure.clear();
    m_recovery.clear();
}

void CReceiveJournal::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_end = 0;
    m_begun = false;
}
