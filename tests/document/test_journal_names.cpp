// Which journal a document writes and which it is offered back: a document
// named before its file exists journals beside that name, each front end
// names its untitled journals its own way and is offered only those, and an
// untitled journal of a process still running this program is never offered.

#include "document/ReceiveJournal.h"
#include "document/VeltraxDoc.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/DeliveryRig.h"
#include "support/JournalChecks.h"
#include "support/PrivateStateFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Messages from the SC, received and acknowledged.
void ReceiveMessages(DeliveryRig& r, int count)
{
    for (int i = 0; i < count; ++i) {
        ScObMessage m;
        m.body = "message " + std::to_string(i);
        r.sc.DeliverMessage(m);
    }
    ASSERT_TRUE(r.Connect());
    r.h.RunFor(30000);
    ASSERT_EQ(r.Doc().GetLogs().Count(kReceiveLog), static_cast<size_t>(count));
}

std::string UntitledJournal(const PrivateStateFolder& state, const std::string& stem, long pid)
{
    return state.Journals() + "/" + stem + "-" + std::to_string(pid) + ".crv.journal";
}

TEST(JournalNames, ADocumentNamedBeforeItsFileExistsJournalsBesideTheNameAndIsOfferedIt)
{
    PrivateStateFolder state;
    TempDir dir;
    const std::string path = dir / "new.crv";
    std::vector<uint8_t> before;
    {
        DeliveryRig r({}, kViewReceiveLog);
        ASSERT_TRUE(r.Doc().OnNewDocumentAt(path));
        EXPECT_TRUE(r.Ui().Messages().empty());
        ReceiveMessages(r, 2);
        EXPECT_EQ(r.Doc().GetJournal().GetPath(), path + ".journal");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.crv.journal"});
        EXPECT_FALSE(PathExists(state.Journals()));
        before = StoredBytes(r.Doc());
    }  // gone without a save, as if killed
    {
        // The file is still missing: its journal matches a document with no
        // file.
        CDocHarness h;
        ASSERT_TRUE(h.Doc().OnNewDocumentAt(path));
        EXPECT_EQ(h.Ui().CountMessages(RecoveryQuestion(2, 0, path)), 1);
        EXPECT_EQ(StoredBytes(h.Doc()), before);
        EXPECT_TRUE(h.Doc().IsModified());
        ASSERT_TRUE(h.Doc().DoFileSave());
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.crv"});
    }
    CDocHarness h;
    ASSERT_TRUE(h.Doc().OnOpenDocument(path));
    EXPECT_TRUE(h.Ui().Messages().empty());
    EXPECT_EQ(StoredBytes(h.Doc()), before);
}

TEST(JournalNames, EachProgramIsOfferedOnlyTheUntitledJournalsOfItsOwnName)
{
    PrivateStateFolder state;
    const long pid = static_cast<long>(::getpid());
    {
        DeliveryRig cli({}, kViewReceiveLog);
        cli.Doc().SetUntitledJournalName("cli-untitled");
        ReceiveMessages(cli, 1);
        EXPECT_EQ(cli.Doc().GetJournal().GetPath(), UntitledJournal(state, "cli-untitled", pid));
    }  // killed
    ASSERT_TRUE(PathExists(UntitledJournal(state, "cli-untitled", pid)));
    {
        // The desktop program's untitled start.
        CDocHarness desktop;
        desktop.Doc().OfferUntitledRecovery();
        EXPECT_TRUE(desktop.Ui().Messages().empty());
        EXPECT_EQ(desktop.Doc().GetLogs().Count(kReceiveLog), 0u);
    }
    CDocHarness cli;
    cli.Doc().SetUntitledJournalName("cli-untitled");
    cli.Doc().OfferUntitledRecovery();
    EXPECT_EQ(cli.Ui().CountMessages(RecoveryQuestion(1, 0)), 1);
    EXPECT_EQ(cli.Doc().GetLogs().Count(kReceiveLog), 1u);
    EXPECT_TRUE(PathExists(UntitledJournal(state, "cli-untitled", pid)));
    // Let go on purpose (the document is not kept): its journal goes too,
    // and nothing after is journaled.
    cli.Doc().DiscardUntitledJournal();
    EXPECT_FALSE(PathExists(UntitledJournal(state, "cli-untitled", pid)));
    cli.Doc().OnDeleteAll();
    ASSERT_EQ(cli.Doc().GetLogs().Count(kReceiveLog), 0u);
    EXPECT_FALSE(PathExists(UntitledJournal(state, "cli-untitled", pid)));
}

TEST(JournalNames, AnUntitledJournalOfAProcessRunningThisProgramIsNotOffered)
{
    PrivateStateFolder state;
    const long self = static_cast<long>(::getpid());
    {
        DeliveryRig r({}, kViewReceiveLog);
        ReceiveMessages(r, 1);
    }  // killed: the journal is free
    const std::string own = UntitledJournal(state, "untitled", self);
    ASSERT_TRUE(PathExists(own));
    // Offered, it is recovered and goes on under this process's name.
    auto offered = [&] {
        CDocHarness h;
        h.Doc().OfferUntitledRecovery();
        return h.Ui().CountMessages(RecoveryQuestion(1, 0)) == 1 && h.Doc().GetLogs().Count(kReceiveLog) == 1;
    };

    CChildProcess same(CChildProcess::Program::This);
    ASSERT_GT(same.Pid(), 0);
    const std::string ofSame = UntitledJournal(state, "untitled", same.Pid());
    ASSERT_EQ(std::rename(own.c_str(), ofSame.c_str()), 0);
    EXPECT_FALSE(offered());
    // Ended, that process holds it no more.
    same.Stop();
    EXPECT_TRUE(offered());
    EXPECT_TRUE(PathExists(own));

    // The id of a process of another program now: a journal left before a
    // reboot.
    CChildProcess other(CChildProcess::Program::Other);
    ASSERT_GT(other.Pid(), 0);
    ASSERT_EQ(std::rename(own.c_str(), UntitledJournal(state, "untitled", other.Pid()).c_str()), 0);
    EXPECT_TRUE(offered());
    EXPECT_TRUE(PathExists(own));
}

} // namespace
