// The document's receive journal: what is noted before the SC hears that it
// was taken, and the recovery of a journal left by a program that did not
// close normally.

#include "document/VeltraxDoc.h"

#include "document/JournalReplay.h"
#include "document/LogTime.h"
#include "packets/ControlPackets.h"
#include "packets/Formatters.h"
#include "packets/PacketTypeTable.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The process id an untitled journal's file name carries (STEM-PID.crv.journal
// for this program's stem); 0 when the name is not one of them.
long UntitledJournalPid(const std::string& name, const std::string& stem)
{
    const std::string prefix = stem + "-", suffix = ".crv.journal";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stol(digits);
}

// The newest journal an untitled document of this program (its journals'
// stem) left in folder; empty when there is none. One still in use is never
// offered: its lock is held, or its process runs this program still (the
// lock alone is not enough: a journal is made before it is locked, and a
// program that let its document go keeps running). A process id of this
// process is left to the lock, as is one that is free or another program's
// now (after a reboot).
std::string NewestAbandonedUntitled(const std::string& folder, const std::string& stem)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    std::string newest;
    int64_t newestTime = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        const long pid = UntitledJournalPid(name, stem);
        if (pid <= 0 || (pid != self && IsProcessOfThisProgram(pid)))
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !CReceiveJournal::IsAbandoned(path))
            continue;
        const int64_t t = ModifiedTimeNs(path);
        if (newest.empty() || t > newestTime) {
            newest = path;
            newestTime = t;
        }
    }
    ::closedir(dir);
    return newest;
}

} // namespace

void CVeltraxDoc::ReportJournalTrouble()
{
    // A notice, never a modal box: a box would hold up the acknowledgments
    // of everything else the SC sends meanwhile. The status bar tells it for
    // as long as it lasts.
    std::string text = m_journal.TakeFailure();
    if (text.empty())
        text = m_journal.TakeRecovery();
    if (text.empty())
        return;
    LogText(text + "\r\n");
    m_ui.ShowNotice(text);
    m_ui.UpdateAllViews(kHintDisplayOptions);
}

void CVeltraxDoc::LeaveJournal()
{
    m_receipts.NoteAcked(m_journal);
    m_receipts.Clear();
    // A document let go unsaved (its save failed) keeps its journal for the
    // next start; a saved one has nothing in it that the file lacks.
    if (m_modified)
        m_journal.Close();
    else
        m_journal.End();
}

void CVeltraxDoc::DiscardUntitledJournal()
{
    if (!m_pathName.empty())
        return;
    m_journal.End();
    m_journal.SetUntitledJournal(false);
}

void CVeltraxDoc::OfferJournalRecovery()
{
    m_journal.SetDocument(m_pathName);
    const std::string path = CReceiveJournal::PathFor(m_pathName);
    if (m_pathName.empty() || !FileExists(path) || !CReceiveJournal::IsAbandoned(path))
        return;
    RecoverJournal(path);
}

void CVeltraxDoc::OfferUntitledRecovery()
{
    if (!m_pathName.empty())
        return;
    m_journal.SetDocument(m_pathName);
    const std::string path = NewestAbandonedUntitled(CReceiveJournal::StateFolder(), m_journal.GetUntitledName());
    if (!path.empty())
        RecoverJournal(path);
}

void CVeltraxDoc::RecoverJournal(const std::string& path)
{
    // Killed between making the file and its first write: nothing in it.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        ::unlink(path.c_str());
        return;
    }
    CJournalContents journal;
    std::vector<uint8_t> bytes;
    std::string error;
    auto keepAside = [&](const std::string& why) {
        std::string asideError;
        const std::string aside = CReceiveJournal::SetAside(path, m_ui.WallTime(), asideError);
        std::string text = "The receive journal \"" + path + "\" " + why;
        text += aside.empty() ? ", and it cannot be moved aside: " + asideError + "."
                              : ". It was kept as \"" + aside + "\".";
        m_ui.ShowMessage(text, MsgIcon::Exclamation, MsgButtons::Ok);
    };
    if (!ReadJournalFile(path, journal, error, &bytes)) {
        keepAside("cannot be read (" + error + ")");
        return;
    }
    // Written against another state of the file: the save after it may
    // already hold its changes. Or against another file of the same size
    // and time: a copy, which has changes of its own.
    const CJournalBase current = JournalBaseOf(m_pathName);
    if (!journal.base.SameFile(current)) {
        CJournalBase sizeAndTime = journal.base;
        sizeAndTime.version = 1;
        keepAside(sizeAndTime.SameFile(current) ? "was written for another copy of the document"
                                                : "was written for an earlier version of the document");
        return;
    }
    const CJournalCounts counts = CountJournal(journal);
    const size_t damaged = journal.damaged.size();
    const std::string damage = StrPrintf("%zu damaged entr%s, which cannot be recovered:\n", damaged,
                                         damaged == 1 ? "y" : "ies") +
                               DescribeJournalDamage(journal);
    if (counts.changes == 0) {
        // Only the IB Queue, which is read from the SC at each connection.
        if (damaged == 0)
            ::unlink(path.c_str());
        else
            keepAside("holds nothing that can be recovered and " + damage);
        return;
    }
    std::string question =
        m_pathName.empty()
            ? StrPrintf("Corvane did not close normally. %zu packets received and %zu submissions made "
                        "after the document was last saved can be recovered. Recover them?",
                        counts.packetsReceived, counts.submissions)
            : StrPrintf("Corvane did not close normally. %zu packets received and %zu submissions made "
                        "after the document \"%s\" was last saved can be recovered. Recover them?",
                        counts.packetsReceived, counts.submissions, m_pathName.c_str());
    // Damage is told with the question, before the user chooses.
    if (damaged != 0)
        question += "\n\nThe receive journal \"" + path + "\" also holds " + damage +
                    "\nWhatever you answer, the journal is kept as it is under a new name beside it.";
    if (m_ui.ShowMessage(question, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Ok) {
        std::string asideError;
        if (CReceiveJournal::SetAside(path, m_ui.WallTime(), asideError).empty())
            m_ui.ShowMessage("The receive journal \"" + path + "\" cannot be moved aside: " + asideError + ".",
                             MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    CDocumentFileData data;
    LendFileData(data);
    ReplayJournal(journal, data);
    TakeFileData(data);
    m_selection = nullptr;
    SetModifiedFlag();
    m_ui.UpdateAllViews(kHintListContents);
    // A packet kept whose acknowledgment never went out is still the SC's
    // too: its next copy is recognised and not filed again.
    m_receipts.Await(UnacknowledgedPackets(journal));
    // The recovered changes stay protected until the next save: in the same
    // journal when it was whole, otherwise in a new one made of its intact
    // entries, the damaged one kept aside as it is.
    if (damaged == 0) {
        m_journal.Continue(path, journal.validLength);
    } else {
        CJournalBase base = current;
        base.started = journal.base.started;
        std::string aside;
        m_journal.Rewrite(path, base, bytes, journal.entries, m_ui.WallTime(), aside);
    }
    ReportJournalTrouble();
}
