// Start-up to the first painted window: the main window and its document
// are made (the settings read, the menus, toolbar, status bar and the view
// area built), the most recent document is opened, and the window is shown
// until its list pane has been painted once. The application object itself,
// made once per process, is not part of it.
//
// Empty: a new document. Recent: the recent document holds 65,535 delivered
// messages in its Receive Log.

#include "UiBenchSupport.h"

#include "ui/lists/ListView.h"
#include "ui/frame/MainFrame.h"

#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

void StartUp(benchmark::State& state, const QString& recent)
{
    for (auto _ : state) {
        auto frame = std::make_unique<CMainFrame>();
        auto doc = std::make_unique<CVeltraxDoc>(*frame);
        frame->AttachDocument(*doc);
        if (!recent.isEmpty())
            frame->OpenDocumentFile(recent);
        PaintSeen painted;
        frame->ListView()->viewport()->installEventFilter(&painted);
        frame->show();
        frame->repaint();
        while (!painted.seen)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        frame->DetachDocument();
        doc.reset();
        frame.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StartUpEmpty(benchmark::State& state)
{
    StartUp(state, QString());
}
BENCHMARK(BM_StartUpEmpty)->Unit(benchmark::kMillisecond);

void BM_StartUpWithRecentDocument(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("recent.crv");
    {
        CMainFrame frame;
        CVeltraxDoc doc(frame);
        FillReceiveLog(doc, 65535);
        if (!doc.OnSaveDocument(path.toStdString())) {
            state.SkipWithError("the document could not be written");
            return;
        }
    }
    StartUp(state, path);
}
BENCHMARK(BM_StartUpWithRecentDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunUiBenchmarks(argc, argv);
}
