/*
 * Drives the progress dialog through complete, cancelled, empty, nested and repeated runs.
 * RunProgress blocks in a modal loop, so timers set up before the call deliver the steps, clicks
 * and checks while it waits. Each StepProgress counts towards the total given to RunProgress;
 * reaching it returns true, and cancelling or rejecting returns false. The step count, title and
 * bar are still readable after the run, which is when most checks look at them.
 */
#include "ui/widgets/CaptionWidth.h"
#include "ui/dialogs/SendingDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The dialog's modal loop must go on handling events: every step below
// arrives through a timer while RunProgress waits.
class SendingDlgTest : public QObject {
    Q_OBJECT
private slots:
    void closesWithOkAtItsTotal();
    void cancelEndsTheRun();
    void stepsOutsideARunAreIgnored();
    void nothingToWaitForAnswersOkAtOnce();
    void aSecondRunWhileOpenIsRefused();
    void theDialogIsWideEnoughForItsCaption();
    void runsAgainAfterARun();
    void saysWhatItWaitsForDuringTheRun();
};

void SendingDlgTest::closesWithOkAtItsTotal()
{
    CSendingDlg dlg;
    int stepsSeen = 0;
    QTimer timer;
    // Counts the ticks beside the dialog's own count, so a tick handled after the third step would
    // show up as a difference.
    connect(&timer, &QTimer::timeout, &dlg, [&] {
        ++stepsSeen;
        dlg.StepProgress();
    });
    timer.start(5);
    const bool ok = dlg.RunProgress("Reading SC Status", 3);
    timer.stop();
    QVERIFY(ok);
    QCOMPARE(stepsSeen, 3);
    QCOMPARE(dlg.windowTitle(), QString("Reading SC Status"));
    // The bar moves ten units a step: a total of 3 gives a maximum of 30, and three steps fill it.
    QCOMPARE(dlg.GetProgressBar()->maximum(), 30);
    QCOMPARE(dlg.GetProgressBar()->value(), 30);
    QCOMPARE(dlg.GetStepsTaken(), 3);
    QVERIFY(!dlg.IsRunning());
}

void SendingDlgTest::saysWhatItWaitsForDuringTheRun()
{
    CSendingDlg dlg;
    dlg.SetDetail("Waiting for the SC to acknowledge the status request, transmission 1 of 6");
    QString shown;
    bool visible = false;
    // Replaces the detail text set before the run and reads it back while the dialog is open,
    // since it is empty again once RunProgress returns. The step at the end completes the total of
    // 1 and lets the call return.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.SetDetail("Waiting for the SC to acknowledge the status request, transmission 2 of 6");
        shown = dlg.GetDetail();
        visible = dlg.findChild<QLabel*>()->isVisible();
        dlg.StepProgress();
    });
    QVERIFY(dlg.RunProgress("Reading SC Status", 1));
    QCOMPARE(shown, QString("Waiting for the SC to acknowledge the status request, transmission 2 of 6"));
    QVERIFY(visible);
    // The run is over: the next one starts without it.
    QCOMPARE(dlg.GetDetail(), QString());
}

void SendingDlgTest::cancelEndsTheRun()
{
    CSendingDlg dlg;
    QTimer::singleShot(0, &dlg, [&] { dlg.StepProgress(); });
    // Fires after the single step at 0 ms, so the run ends at one of nine steps with the bar at
    // 10.
    QTimer::singleShot(20, &dlg, [&] { dlg.GetCancelButton()->click(); });
    QVERIFY(!dlg.RunProgress("Reading Parameter", 9));
    QCOMPARE(dlg.GetStepsTaken(), 1);
    QCOMPARE(dlg.GetProgressBar()->value(), 10);
}

void SendingDlgTest::stepsOutsideARunAreIgnored()
{
    CSendingDlg dlg;
    // No run is open yet, so this step must not count; the one after the run below must likewise
    // leave the count at 2.
    dlg.StepProgress();
    QCOMPARE(dlg.GetStepsTaken(), 0);
    // The steps of one run do not carry into the next.
    QTimer::singleShot(0, &dlg, [&] { dlg.StepProgress(); });
    QTimer::singleShot(10, &dlg, [&] { dlg.StepProgress(); });
    QVERIFY(dlg.RunProgress("Reading Monitor Parmeter", 2));
    dlg.StepProgress();
    QCOMPARE(dlg.GetStepsTaken(), 2);
}

void SendingDlgTest::nothingToWaitForAnswersOkAtOnce()
{
    CSendingDlg dlg;
    // A total of zero is already reached, so the call returns true with no timer needed to end it.
    QVERIFY(dlg.RunProgress("Reading SC Status", 0));
    QVERIFY(!dlg.isVisible());
}

void SendingDlgTest::aSecondRunWhileOpenIsRefused()
{
    CSendingDlg dlg;
    // Starts as true so that the check below fails if the callback never runs.
    bool nested = true;
    QTimer::singleShot(0, &dlg, [&] {
        nested = dlg.RunProgress("again", 1);
        // The refused inner call leaves the outer run and its title alone, so this one step still
        // completes "first".
        dlg.StepProgress();
    });
    QVERIFY(dlg.RunProgress("first", 1));
    QVERIFY(!nested);
    QCOMPARE(dlg.windowTitle(), QString("first"));
}

void SendingDlgTest::runsAgainAfterARun()
{
    CSendingDlg dlg;
    // A short run followed by a longer one shows that count and bar start afresh: they end at 10,
    // then at 40. The timer lives inside the loop body, so its ticks stop with each pass.
    for (int total : {1, 4}) {
        QTimer timer;
        connect(&timer, &QTimer::timeout, &dlg, [&] { dlg.StepProgress(); });
        timer.start(1);
        QVERIFY(dlg.RunProgress("Reading Parameter", total));
        QCOMPARE(dlg.GetProgressBar()->value(), 10 * total);
    }
}

void SendingDlgTest::theDialogIsWideEnoughForItsCaption()
{
    CSendingDlg dlg;
    // Measured inside the run because RunProgress is what sets the caption. The width must leave
    // at least 100 pixels beside the title text.
    QTimer::singleShot(0, &dlg, [&] {
        QVERIFY(dlg.width() >= CaptionWidth(QStringLiteral("Reading Monitor Parmeter")));
        QVERIFY(dlg.width() >= dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()) + 100);
        // Rejecting ends the modal loop before any step, so RunProgress returns false.
        dlg.reject();
    });
    QVERIFY(!dlg.RunProgress(QStringLiteral("Reading Monitor Parmeter"), 2));
}

QTEST_MAIN(SendingDlgTest)
#include "test_sending_dlg.moc"
