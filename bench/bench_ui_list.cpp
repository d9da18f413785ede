// The Receive Log's list pane with 65,535 delivered messages: a refresh of
// the views (hint 0) and one new packet arriving while they are shown. Each
// iteration ends with the list pane painted, as the user would see it.
//
// Refresh: every view is refreshed with nothing changed (the status bar's
// texts and counts); the rows follow the document's notices and are not
// compared. Rebuild: the list is shown anew (its columns and every row), as
// after a change of view mode. Arrival: a packet joins the list (the
// document's logs tell the list pane of the row appended) and every view is
// refreshed, the status bar's count included; wall time on the
// user-interface thread with 1,000, 10,000 and 65,535 rows shown, to see
// whether it depends on the number of rows.

#include "UiBenchSupport.h"

#include "ui/lists/ListView.h"
#include "ui/frame/MainFrame.h"

#include <QAbstractItemView>
#include <QTest>

namespace {

constexpr int kShown = 65535;

struct ListRig {
    CMainFrame frame;
    CVeltraxDoc doc{frame};

    explicit ListRig(int shown = kShown)
    {
        FillReceiveLog(doc, shown);
        frame.AttachDocument(doc);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            qWarning("the window was not shown");
    }
    ~ListRig() { frame.DetachDocument(); }

    void Paint() { frame.ListView()->viewport()->repaint(); }
};

void BM_RefreshReceiveLog(benchmark::State& state)
{
    ListRig rig;
    for (auto _ : state) {
        rig.frame.UpdateAllViews(kHintListContents);
        rig.Paint();
    }
    state.counters["rows"] = rig.frame.ListView()->model()->rowCount();
}
BENCHMARK(BM_RefreshReceiveLog)->Unit(benchmark::kMillisecond);

void BM_RebuildReceiveLog(benchmark::State& state)
{
    ListRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.frame.OnViewMode(kViewSendLog);
        state.ResumeTiming();
        rig.frame.OnViewMode(kViewReceiveLog);
        rig.Paint();
    }
    state.counters["rows"] = rig.frame.ListView()->model()->rowCount();
}
BENCHMARK(BM_RebuildReceiveLog)->Unit(benchmark::kMillisecond);

void BM_PacketArrives(benchmark::State& state)
{
    const int shown = static_cast<int>(state.range(0));
    ListRig rig(shown);
    int n = shown;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPkt> packet = DeliveredMessage(n++);
        state.ResumeTiming();
        // What the receive path does when it files a delivered message.
        rig.doc.SeedReceiveLog(std::move(packet));
        rig.doc.SetModifiedFlag();
        rig.frame.UpdateAllViews(kHintListContents);
        rig.Paint();
    }
    state.counters["rows"] = rig.frame.ListView()->model()->rowCount();
}
BENCHMARK(BM_PacketArrives)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(kShown);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarks(argc, argv);
}
