// The document's answers for the menus and the toolbar: each state of the
// document and what it answers for every command.

#include "document/VeltraxDoc.h"

#include "support/DocHarness.h"
#include "support/DocTestAccess.h"
#include "support/Frames.h"
#include "support/PacketFromBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Each table row puts a fresh document into one state, and the single test compares what the
// document answers with what the row expects. A row's arrange step runs first on the harness; its
// expect step then edits a default CDocCommandStates, so a row spells out just what differs from
// an empty, closed document. The answers are fetched as one struct and compared whole, then the
// toggle text and the shown view are checked again through their own getters. When the comparison
// fails, GoogleTest finds this printer by argument-dependent lookup, so it stays in the global
// namespace beside the type.
void PrintTo(const CDocCommandStates& s, std::ostream* os)
{
    *os << "{toggle \"" << s.portToggleText << "\" settings " << s.canChangePortSettings << " connection "
        << s.canUseConnection << " delete " << s.canDeleteSelection << " deleteAll " << s.canDeleteAll
        << " display " << s.canToggleDisplay << " allContent " << s.isDisplayingAllContent << " hex "
        << s.isDisplayingHex << " exportList " << s.canExportList << " openLog " << s.canOpenLogFile
        << " closeLog " << s.canCloseLogFile << " view " << s.shownView << "}";
}

namespace {

struct StateCase {
    const char* name;
    // Brings the document (on its harness, with a scratch folder) into the state.
    std::function<void(CDocHarness& h, const TempDir& dir)> arrange;
    // The answers, from those of an empty document with its port closed.
    std::function<void(CDocCommandStates& s)> expect;
};

// The log owns the packet; the returned pointer is for selecting it and holds while the entry
// stays in the list.
const CPkt* Received(CDocHarness& h, uint8_t tag)
{
    h.Doc().SeedReceiveLog(Packet(UserCommandFrame(0, tag)), CRcvLog(0));
    return h.Doc().GetLogs().List(kReceiveLog).back().get();
}

// The reference goes straight into the lists through the test access, so no connection has to
// deliver it.
const CPkt* IbEntry(CDocHarness& h, uint8_t ref)
{
    CDocTestAccess::Logs(h.Doc()).AppendIbRef(Packet(IbReportRefFrame(0, ref)));
    return h.Doc().GetLogs().List(kIbQueue).back().get();
}

void Select(CDocHarness& h, const CPkt* packet)
{
    h.Doc().SetSelection(packet);
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper alone: the calling
// lambda runs on.
void Open(CDocHarness& h)
{
    ASSERT_TRUE(h.OpenPortOnly());
}

// Meant to be applied before a row's own edits, which may take an answer back.
void Connected(CDocCommandStates& s)
{
    s.portToggleText = "&Port Close";
    s.canChangePortSettings = false;
    s.canUseConnection = true;
}

void InTerminal(CDocCommandStates& s)
{
    s.canExportList = false;
    s.shownView = kViewTerminal;
}

const StateCase kCases[] = {
    {"empty and closed", [](CDocHarness&, const TempDir&) {}, [](CDocCommandStates&) {}},
    {"open in the Receive Log", [](CDocHarness& h, const TempDir&) { Open(h); }, Connected},
    {"open in Terminal mode",
     [](CDocHarness& h, const TempDir&) {
         h.Ui().SetViewMode(kViewTerminal);
         Open(h);
     },
     [](CDocCommandStates& s) {
         Connected(s);
         // Connected has just set this to true; in Terminal mode the open port does not offer the
         // connection commands.
         s.canUseConnection = false;
         InTerminal(s);
     }},
    {"closed in Terminal mode", [](CDocHarness& h, const TempDir&) { h.Ui().SetViewMode(kViewTerminal); },
     InTerminal},
    {"waiting for its lost device",
     [](CDocHarness& h, const TempDir&) {
         // Reconnecting has to be on before the unplugging, and the pump lets the document notice
         // the loss. While it waits, the toggle still reads Close, but every other answer is that
         // of a closed port.
         h.Line().SetReconnectsWhenBack(true);
         Open(h);
         h.Line().Unplug();
         h.Pump();
         ASSERT_TRUE(h.Doc().IsWaitingForDevice());
     },
     [](CDocCommandStates& s) { s.portToggleText = "&Port Close"; }},
    {"Receive Log entries, none selected", [](CDocHarness& h, const TempDir&) { Received(h, 1); },
     [](CDocCommandStates& s) { s.canDeleteAll = true; }},
    {"a Receive Log entry selected", [](CDocHarness& h, const TempDir&) { Select(h, Received(h, 1)); },
     [](CDocCommandStates& s) {
         s.canDeleteSelection = true;
         s.canDeleteAll = true;
         s.canToggleDisplay = true;
     }},
    {"the Send Log shown, empty, a packet selected",
     [](CDocHarness& h, const TempDir&) {
         // The selection outlives the change of view, so Delete stays available although the shown
         // Send Log is empty; Delete All looks at the shown list and is refused.
         Select(h, Received(h, 1));
         h.Ui().SetViewMode(kViewSendLog);
     },
     [](CDocCommandStates& s) {
         s.canDeleteSelection = true;
         s.canToggleDisplay = true;
         s.shownView = kViewSendLog;
     }},
    {"an IB Queue entry with a reference selected",
     [](CDocHarness& h, const TempDir&) {
         Open(h);
         h.Ui().SetViewMode(kViewIbQueue);
         Select(h, IbEntry(h, 42));
     },
     [](CDocCommandStates& s) {
         Connected(s);
         s.canDeleteSelection = true;
         s.canDeleteAll = true;
         s.canToggleDisplay = true;
         s.shownView = kViewIbQueue;
     }},
    {"an IB Queue entry without a reference selected",
     [](CDocHarness& h, const TempDir&) {
         Open(h);
         h.Ui().SetViewMode(kViewIbQueue);
         // Without a reference number the entry cannot be deleted singly, yet it can be displayed
         // and still counts for Delete All.
         Select(h, IbEntry(h, kNoMhaRefNum));
     },
     [](CDocCommandStates& s) {
         Connected(s);
         s.canDeleteAll = true;
         s.canToggleDisplay = true;
         s.shownView = kViewIbQueue;
     }},
    {"Terminal mode with entries and a selection",
     [](CDocHarness& h, const TempDir&) {
         // The expected answers equal those of an empty Terminal: neither the entry nor the
         // selection enables anything there.
         Select(h, Received(h, 1));
         h.Ui().SetViewMode(kViewTerminal);
     },
     InTerminal},
    {"display options ticked",
     [](CDocHarness& h, const TempDir&) {
         h.Doc().OnDisplayHex();
         h.Doc().OnDisplayAllContent();
     },
     [](CDocCommandStates& s) {
         s.isDisplayingHex = true;
         s.isDisplayingAllContent = true;
     }},
    {"Display Hex ticked twice", [](CDocHarness& h, const TempDir&) {
         h.Doc().OnDisplayHex();
         h.Doc().OnDisplayHex();
     },
     [](CDocCommandStates&) {}},
    {"a traffic log open",
     [](CDocHarness& h, const TempDir& dir) {
         // The path is queued first because the command asks the user interface for it while it
         // runs.
         h.Ui().QueueLogFilePath(dir / "traffic.log");
         h.Doc().OnOpenLogFile();
     },
     [](CDocCommandStates& s) {
         s.canOpenLogFile = false;
         s.canCloseLogFile = true;
     }},
    {"a traffic log opened and closed",
     [](CDocHarness& h, const TempDir& dir) {
         h.Ui().QueueLogFilePath(dir / "traffic.log");
         h.Doc().OnOpenLogFile();
         h.Doc().OnCloseLogFile();
     },
     [](CDocCommandStates&) {}},
};

TEST(DocCommandStates, EachStateAnswersForEveryCommand)
{
    for (const StateCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CDocHarness h;
        TempDir dir;
        c.arrange(h, dir);
        CDocCommandStates expected;
        c.expect(expected);
        const CDocCommandStates got = h.Doc().GetCommandStates();
        EXPECT_EQ(got, expected);
        // EXPECT_STREQ compares characters rather than pointers; the temporary string supplies the
        // terminated text.
        EXPECT_STREQ(h.Doc().GetPortToggleText(), std::string(expected.portToggleText).c_str());
        // The loop relies on the view modes being consecutive numbers. Exactly one of them may
        // answer true.
        for (int mode = kViewReceiveLog; mode <= kViewTerminal; ++mode)
            EXPECT_EQ(h.Doc().IsShowingView(mode), mode == expected.shownView) << mode;
    }
}

} // namespace
