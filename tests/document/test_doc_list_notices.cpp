// What the document tells the views as its lists change: rows appended, a
// row changed, a list reset, the display options. A view that follows these
// never compares a list.

#include "document/VeltraxDoc.h"

#include "support/DocHarness.h"
#include "support/Frames.h"
#include "support/PacketFromBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using Notice = CTestUi::ListNotice;

// Each row performs one action on a prepared document and lists the notices the views must
// receive, in order and with none extra. The helpers build those notices: a row count accompanies
// appended rows, a row number a changed row, and a reset names just its list. Rig fills both logs
// and opens the port before it clears the notices recorded so far, so the comparison sees what the
// action itself caused.
Notice Appended(int list, size_t first, size_t count) { return {Notice::kAppended, list, first, count}; }
Notice Changed(int list, size_t row) { return {Notice::kChanged, list, row, 0}; }
Notice Reset(int list) { return {Notice::kReset, list, 0, 0}; }
// The display options concern no single list, so the list number is -1.
const Notice kDisplayOptions{Notice::kDisplayOptions, -1, 0, 0};

} // namespace

// As a failed comparison shows a notice.
void PrintTo(const CTestUi::ListNotice& n, std::ostream* out)
{
    // Indexed by the notice's kind, so the names have to follow the order of the enumeration.
    static const char* const kKinds[] = {"appended", "changed", "reset", "display options"};
    *out << kKinds[n.kind] << "(list " << n.list << ", row " << n.row << ", count " << n.count << ")";
}

namespace {

// Two delivered packets in the Receive Log; two submissions in the Send Log,
// the first accepted by the SC (reference 7), the second waiting (8).
struct Rig {
    CDocHarness h;
    TempDir dir;
    // The identities returned by SeedSendLog, by which acceptance and refusal find their record.
    uint64_t accepted = 0;
    uint64_t waiting = 0;

    Rig()
    {
        // Each log gets rows 0 and 1, which is why a further entry is expected at row 2.
        for (uint8_t tag = 1; tag <= 2; ++tag)
            Doc().SeedReceiveLog(Packet(UserCommandFrame(0, tag)), CRcvLog(100u * tag));
        CSendLog first(7, 2);
        first.m_accepted = true;
        accepted = Doc().SeedSendLog(Packet(IbReportRefFrame(0, 7)), first);
        waiting = Doc().SeedSendLog(Packet(IbReportRefFrame(0, 8)), CSendLog(8, 2));
        h.OpenPortOnly();
        // This comes last because seeding the logs gives notices too.
        h.Ui().ClearListNotices();
    }
    CVeltraxDoc& Doc() { return h.Doc(); }
    void FarSends(const Bytes& frame)
    {
        // Sending only puts the bytes on the line; the pump makes the document receive them.
        h.Far().Send(frame);
        h.Pump();
    }
};

struct Case {
    const char* name;
    std::function<void(Rig&)> act;
    // Compared as a whole vector, so a missing, surplus or misplaced notice fails. An empty list
    // demands silence.
    std::vector<Notice> told;
};

const Case kCases[] = {
    {"a delivered message is one row appended",
     [](Rig& r) { r.FarSends(UserCommandFrame(0, 9)); },
     {Appended(kReceiveLog, 2, 1)}},
    {"an inbound reference joins the IB Queue",
     [](Rig& r) { r.FarSends(IbReportRefFrame(0, 3)); },
     {Appended(kIbQueue, 0, 1)}},
    {"a submission filed in the Send Log",
     [](Rig& r) { r.Doc().SeedSendLog(Packet(IbReportRefFrame(0, 9)), CSendLog(9, 2)); },
     {Appended(kSendLog, 2, 1)}},
    {"the SC's acceptance changes its record's row",
     [](Rig& r) { r.Doc().AcceptSubmission(r.waiting); },
     {Changed(kSendLog, 1)}},
    {"an acceptance already noted changes nothing",
     [](Rig& r) { r.Doc().AcceptSubmission(r.accepted); },
     {}},
    {"the SC's refusal changes its record's row",
     [](Rig& r) { r.Doc().RefuseSubmission(r.waiting); },
     {Changed(kSendLog, 1)}},
    {"a delivery notification changes its record's row",
     [](Rig& r) { r.FarSends(SysResponseFrame(0, 1, 15, 7, 0x1234, 0)); },
     {Changed(kSendLog, 0)}},
    {"a notification for no record tells nothing",
     [](Rig& r) { r.FarSends(SysResponseFrame(0, 1, 15, 99, 0x1234, 0)); },
     {}},
    {"Edit > Delete resets the list",
     [](Rig& r) {
         // The document selects by packet pointer, so row 1 is looked up in the log first.
         r.Doc().SetSelection(r.Doc().GetLogs().List(kReceiveLog)[1].get());
         r.Doc().OnDelete();
     },
     {Reset(kReceiveLog)}},
    {"Edit > Delete All resets the list",
     [](Rig& r) {
         // Delete All works on the list in view, so the Send Log must be shown before the command.
         r.h.Ui().SetViewMode(kViewSendLog);
         r.h.Ui().QueueAnswer(MsgAnswer::Ok);
         r.Doc().OnDeleteAll();
     },
     {Reset(kSendLog)}},
    {"Delete All declined tells nothing",
     [](Rig& r) {
         r.h.Ui().QueueAnswer(MsgAnswer::Cancel);
         r.Doc().OnDeleteAll();
     },
     {}},
    {"Display Hex and Display All Content",
     [](Rig& r) {
         // Each option gives its own notice; the two are not merged.
         r.Doc().OnDisplayHex();
         r.Doc().OnDisplayAllContent();
     },
     {kDisplayOptions, kDisplayOptions}},
    {"a save hands the lists back as they were",
     [](Rig& r) { ASSERT_TRUE(r.Doc().OnSaveDocument(r.dir / "kept.crv")); },
     {}},
    {"opening a document clears every list and reads the logs anew",
     [](Rig& r) {
         const std::string path = r.dir / "other.crv";
         ASSERT_TRUE(r.Doc().OnSaveDocument(path));
         // Rig leaves the port open, so opening a document asks first. Of the six resets, the
         // first comes from closing the connection, the next three from clearing the lists, and
         // the last two from reading the logs.
         r.h.Ui().QueueAnswer(MsgAnswer::Ok); // the disconnect question
         ASSERT_TRUE(r.Doc().OnOpenDocument(path));
     },
     // The connection goes first (and the IB Queue with it).
     {Reset(kIbQueue), Reset(kReceiveLog), Reset(kSendLog), Reset(kIbQueue), Reset(kReceiveLog), Reset(kSendLog)}},
};

TEST(DocListNotices, EachChangeOfAListIsToldAsItHappens)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new Rig for each row keeps row numbers and notices independent of the rows before.
        Rig rig;
        c.act(rig);
        EXPECT_EQ(rig.h.Ui().ListNotices(), c.told);
    }
}

} // namespace
