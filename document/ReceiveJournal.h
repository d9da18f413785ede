#pragma once
// CReceiveJournal: the writing side of the receive journal (layout in
// JournalFormat.h). The document notes each change of its Receive Log and
// Send Log here before the SC hears that it was taken; every note is one
// write and one fdatasync, so what the SC was told we have is on the disk
// even when the program is killed the moment after.
//
// The journal of a document saved at NAME.crv is NAME.crv.journal, whether
// the file exists yet or not; that of an untitled document is
// STEM-PID.crv.journal in the state folder ($XDG_STATE_HOME/corvane, by
// default ~/.local/state/corvane), PID being this program's and STEM the
// front end's (SetUntitledName), so that each program finds its own. The
// file is made with the first note after the document was opened or saved,
// and held locked while it is written, so that another program can tell a
// journal whose writer is gone from one still in use. A successful save
// ends it (the file is removed); a document let go unsaved keeps it for the
// next start.
//
// A save that leaves the oldest entries out (the file holds at most 65,535
// of each list) starts the journal again with them (NoteLeftOut), so that a
// document whose entries are not all in its file keeps them here.
//
// A received packet is noted in two steps, so that all the packets of one
// chunk reach the disk with one sync: StageReceived for each, then Commit,
// after which their acknowledgments may go out; NoteAcked then says that they
// did (written, not synced: it survives a kill, and only a power loss right
// after it can take it away again).
//
// When the disk does not take an entry (a full disk, a folder that cannot be
// written), the journal never leaves a gap: the changes not yet written wait
// in memory, in order, and go out with the next write that succeeds. Received
// packets are the exception: a commit that fails withdraws them, since their
// acknowledgments are withheld and the SC sends them again. The failure is
// handed out once (TakeFailure) for the user to be told, IsFailing tells it
// while it lasts, and TakeRecovery once when the disk takes entries again.

#include "document/JournalFormat.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CPkt;
struct CDocumentFileData;

class CReceiveJournal {
public:
    // The wall clock that dates a new journal and names an old one set aside
    // (the document gives the seam's).
    using WallClock = std::function<std::time_t()>;

    explicit CReceiveJournal(WallClock wallClock) : m_wallClock(std::move(wallClock)) {}
    ~CReceiveJournal();

    CReceiveJournal(const CReceiveJournal&) = delete;
    CReceiveJournal& operator=(const CReceiveJournal&) = delete;

    // The untitled journals' stem unless the front end names another: the
    // desktop program's untitled-PID.crv.journal.
    static constexpr const char* kDefaultUntitledName = "untitled";

    // The journal of the document saved at docPath (empty: untitled, named
    // after untitledName and this process).
    static std::string PathFor(const std::string& docPath, const std::string& untitledName = kDefaultUntitledName);
    // $XDG_STATE_HOME/corvane, or ~/.local/state/corvane.
    static std::string StateFolder();
    // True when path is a journal that no running program holds.
    static bool IsAbandoned(const std::string& path);
    // Moves the journal at path out of the way, to path + "." + the local
    // time of now ("NAME.crv.journal.20240307-090503", "-2" and on when that
    // is taken). Returns the new name, or empty with error set.
    static std::string SetAside(const std::string& path, std::time_t now, std::string& error);

    // From the next note on, the changes are those of the document saved at
    // docPath (empty: untitled). A journal still open is closed and kept.
    void SetDocument(const std::string& docPath);
    // Off: an untitled document keeps no journal (a simulated run's, which
    // is never kept); one saved under a name still does. On by default.
    void SetUntitledJournal(bool on) { m_untitledJournal = on; }
    // The stem of this program's untitled journals (before the first note).
    void SetUntitledName(const std::string& name);
    const std::string& GetUntitledName() const { return m_untitledName; }
    // Goes on writing the journal at path, whose first validLength bytes are
    // whole entries (anything after them is cut off). It is renamed to the
    // journal of the current document first when its name differs. False
    // (and the failure kept for TakeFailure) when that cannot be done.
    bool Continue(const std::string& path, uint64_t validLength);
    // Starts the current document's journal anew from the damaged one at
    // path, never cutting it: base and the intact entries (their bytes taken
    // from file, the bytes read from path) are written whole under a
    // temporary name and put on the disk; then the damaged journal is set
    // aside (SetAside at now; its new name in aside) and the new one renamed
    // into place and continued. False (and the failure kept for
    // TakeFailure) when that cannot be done; the damaged journal is then
    // where it was unless aside names it.
    bool Rewrite(const std::string& path, const CJournalBase& base, const std::vector<uint8_t>& file,
                 const std::vector<CJournalEntry>& entries, std::time_t now, std::string& aside);

    // A received packet, to be on the disk with the next Commit. Returns the
    // entry's CRC, by which NoteAcked names it.
    uint32_t StageReceived(const CPkt& packet, uint32_t time);
    // Writes and syncs what waits: true when everything noted so far is on
    // the disk. On false the packets staged since the last commit are
    // withdrawn; every other change still waits.
    bool Commit();
    // The acknowledgments of these staged packets went out (written without
    // a sync of its own).
    void NoteAcked(const std::vector<uint32_t>& entryCrcs);

    // The notes; false when the entry is not on the disk (it waits, in
    // order, for the next write that succeeds).
    bool NoteReceived(const CPkt& packet, uint32_t time);
    bool NoteSubmitted(const CPkt& packet, const CSendLog& record, uint8_t nextMhaRefNum);
    // The record at row of the Send Log, which holds count records, as it
    // is now (the entry names it by its place from the newest).
    bool NoteSendRecord(size_t row, size_t count, const CSendLog& record);
    // The entry at row of list, which held count entries before the erase.
    bool NoteErased(int list, size_t row, size_t count);
    bool NoteCleared(int list);
    bool NoteIbQueueCleared();
    // The message counter was set to value.
    bool NoteMhaRefNum(uint8_t value);
    bool NotePortSettings(const CPortSettings& settings);

    // The document was just saved at docPath without the oldest entries of
    // its lists, which the file could not hold: the first receiveCount of
    // data's Receive Log and sendCount of its Send Log, each with its record.
    // The journal begins again, based on the file just written, with those
    // entries (one write, one sync for all of them), and replaces the
    // journal so far in one step: they are never in memory alone. False
    // (the failure kept for TakeFailure) when it could not be written.
    bool NoteLeftOut(const std::string& docPath, const CDocumentFileData& data, size_t receiveCount,
                     size_t sendCount);

    // The document was saved: the journal's file is removed (only the one
    // this writer made or took over) and the next note starts a new one.
    void End();
    // The document is let go without a save: the file stays.
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    // The last write or sync failed; nothing was written since.
    bool IsFailing() const { return m_failing; }
    // The file the notes go to (or will go to).
    const std::string& GetPath() const { return m_path; }
    // The first failure not yet handed out, as a sentence; empty when none.
    std::string TakeFailure();
    // The journal takes entries again after a failure, as a sentence, once;
    // empty otherwise.
    std::string TakeRecovery();

private:
    // An entry not yet written; its bytes are the next size bytes of
    // m_unwrittenBytes, where the entries wait one after the other.
    struct CUnwritten {
        size_t size = 0;
        bool withdrawable = false;  // a staged Received entry
    };

    bool Keeps() const { return !m_docPath.empty() || m_untitledJournal; }
    bool Append(JournalKind kind, const std::vector<uint8_t>& payload);
    // The staged Received entries are let go; the other changes still wait.
    void WithdrawStaged();
    // Keeps only the staged packets (true) or only the other entries.
    void KeepUnwritten(bool staged);
    void ForgetUnwritten();
    // Writes what waits at the end of the file; with sync, to the disk.
    bool Write(bool sync);
    bool OpenForWriting(std::string& why);
    bool Fail(const std::string& why);
    void Succeeded();
    // A new file at m_path made of bytes, in place of the one there.
    bool Replace(const std::vector<uint8_t>& bytes);
    void Release();

    WallClock m_wallClock;
    std::string m_docPath;
    std::string m_path;
    int m_fd = -1;
    // Bytes of whole entries in the file; the Begin entry is among them.
    uint64_t m_end = 0;
    bool m_begun = false;
    std::vector<uint8_t> m_begin;  // the Begin entry of the file made
    std::vector<CUnwritten> m_unwritten;
    std::vector<uint8_t> m_unwrittenBytes;
    std::vector<uint8_t> m_writeBuffer;  // the Begin entry and what waits, reused
    bool m_failing = false;
    bool m_untitledJournal = true;
    std::string m_untitledName = kDefaultUntitledName;
    std::string m_failure;   // not yet handed out
    std::string m_recovery;  // not yet handed out
};
