#pragma once
// CReceiveJournal: the writing side of the receive journal (layout in
// JournalFormat.h). The document notes each change of its Receive Log and
// Send Log here before the SC hears that it was taken; every note is one
// write and one fdatasync, so what the SC was told we have is on the disk
// even when the program is killed the moment after.
//
// The journal of a document saved at NAME.crv is NAME.crv.journal; that of
// an untitled document is untitled-PID.crv.journal in the state folder
// ($XDG_STATE_HOME/corvane, by default ~/.local/state/corvane), PID being
// this program's. The file is made with the first note after the document
// was opened or saved, and held locked while it is written, so that another
// program can tell a journal whose writer is gone from one still in use. A
// successful save ends it (the file is removed); a document let go unsaved
// keeps it for the next start.
//
// When a write fails (a full disk), the journal stops: the entries after a
// gap could not be replayed in order. Receiving goes on; the failure is
// handed out once (TakeFailure) for the user to be told, and the next save
// ends the broken journal so that the one after it starts whole.

#include "document/JournalFormat.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CPkt;

class CReceiveJournal {
public:
    // The wall clock that dates a new journal and names an old one set aside
    // (the document gives the seam's).
    using WallClock = std::function<std::time_t()>;

    explicit CReceiveJournal(WallClock wallClock) : m_wallClock(std::move(wallClock)) {}
    ~CReceiveJournal();

    CReceiveJournal(const CReceiveJournal&) = delete;
    CReceiveJournal& operator=(const CReceiveJournal&) = delete;

    // The journal of the document saved at docPath (empty: untitled).
    static std::string PathFor(const std::string& docPath);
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

    // The notes; false when the entry is not on the disk.
    bool NoteReceived(const CPkt& packet, uint32_t time);
    bool NoteSubmitted(const CPkt& packet, const CSendLog& record, uint8_t nextMhaRefNum);
    bool NoteSendRecord(size_t index, const CSendLog& record);
    bool NoteErased(int list, size_t index);
    bool NoteCleared(int list);
    bool NoteIbQueueCleared();

    // The document was saved: the journal's file is removed (only the one
    // this writer made or took over) and the next note starts a new one.
    void End();
    // The document is let go without a save: the file stays.
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    // The file the notes go to (or will go to).
    const std::string& GetPath() const { return m_path; }
    // The first failure not yet handed out, as a sentence; empty when none.
    std::string TakeFailure();

private:
    bool Append(JournalKind kind, const std::vector<uint8_t>& payload);
    bool Fail(const std::string& why);
    void Release();

    WallClock m_wallClock;
    std::string m_docPath;
    std::string m_path;
    int m_fd = -1;
    bool m_broken = false;
    bool m_untitledJournal = true;
    std::string m_failure;  // not yet handed out
};
