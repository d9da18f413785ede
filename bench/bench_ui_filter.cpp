// The filter field over a Receive Log of 65,535 delivered messages: the wall
// time from a filter text being set to the list pane painted with the rows
// it shows, as the user sees it after a key.
//
// FirstWord: the first filter after none, which reads every packet's decoded
// text once. NextWord: a change of the words while a filter is set (the
// decoded texts are kept). "vehicle" is only in the bodies, "dispatch" in
// the From column.

#include "UiBenchSupport.h"

#include "ui/lists/ListPane.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainFrame.h"

#include <QLineEdit>
#include <QTest>

namespace {

constexpr int kShown = 65535;

struct FilterRig {
    CMainFrame frame;
    CVeltraxDoc doc{frame};

    FilterRig()
    {
        FillReceiveLog(doc, kShown);
        frame.AttachDocument(doc);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            qWarning("the window was not shown");
    }
    ~FilterRig() { frame.DetachDocument(); }

    void Filter(const QString& text)
    {
        frame.ListPane()->FilterField()->setText(text);
        frame.ListView()->viewport()->repaint();
    }
    int Shown() const { return frame.ListView()->model()->rowCount(); }
};

void BM_FilterFirstWord(benchmark::State& state)
{
    FilterRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Filter(QString());
        state.ResumeTiming();
        rig.Filter(QStringLiteral("vehicle 12"));
    }
    state.counters["shown"] = rig.Shown();
}
BENCHMARK(BM_FilterFirstWord)->Unit(benchmark::kMillisecond);

void BM_FilterNextWord(benchmark::State& state)
{
    FilterRig rig;
    rig.Filter(QStringLiteral("dispatch"));
    bool flip = false;
    for (auto _ : state) {
        rig.Filter(flip ? QStringLiteral("dispatch4") : QStringLiteral("dispatch42"));
        flip = !flip;
    }
    state.counters["shown"] = rig.Shown();
}
BENCHMARK(BM_FilterNextWord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarks(argc, argv);
}
