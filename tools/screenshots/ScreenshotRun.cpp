/*
 * Works through a list of steps, each a condition to wait for and an action to run, on single-shot
 * timers of the event loop. Start fills the list; Next asks the current step whether it is ready,
 * runs its action and books its own next call. A picture that cannot be written leaves its reason
 * in m_error, which Next examines after each action. Whichever way the run ends, Next calls the
 * done callback and books no further timer.
 */
#include "tools/screenshots/ScreenshotRun.h"

#include "document/VeltraxDoc.h"
#include "mail/MailFlow.h"
#include "mail/dialogs/MessageDlg.h"
#include "monitor/MonitorFlow.h"
#include "monitor/dialogs/MonitorDlg.h"
#include "params/ParamFlow.h"
#include "params/dialogs/ParamSheet.h"
#include "ui/app/EmbeddedSc.h"
#include "packets/MessagePackets.h"
#include "packets/ReportPackets.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainFrame.h"
#include "ui/app/VeltraxApp.h"
#include "ui/frame/WindowPlacement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <string>

namespace {

// How long Next waits before it asks a step that was not ready again.
constexpr int kPollMs = 50;
// Time for the window to show the mode it was switched to.
constexpr int kSettleMs = 400;

bool HasRows(CVeltraxDoc& doc, int list)
{
    return doc.GetLogs().Count(list) != 0;
}

// No effect when no list view is shown or its list is empty, so a step need not check first.
void SelectFirstRow(CMainFrame& frame)
{
    if (CVeltraxView* list = frame.ListView(); list && list->model()->rowCount() > 0)
        list->setCurrentIndex(list->model()->index(0, 0));
}

} // namespace

CScreenshotRun::CScreenshotRun(CVeltraxApp& app, QString directory, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_dir(std::move(directory))
{
}

CSimulatedSc::Config CScreenshotRun::SimulatorConfig()
{
    // The picture of the IB Queue is taken some 400 ms after its rows were first seen, so
    // sendDelayMs has to keep a submission queued for longer than that.
    CSimulatedSc::Config config = CEmbeddedSc::DemoConfig();
    config.sendDelayMs = 600;
    config.gwyDelayMs = 500;
    config.recipientDelayMs = 700;
    return config;
}

void CScreenshotRun::PrepareDocument()
{
    CVeltraxDoc& doc = *m_app.Document();

    // The explicit length of 9 keeps the zero byte after the 8 letters in the string; without it
    // the string would end at the H.
    const std::string recipient("DISPATCH\0", 9);
    const std::string subject = "Arrived";
    const std::string body = "Truck 17 arrived at the depot, unloading.";
    // The same number goes into the packet and into its Send Log record, since the SC's responses
    // name a submission by it.
    const uint8_t messageRef = doc.NextMhaRefNum();
    // Level 4 makes the simulated SC send the recipient's response too, which the step for
    // send-log.png waits for.
    const uint8_t recipientAck = 4;
    doc.SeedSendLog(std::make_unique<CIbMsgPkt>(
        kDteStart, 0, 0, recipientAck, 0, 0, messageRef, 1, 1,
        reinterpret_cast<const uint8_t*>(recipient.data()), static_cast<uint32_t>(recipient.size()),
        reinterpret_cast<const uint8_t*>(subject.data()), static_cast<uint32_t>(subject.size()),
        reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint32_t>(body.size()), 5),
        CSendLog(messageRef, recipientAck, doc.RecordTimeNow()));

    const uint8_t reportRef = doc.NextMhaRefNum();
    const uint8_t userData[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // The report's record has ack level 0, so the run waits for its acceptance alone.
    doc.SeedSendLog(std::make_unique<CIbReportPkt>(kDteStart, 0x08, 0, 0, 0, 1, reportRef, userData),
                    CSendLog(reportRef, 0, doc.RecordTimeNow()));
    m_app.Frame()->UpdateAllViews(kHintListContents);
}

void CScreenshotRun::Start(std::function<void(bool ok)> done)
{
    m_done = std::move(done);
    // The steps keep references to the frame and the document, so both must outlive the run.
    CMainFrame& frame = *m_app.Frame();
    CVeltraxDoc& doc = *m_app.Document();
    auto connected = [&frame, &doc] {
        return doc.GetPort().IsOpen() && !frame.IsProgressOpen() && doc.GetScStatus().IsValid();
    };
    auto notified = [&doc] {
        // The message, at level 4, counts once it is accepted and its origin is 2, the origin of a
        // recipient's response; the report, at level 0, counts as soon as it is accepted.
        for (const CSendLog& record : doc.GetLogs().SendRecords()) {
            // The message asked for the recipient's acknowledgment.
            if (!record.m_accepted || (record.m_ackLevel == 4 && record.m_origin != 2))
                return false;
        }
        return true;
    };
    // A view is switched in one step and photographed in the next, because the pause of kSettleMs
    // falls between steps. connected and notified are copied into the list, as the locals are gone
    // when the steps run. A step that is ready at once has no name, since the name is used only in
    // the message about giving up.
    m_steps = {
        {[=, &doc] { return connected() && HasRows(doc, kIbQueue); },
         [&frame] {
             // The pictures show the inside of a window of the default size.
             frame.resize(kDefaultFrameWidth, kDefaultFrameHeight);
             frame.OnViewMode(kViewIbQueue);
             SelectFirstRow(frame);
         },
         QStringLiteral("the IB Queue")},
        // Selected again just before the picture: a packet that arrived
        // meanwhile clears the selection, and the detail pane shows the
        // selected packet decoded.
        {[] { return true; },
         [this, &frame] {
             SelectFirstRow(frame);
             Grab(QStringLiteral("ib-queue.png"));
         },
         QString()},
        {[&doc] { return HasRows(doc, kReceiveLog); },
         [&frame] {
             frame.OnViewMode(kViewReceiveLog);
             SelectFirstRow(frame);
         },
         QStringLiteral("a delivered message")},
        {[] { return true; },
         [this, &frame] {
             SelectFirstRow(frame);
             Grab(QStringLiteral("receive-log.png"));
         },
         QString()},
        {notified,
         [&frame] {
             frame.OnViewMode(kViewSendLog);
             SelectFirstRow(frame);
         },
         QStringLiteral("the delivery notifications")},
        {[] { return true; },
         [this, &frame] {
             SelectFirstRow(frame);
             Grab(QStringLiteral("send-log.png"));
         },
         QString()},
        {[] { return true; }, [&frame] { frame.OnViewMode(kViewTerminal); }, QString()},
        {[] { return true; }, [this] { Grab(QStringLiteral("terminal.png")); }, QString()},
        // The dialogs, seeded from what the SC answered, as the commands open them.
        {[] { return true; }, [&frame] { frame.OnViewMode(kViewReceiveLog); }, QString()},
        {[] { return true; },
         [this, &frame, &doc] {
             // The dialogs are shown by GrabDialog and not run modally, so no nested dialog loop
             // holds up the steps; each is destroyed when its action ends.
             CParamPSheet sheet(SeedParamSheet(doc.GetScParams()), &frame);
             GrabDialog(sheet, QStringLiteral("parameter-sheet.png"));
         },
         QString()},
        {[] { return true; },
         [this, &frame, &doc] {
             CMonitorDlg dlg(SeedMonitorData(doc.GetScParams()), &frame);
             GrabDialog(dlg, QStringLiteral("monitor.png"));
         },
         QString()},
        {[] { return true; },
         [this, &frame, &doc] {
             CMessageDlg dlg(SeedMessage(doc.GetScParams(), doc.PeekMhaRefNum()), frame, &frame);
             GrabDialog(dlg, QStringLiteral("message.png"));
         },
         QString()},
    };
    m_current = 0;
    m_stepStarted = QDateTime::currentMSecsSinceEpoch();
    // The first step too runs from the event loop, so done is not called before Start has
    // returned.
    QTimer::singleShot(kPollMs, this, &CScreenshotRun::Next);
}

void CScreenshotRun::Next()
{
    if (m_current >= m_steps.size()) {
        m_done(true);
        return;
    }
    const Step& step = m_steps[m_current];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!step.ready()) {
        // The time counts from when the previous step was found ready, so it includes that step's
        // action and the 400 ms pause after it.
        if (now - m_stepStarted > kStepTimeoutMs) {
            m_error = QStringLiteral("Gave up waiting for %1.").arg(step.what);
            m_done(false);
            return;
        }
        QTimer::singleShot(kPollMs, this, &CScreenshotRun::Next);
        return;
    }
    step.action();
    // The actions drop the result of Grab and GrabDialog; m_error is how a failed picture ends the
    // run.
    if (!m_error.isEmpty()) {
        m_done(false);
        return;
    }
    ++m_current;
    m_stepStarted = now;
    // The next picture is taken once the window has shown this step.
    QTimer::singleShot(kSettleMs, this, &CScreenshotRun::Next);
}

bool CScreenshotRun::GrabDialog(QWidget& dialog, const QString& name)
{
    dialog.show();
    // Showing a dialog posts further events for layout and painting, so one pass may not be
    // enough. Next has no timer pending while an action runs, so these passes cannot enter it
    // again.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const bool ok = Save(dialog.grab(), name);
    dialog.close();
    return ok;
}

bool CScreenshotRun::Grab(const QString& name)
{
    return Save(m_app.Frame()->grab(), name);
}

bool CScreenshotRun::Save(const QPixmap& picture, const QString& name)
{
    // The folder must exist already, as saving does not make it. Only pictures that were written
    // are added to m_written, so the list holds good after a failure as well.
    const QString path = QDir(m_dir).filePath(name);
    if (picture.isNull() || !picture.save(path, "PNG")) {
        m_error = QStringLiteral("Could not write %1.").arg(path);
        return false;
    }
    m_written << path;
    return true;
}
