// The main window on the real document, connected to a simulated SC over a
// line inside the test: view modes and their transitions, the commands'
// enabling and check marks, the status bar, the terminal, the detail pane,
// the progress dialog, the port settings and traffic-log commands, and the
// flows' dialogs.

#include "document/DocumentFile.h"
#include "document/LogColumns.h"
#include "mail/dialogs/MailFields.h"
#include "mail/dialogs/MessageDlg.h"
#include "mail/dialogs/MhaRefNumDlg.h"
#include "mail/dialogs/ReportDlg.h"
#include "monitor/dialogs/MonitorDlg.h"
#include "params/dialogs/ParamSheet.h"
#include "serial/SerialPort.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/CommandTable.h"
#include "ui/frame/LampPane.h"
#include "ui/app/LinePoller.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainStatusBar.h"
#include "ui/lists/MsgView.h"
#include "ui/dialogs/PortSettingsDlg.h"
#include "ui/dialogs/SendingDlg.h"
#include "ui/terminal/TerminalView.h"

#include "FrameTestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QtTest>

namespace {

// Builds a seven-byte packet in which only the type byte varies. The count passed to CPkt must
// equal the array's size, so a longer packet means changing both.
std::unique_ptr<CPkt> Packet(uint8_t type)
{
    const uint8_t bytes[7] = {0x05, type, 7, 0, 0, 0, 0};
    return std::make_unique<CPkt>(7, bytes);
}

QString Pane(QLabel* pane)
{
    return pane->text();
}

} // namespace

// A test builds its own FrameRig, drives the window through OnCommand or its actions, and reads
// the result back from the widgets and the document, so no window or document passes from one test
// to the next. What the tests do share is the settings store, emptied in init(), and the temporary
// directory. Qt Test runs the private slots in the order they are declared, and a slot ending in
// _data supplies the rows for the test of the same name.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test, so that no frame is built before the settings are
    // isolated.
    void initTestCase() { IsolateSettings(m_dir); }
    // Runs before each test and each data row. Without it a view mode or column width stored by
    // one test would shape the window the next one starts with, as the tests that store
    // Settings/ViewMode 3 show.
    void init() { QSettings().clear(); }
    // A test that leaves a modal window for the watchdog to close fails here, even if its own
    // checks passed. So a dialog a test expects must be answered by that test, and one it does not
    // expect is reported.
    void cleanup() { QCOMPARE(m_watchdog.TakeClosed(), QStringList()); }

    void listModesRebuildOnlyWhenTheModeChanges();
    void enteringTerminalTearsTheLinkDownAndKeepsThePortOpen();
    void leavingTerminalTellsTheScAndSetsTheConnectionUpAgain();
    void leavingTerminalWithThePortClosedOnlyRebuilds();
    void commandsFollowTheDocument();
    void messageCountPane_data();
    void messageCountPane();
    void statusPaneBeforeAndAfterAStatus();
    void lampFollowsCarrierDetect();
    void terminalShowsWhatTheScSends_data();
    void terminalShowsWhatTheScSends();
    void typingInTheTerminalSendsAtOnce();
    void typingWithThePortClosedOpensItFirst();
    void detailFollowsTheSelectionAndTheDisplayOptions();
    void theFocusAloneSelectsNothing();
    void theDeleteKeyDeletesAsEditDeleteDoes();
    void saveWritesTheNamedDocumentAndTheTitleMarksChanges();
    void columnsFitTheirContentsUntilTheUserSetsThem();
    void connectionProgressClosesWithOkAtItsTotal();
    void cancellingTheConnectionProgressClosesThePort();
    void portSettingsDialogStoresValuesAndDevice();
    void portSettingsOkNamesAValueTheListsDoNotOffer();
    void logMenuOpensAndClosesTheTrafficLog();
    void announcementsAppearInTheMessagePane();
    void overAPseudoTerminalTheReceiveThreadFeedsTheWindow();
    void flowsRunTheirDialogsOverTheWindow();
    void aComposedMessageIsAcceptedAndNotifiedInTheSendLog();
    void endingClosesTheOpenDialogsAndAnswersEveryQuestion();

private:
    // Lives as long as the test object, so log files written here outlast the test that made them.
    // The tests that use it therefore remove their file before they start.
    QTemporaryDir m_dir;
    CModalWatchdog m_watchdog;
};

// Checks that choosing the current mode again is a no-op, while another list mode replaces
// columns, rows and selection. The same list pointer is used throughout: changing between list
// modes refills the view, and only Terminal mode takes it away.
void MainFrameTest::listModesRebuildOnlyWhenTheModeChanges()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    QVERIFY(rig.Deliver("one", "first"));
    QVERIFY(rig.Deliver("two", "second"));
    CMainFrame& frame = *rig.frame;
    CVeltraxView* list = frame.ListView();
    QVERIFY(list && frame.DetailView() && frame.Splitter() && !frame.TerminalView());
    QCOMPARE(list->model()->rowCount(), 2);
    // Making a row current selects its record in the document at once, without the event loop. Row
    // 1 stands for entry 1 of the Receive Log, so rows and log entries share one order.
    list->setCurrentIndex(list->model()->index(1, 0));
    QCOMPARE(rig.doc->GetSelection(), rig.doc->GetLogs().List(kReceiveLog)[1].get());

    // The same mode again: nothing happens to the list or the selection.
    frame.OnCommand(cmd::kViewReceiveLog);
    QCOMPARE(frame.ListView(), list);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(rig.doc->GetSelection(), rig.doc->GetLogs().List(kReceiveLog)[1].get());

    // Another list mode: its columns, its rows, nothing selected.
    frame.OnCommand(cmd::kViewSendLog);
    // Mode 1 is the Send Log. It is empty here because the two delivered messages went to the
    // Receive Log, so the row count drops from 2 to 0.
    QCOMPARE(frame.GetViewMode(), 1);
    QCOMPARE(list->model()->columnCount(), 8);
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(!rig.doc->GetSelection());
    QCOMPARE(frame.DetailView()->LineCount(), size_t(0));
    QCOMPARE(frame.MainStatusBar()->ViewModePane()->text(), QString("Send Log"));
    frame.OnCommand(cmd::kViewIbQueue);
    QCOMPARE(list->model()->columnCount(), 4);
    QCOMPARE(frame.MainStatusBar()->ViewModePane()->text(), QString("IB Queue"));
}

// Starts from a state with something to lose, a filled IB Queue and a running poll timer, so that
// the checks after the switch prove a real teardown and not just an empty start.
void MainFrameTest::enteringTerminalTearsTheLinkDownAndKeepsThePortOpen()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    CMainFrame& frame = *rig.frame;
    // The SC holds one report in its inbound queue.
    QVERIFY(QTest::qWaitFor([&] { return rig.doc->GetLogs().Count(kIbQueue) == 1; }, 5000));
    frame.OnCommand(cmd::kViewIbQueue);
    QCOMPARE(frame.ListView()->model()->rowCount(), 1);
    QVERIFY(frame.IsTimerRunning(kPollTimer));
    QCOMPARE(frame.TimerPeriod(kPollTimer), 10000);

    frame.OnCommand(cmd::kViewTerminal);
    QVERIFY(frame.TerminalView());
    QVERIFY(!frame.Splitter() && !frame.ListView() && !frame.DetailView());
    QVERIFY(rig.doc->GetPort().IsOpen());
    // A timer left running would start link traffic on a line that now belongs to the terminal.
    for (int id : {kPollTimer, kRetryTimer, kHoldTimer})
        QVERIFY(!frame.IsTimerRunning(id));
    QVERIFY(rig.doc->GetLogs().List(kIbQueue).empty());
    QVERIFY(rig.doc->GetSendQueue().empty());
    QVERIFY(!rig.doc->GetScStatus().IsValid());
    QCOMPARE(Pane(frame.MainStatusBar()->MessageCountPane()), QString());
    QCOMPARE(Pane(frame.MainStatusBar()->ViewModePane()), QString("Terminal"));
    QVERIFY(frame.Actions()->Action(cmd::kViewTerminal)->isChecked());

    // Terminal again: the same view, nothing sent.
    CVeltraxTerminalView* terminal = frame.TerminalView();
    // Clearing the record first means the comparison below sees only bytes sent by the second
    // command, not those sent on entering the mode.
    rig.written.clear();
    frame.OnCommand(cmd::kViewTerminal);
    QCOMPARE(frame.TerminalView(), terminal);
    QCOMPARE(rig.written, QByteArray());
}

void MainFrameTest::leavingTerminalTellsTheScAndSetsTheConnectionUpAgain()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    CMainFrame& frame = *rig.frame;
    frame.OnCommand(cmd::kViewTerminal);
    // Drops the bytes written by the connection and by entering Terminal mode, so that the prefix
    // checked below must come from leaving it.
    rig.written.clear();

    // Returns once the set-up's progress dialog has closed.
    frame.OnCommand(cmd::kViewSendLog);
    QCOMPARE(frame.GetViewMode(), 1);
    QVERIFY(frame.Splitter() && frame.ListView() && !frame.TerminalView());
    QCOMPARE(frame.ListView()->model()->columnCount(), 8);
    // Only the start is compared, because the connection set-up that follows writes to the same
    // record. The order matters: the SC has to be told before the set-up begins.
    QVERIFY(rig.written.startsWith(QByteArray("\x11\x79\x85", 3)));
    QCOMPARE(frame.ProgressDialog()->windowTitle(), QString("Reading SC Status"));
    QVERIFY(frame.IsTimerRunning(kPollTimer));
    // The dialog may close before the status has been taken in, so this waits up to 5 seconds and
    // does not check at once.
    QVERIFY(QTest::qWaitFor([&] { return rig.doc->GetScStatus().IsValid(); }, 5000));
}

void MainFrameTest::leavingTerminalWithThePortClosedOnlyRebuilds()
{
    // Must be stored before the rig is built, because the frame picks its first view while it is
    // being constructed. Mode 3 is Terminal.
    QSettings().setValue("Settings/ViewMode", 3);
    FrameRig rig;
    CMainFrame& frame = *rig.frame;
    // Started in the stored mode, without a list.
    QVERIFY(frame.TerminalView() && !frame.Splitter());
    frame.OnCommand(cmd::kViewIbQueue);
    QVERIFY(frame.ListView());
    QCOMPARE(frame.ListView()->model()->columnCount(), 4);
    // With the port closed there is no SC to tell and no connection to set up, so leaving the mode
    // must not write a byte, start polling or open the port.
    QCOMPARE(rig.written, QByteArray());
    QVERIFY(!frame.IsTimerRunning(kPollTimer));
    QVERIFY(!rig.doc->GetPort().IsOpen());
}

// Walks one window through closed, open, row selected, IB Queue and Terminal, checking the actions
// at each stage. The stages build on each other, so a step moved or removed changes what the later
// ones start from.
void MainFrameTest::commandsFollowTheDocument()
{
    FrameRig rig;
    CMainFrame& frame = *rig.frame;
    // Both helpers ask the action afresh at each call, so they show the state after the latest
    // command.
    auto enabled = [&](int id) { return frame.Actions()->Action(id)->isEnabled(); };
    auto checked = [&](int id) { return frame.Actions()->Action(id)->isChecked(); };

    // Closed, empty Receive Log.
    QCOMPARE(frame.Actions()->Action(cmd::kPortToggle)->text(), QString("&Port Open"));
    QVERIFY(enabled(cmd::kPortSettings) && enabled(cmd::kToolMhaRefNum) && enabled(cmd::kLogOpen));
    // The message of QVERIFY2 carries the command's id, since a failure inside the loop would
    // otherwise not say which command it was.
    for (int id : {cmd::kToolParameter, cmd::kToolMonitor, cmd::kMailMessage, cmd::kMailReport, cmd::kMailGlobalGram, cmd::kEditDelete,
                   cmd::kEditDeleteAll, cmd::kViewAllContent, cmd::kViewHex, cmd::kLogClose})
        QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
    QVERIFY(checked(cmd::kViewReceiveLog) && !checked(cmd::kViewSendLog));
    QVERIFY(checked(cmd::kViewToolbar) && checked(cmd::kViewStatusBar));

    // Open, a message in the list, nothing selected.
    QVERIFY(rig.Connect());
    QVERIFY(rig.Deliver("one", "first"));
    QCOMPARE(frame.Actions()->Action(cmd::kPortToggle)->text(), QString("&Port Close"));
    // The settings can be changed only while the port is closed, the reverse of the commands that
    // need the link.
    QVERIFY(!enabled(cmd::kPortSettings));
    for (int id : {cmd::kToolParameter, cmd::kToolMonitor, cmd::kMailMessage, cmd::kMailReport, cmd::kMailGlobalGram, cmd::kEditDeleteAll})
        QVERIFY2(enabled(id), qPrintable(QString::number(id)));
    // An open port and a filled list are not enough: these two act on one record and wait for a
    // selection, whereas Delete All above needs only a row in the list.
    QVERIFY(!enabled(cmd::kEditDelete) && !enabled(cmd::kViewHex));

    // A row selected; Display Hex ticked.
    frame.ListView()->setCurrentIndex(frame.ListView()->model()->index(0, 0));
    QVERIFY(enabled(cmd::kEditDelete) && enabled(cmd::kViewAllContent) && enabled(cmd::kViewHex));
    // Triggering the action takes the same path as a click in the menu, so the check mark is
    // tested together with the command.
    frame.Actions()->Action(cmd::kViewHex)->trigger();
    QVERIFY(checked(cmd::kViewHex) && !checked(cmd::kViewAllContent));

    // The IB Queue's held report carries a number other than 255: it may be
    // deleted.
    frame.OnCommand(cmd::kViewIbQueue);
    // Changing the list dropped the selection made in the Receive Log, so Delete is off again
    // until a row of this list is chosen.
    QVERIFY(!enabled(cmd::kEditDelete));
    QVERIFY(QTest::qWaitFor([&] { return frame.ListView()->model()->rowCount() == 1; }, 5000));
    frame.ListView()->setCurrentIndex(frame.ListView()->model()->index(0, 0));
    QVERIFY(enabled(cmd::kEditDelete));

    // Terminal: no list, no link commands; the tick of Display Hex stays.
    frame.OnCommand(cmd::kViewTerminal);
    for (int id : {cmd::kToolParameter, cmd::kMailMessage, cmd::kEditDelete, cmd::kEditDeleteAll, cmd::kViewAllContent, cmd::kViewHex})
        QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
    QVERIFY(checked(cmd::kViewTerminal) && !checked(cmd::kViewIbQueue) && checked(cmd::kViewHex));
    // The port stays open in Terminal mode, so closing it must remain possible from there.
    QVERIFY(enabled(cmd::kPortToggle));

    // The toolbar and the status bar, shown and hidden.
    frame.Actions()->Action(cmd::kViewToolbar)->trigger();
    frame.Actions()->Action(cmd::kViewStatusBar)->trigger();
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false if
    // only the window around it were not shown.
    QVERIFY(frame.ToolBar()->isHidden() && frame.MainStatusBar()->isHidden());
    QVERIFY(!checked(cmd::kViewToolbar) && !checked(cmd::kViewStatusBar));
    frame.Actions()->Action(cmd::kViewToolbar)->trigger();
    QVERIFY(!frame.ToolBar()->isHidden() && checked(cmd::kViewToolbar));

    // A command that is not enabled does nothing, even when it arrives.
    frame.OnCommand(cmd::kMailMessage);
    QVERIFY(rig.doc->GetSendQueue().empty());
}

// The number is right-aligned in three places and grows beyond that: 1 gives two leading spaces,
// 12 gives one, 1234 none. The singular carries a trailing space, so that "  1 msg " and " 12
// msgs" are both eight characters long.
void MainFrameTest::messageCountPane_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 0 << 0 << "No msg ";
    QTest::newRow("one") << 0 << 1 << "  1 msg ";
    QTest::newRow("twelve") << 1 << 12 << " 12 msgs";
    QTest::newRow("many") << 0 << 1234 << "1234 msgs";
    // Five records exist, yet the pane is empty: in Terminal mode the count is not shown at all,
    // which differs from the "No msg " of an empty list.
    QTest::newRow("terminal") << 3 << 5 << "";
}

void MainFrameTest::messageCountPane()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QString, text);
    FrameRig rig;
    // Both logs get the same number of records, so one count column serves the rows for mode 0 and
    // mode 1 alike.
    for (int i = 0; i < count; ++i) {
        rig.doc->SeedReceiveLog(Packet(0x0C));
        rig.doc->SeedSendLog(Packet(0x06), CSendLog());
    }
    rig.frame->OnViewMode(mode);
    // The records were put straight into the document, so the views are told explicitly that the
    // list's contents have changed.
    rig.frame->UpdateAllViews(kHintListContents);
    QCOMPARE(Pane(rig.frame->MainStatusBar()->MessageCountPane()), text);
    // ListView() is null in Terminal mode, so the row count can be compared only in the list
    // modes.
    if (mode != kViewTerminal)
        QCOMPARE(rig.frame->ListView()->model()->rowCount(), count);
}

void MainFrameTest::statusPaneBeforeAndAfterAStatus()
{
    FrameRig rig;
    QLabel* pane = rig.frame->MainStatusBar()->ScStatusPane();
    QCOMPARE(pane->text(), QString("Disconnect"));
    QVERIFY(rig.Connect());
    // The status comes as an answer from the SC, so the text is awaited. Closing the port, at the
    // end of this test, changes the pane within the command and is compared directly.
    QTRY_COMPARE(pane->text(), QString("Sat 2     Gwy 130 131      Status Idle"));
    // This changes only the simulated SC. The window learns of it by asking again, so the poll is
    // called by hand to save waiting for the timer's period.
    rig.sc.Sc().SetSatellitesInView(0);
    rig.doc->OnPollTimer();
    QTRY_COMPARE(pane->text(), QString("No Satellite in view"));
    rig.frame->OnCommand(cmd::kPortToggle);
    QCOMPARE(pane->text(), QString("Disconnect"));
}

void MainFrameTest::lampFollowsCarrierDetect()
{
    FrameRig rig;
    CLampPane* lamp = rig.frame->MainStatusBar()->LampPane();
    QCOMPARE(lamp->GetState(), int(kLampPortClosed));
    QVERIFY(rig.Connect());
    QCOMPARE(lamp->GetState(), int(kLampCarrierOn));
    // The line's change reaches the lamp with the notice of it, not at the
    // next periodic refresh: the frame refreshes the lamp as it handles the
    // notice (no event loop runs in between here).
    rig.sc.Sc().SetCarrierDetect(false);
    // The simulation acts on the new carrier state when it is ticked, so the tick has to come
    // before the notice is handled.
    rig.sc.Tick();
    rig.frame->OnSerialMessage(WM_SERIAL_LINE, 0);
    QCOMPARE(lamp->GetState(), int(kLampCarrierOff));
    // And the line's own notice gets there.
    rig.sc.Sc().SetCarrierDetect(true);
    rig.sc.Tick();
    // Here the test does not call the handler itself. The wait runs the event loop, and the notice
    // has to arrive through it.
    QTRY_COMPARE_WITH_TIMEOUT(lamp->GetState(), int(kLampCarrierOn), 10000);
    rig.frame->OnCommand(cmd::kPortToggle);
    QCOMPARE(lamp->GetState(), int(kLampPortClosed));
}

// A row holds the raw bytes from the SC, the text the view must show and the bytes the traffic log
// must hold. The last two differ where line ends are involved: the view has a plain line break
// where the log keeps CR LF.
void MainFrameTest::terminalShowsWhatTheScSends_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("logged");
    // The backspace removes the B before it, so A, B, backspace, C leaves AC, and the log records
    // the edited text, not the raw bytes.
    QTest::newRow("backspace") << QByteArray("AB\bC") << "AC" << QByteArray("AC");
    // The CR LF after line1 breaks the line, while the lone LF after line2 is dropped, both from
    // the view and from the log.
    QTest::newRow("CR LF and a lone LF") << QByteArray("line1\r\nline2\n") << "line1\nline2"
                                         << QByteArray("line1\r\nline2");
    // The length is given because the constructor would otherwise stop at the NUL and the hidden
    // part would never be sent: 2 + 1 + 6 = 9 bytes.
    QTest::newRow("NUL ends the chunk") << QByteArray("ok\0hidden", 9) << "ok" << QByteArray("ok");
    // More than one chunk of the port's 80 bytes.
    QTest::newRow("long") << QByteArray(200, 'x') << QString(200, 'x') << QByteArray(200, 'x');
}

void MainFrameTest::terminalShowsWhatTheScSends()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);
    QFETCH(QByteArray, logged);
    FrameRig rig;
    QVERIFY(rig.Connect());
    // The connection's exchange has to be over before the log is opened. The file is compared byte
    // for byte, so a late packet in it would fail the test.
    QVERIFY(rig.WaitQuiet());
    const QString logPath = m_dir.filePath("terminal.log");
    QFile::remove(logPath);
    std::string error;
    QVERIFY(rig.doc->OpenLogFile(logPath.toStdString(), &error));
    rig.frame->OnCommand(cmd::kViewTerminal);

    // Puts the bytes on the line as they are, without the simulated SC framing them as a packet.
    rig.sc.Memory().FarEndWrite(reinterpret_cast<const uint8_t*>(sent.constData()), static_cast<size_t>(sent.size()));
    QTRY_COMPARE(rig.frame->TerminalView()->toPlainText(), shown);
    // The log is closed before it is read, so that nothing is still waiting in a buffer when the
    // contents are compared.
    rig.doc->OnCloseLogFile();
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), logged);
}

void MainFrameTest::typingInTheTerminalSendsAtOnce()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    QVERIFY(rig.WaitQuiet());
    rig.frame->OnCommand(cmd::kViewTerminal);
    rig.written.clear();
    QTest::keyClicks(rig.frame->TerminalView(), "$QZ");
    // Compared without waiting: the bytes have to be written while the key press is handled, not
    // at a later turn of the event loop.
    QCOMPARE(rig.written, QByteArray("$QZ"));
    QTest::keyClick(rig.frame->TerminalView(), Qt::Key_Return);
    // The Return key sends a single CR, with no LF after it.
    QCOMPARE(rig.written, QByteArray("$QZ\r"));
    // Only what the SC sends is shown.
    QCOMPARE(rig.frame->TerminalView()->toPlainText(), QString());
}

void MainFrameTest::typingWithThePortClosedOpensItFirst()
{
    QSettings().setValue("Settings/ViewMode", 3);
    FrameRig rig;
    // The port cannot be opened: the user is told, nothing is sent.
    rig.sc.Memory().SetOpenFails(true);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The answer is arranged before the key press, because the message box is modal and keyClick
    // returns only once it has closed. The flag behind told then says whether a box appeared at
    // all.
    auto told = AnswerBox(QMessageBox::Ok, &text, &icon);
    QTest::keyClick(rig.frame->TerminalView(), 'a');
    QVERIFY(*told);
    QCOMPARE(text, QString("Can't Open COM 1"));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(rig.written, QByteArray());

    // Now it opens: the byte follows at once, and no connection set-up runs
    // in Terminal mode.
    rig.sc.Memory().SetOpenFails(false);
    QTest::keyClick(rig.frame->TerminalView(), 'b');
    QVERIFY(rig.doc->GetPort().IsOpen());
    // Only b is on the line: the a typed while the port could not be opened was dropped, not kept
    // for later.
    QCOMPARE(rig.written, QByteArray("b"));
    QVERIFY(!rig.frame->IsTimerRunning(kPollTimer));
}

void MainFrameTest::theFocusAloneSelectsNothing()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    QVERIFY(rig.Deliver("one", "a"));
    QVERIFY(rig.Deliver("two", "b"));
    CMainFrame& frame = *rig.frame;
    // A widget has the keyboard focus only while its window is active, so the focus checks below
    // depend on this.
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // The focus comes back to the list (as after a dialog or a menu).
    frame.MainStatusBar()->setFocus();
    frame.ListView()->setFocus();
    QTRY_VERIFY(frame.ListView()->hasFocus());
    QVERIFY(!rig.doc->GetSelection());
    QVERIFY(!frame.ListView()->currentIndex().isValid());
    QCOMPARE(frame.DetailView()->LineCount(), size_t(0));
    frame.RefreshUi();
    QVERIFY(!frame.Actions()->Action(cmd::kEditDelete)->isEnabled());
    // Even when the command arrives without a selection, it must not fall back to some row: both
    // messages stay.
    frame.OnCommand(cmd::kEditDelete);
    QCOMPARE(rig.doc->GetLogs().Count(kReceiveLog), size_t(2));

    // A click selects; the row is the user's.
    QTest::mouseClick(frame.ListView()->viewport(), Qt::LeftButton, {},
                      frame.ListView()->visualRect(frame.ListView()->model()->index(1, 0)).center());
    QVERIFY(rig.doc->GetSelection() == rig.doc->GetLogs().List(kReceiveLog)[1].get());
    QVERIFY(frame.DetailView()->LineCount() > 0);
}

void MainFrameTest::theDeleteKeyDeletesAsEditDeleteDoes()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    QVERIFY(rig.Deliver("one", "a"));
    QVERIFY(rig.Deliver("two", "b"));
    CVeltraxView* list = rig.frame->ListView();
    // Nothing selected: the key does nothing.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->model()->rowCount(), 2);
    list->setCurrentIndex(list->model()->index(0, 0));
    // With row 0 gone the second message moves up, so the subject in column 2 of the new row 0
    // shows that the right record was deleted.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 2).data().toString(), QString("two"));
}

void MainFrameTest::saveWritesTheNamedDocumentAndTheTitleMarksChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rack.crv");
    FrameRig rig;
    CMainFrame& frame = *rig.frame;
    // Saving to a path names the document, which is what lets the later Ctrl+S go ahead without
    // asking for a file.
    QVERIFY(rig.doc->OnSaveDocument(path.toStdString()));
    frame.RefreshUi();
    QCOMPARE(frame.windowTitle(), QString("Corvane for QZ-T100/200 Series - rack.crv"));
    QVERIFY(rig.Connect());
    QVERIFY(rig.Deliver("kept", "x"));
    frame.RefreshUi();
    // The delivered message modified the document, and the title marks this with an asterisk right
    // after the file name.
    QCOMPARE(frame.windowTitle(), QString("Corvane for QZ-T100/200 Series - rack.crv*"));

    // Ctrl+S: File > Save, to the document's own file without a question.
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!rig.doc->IsModified());
    QCOMPARE(frame.windowTitle(), QString("Corvane for QZ-T100/200 Series - rack.crv"));
    CDocumentFileData data;
    std::string error;
    // Reading the file back proves that the message itself was written, not just that the modified
    // mark was cleared.
    QVERIFY(LoadDocumentFile(path.toStdString(), data, error));
    QCOMPARE(data.receiveLog.size(), size_t(1));
}

void MainFrameTest::columnsFitTheirContentsUntilTheUserSetsThem()
{
    // Stored before the rig is built, so that the list finds it when it sets up its columns. A
    // width stored for one column must not stop the others from fitting themselves.
    QSettings().setValue("Settings/View_RWidth2", 40); // "Subject", as stored
    FrameRig rig;
    QVERIFY(rig.Connect());
    CVeltraxView* list = rig.frame->ListView();
    const int from = list->header()->sectionSize(1);
    QCOMPARE(from, 250);
    // Sixty wide letters cannot fit into 40 pixels, so a Subject column that still fitted its
    // contents would visibly grow.
    const std::string longName(60, 'W');
    QVERIFY(rig.Deliver(longName.c_str(), "x"));
    // The Time column shows the whole time of day.
    const QString time = list->model()->index(0, 3).data().toString();
    QVERIFY(list->header()->sectionSize(3) > list->fontMetrics().horizontalAdvance(time));
    QVERIFY(list->header()->sectionSize(3) >= 120);
    // The stored "Subject" width stays as the user left it.
    QCOMPARE(list->header()->sectionSize(2), 40);
    // Once the user sets a width it is theirs.
    list->header()->resizeSection(3, 70);
    QVERIFY(rig.Deliver("more", "y"));
    QCOMPARE(list->header()->sectionSize(3), 70);
}

void MainFrameTest::detailFollowsTheSelectionAndTheDisplayOptions()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    QVERIFY(rig.Deliver("lines", "a\r\n\r\nb"));
    CMainFrame& frame = *rig.frame;
    CVeltraxMsgView* detail = frame.DetailView();
    QCOMPARE(detail->LineCount(), size_t(0));

    frame.ListView()->setCurrentIndex(frame.ListView()->model()->index(0, 0));
    // This is a reference to the view's own lines and changes whenever the detail is rendered
    // again. The later comparison with the Hex display therefore needs the copy taken before the
    // switch.
    const std::vector<std::string>& lines = detail->Lines().lines;
    // The body's CR LF CR LF is one empty line between a and b.
    const auto a = std::find(lines.begin(), lines.end(), std::string("a"));
    // Both lines after a must exist before they are read through the iterator below.
    QVERIFY(a != lines.end() && a + 2 < lines.end());
    QCOMPARE(*(a + 1), std::string());
    QCOMPARE(*(a + 2), std::string("b"));

    // Display Hex re-renders the detail and leaves the list alone.
    const std::vector<std::string> text = lines;
    frame.OnCommand(cmd::kViewHex);
    QVERIFY(detail->Lines().lines != text);
    QCOMPARE(frame.ListView()->currentIndex().row(), 0);
    QVERIFY(rig.doc->GetSelection());
    // The command is a toggle, so the second call has to bring back exactly the text saved before
    // the first.
    frame.OnCommand(cmd::kViewHex);
    QCOMPARE(detail->Lines().lines, text);

    // A packet arriving refreshes the list: the selection goes, the detail
    // is blank, and the new row is there.
    QVERIFY(rig.Deliver("next", "c"));
    QVERIFY(!rig.doc->GetSelection());
    QCOMPARE(detail->LineCount(), size_t(0));
    QCOMPARE(frame.ListView()->model()->rowCount(), 2);
    QVERIFY(!frame.ListView()->selectionModel()->hasSelection());

    // Edit > Delete removes the selected row and its record.
    frame.ListView()->setCurrentIndex(frame.ListView()->model()->index(0, 0));
    frame.OnCommand(cmd::kEditDelete);
    QCOMPARE(frame.ListView()->model()->rowCount(), 1);
    // The record behind the row has to go too, because rows are matched to records by their
    // position.
    QCOMPARE(rig.doc->GetLogs().RcvRecords().size(), size_t(1));
    QCOMPARE(frame.ListView()->model()->index(0, 2).data().toString(), QString("next"));
    QCOMPARE(Pane(frame.MainStatusBar()->MessageCountPane()), QString("  1 msg "));
}

void MainFrameTest::connectionProgressClosesWithOkAtItsTotal()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    CSendingDlg* progress = rig.frame->ProgressDialog();
    QCOMPARE(progress->windowTitle(), QString("Reading SC Status"));
    QVERIFY(!progress->IsRunning() && !progress->isVisible());
    // The dialog object outlives its run, so its counters can still be read after it has closed.
    QVERIFY(progress->GetTotal() >= 3);
    QCOMPARE(progress->GetStepsTaken(), progress->GetTotal());
    // The bar counts ten units for each step, so a total of 3 steps gives a maximum of 30.
    QCOMPARE(progress->GetProgressBar()->maximum(), 10 * progress->GetTotal());
    QCOMPARE(progress->GetProgressBar()->value(), progress->GetProgressBar()->maximum());
}

void MainFrameTest::cancellingTheConnectionProgressClosesThePort()
{
    FrameRig rig;
    // A silent SC never completes a step, so the progress dialog stays open until it is cancelled.
    rig.sc.Sc().SetSilent(true);
    auto cancelled = Answer<CSendingDlg>([](CSendingDlg* dlg) {
        // The click is delayed so that it reaches a dialog that is already running. With the
        // dialog as the timer's context, the click is dropped if the dialog is destroyed first.
        QTimer::singleShot(50, dlg, [dlg] { dlg->GetCancelButton()->click(); });
    });
    QString text;
    // Two modal windows follow one another inside OnOpenPort, the progress dialog and then the
    // message, so both answers have to be ready before the call.
    auto told = AnswerBox(QMessageBox::Ok, &text);
    rig.frame->OnOpenPort();
    QVERIFY(*cancelled);
    QVERIFY(*told);
    QCOMPARE(text, QString("Fail to read SC Status\nTry again"));
    QVERIFY(!rig.doc->GetPort().IsOpen());
    QVERIFY(!rig.frame->IsTimerRunning(kPollTimer));
    QCOMPARE(Pane(rig.frame->MainStatusBar()->ScStatusPane()), QString("Disconnect"));
}

void MainFrameTest::portSettingsDialogStoresValuesAndDevice()
{
    FrameRig rig;
    CPortSettings before = rig.doc->GetPortSettings();
    // Neither value is the default, so the test can tell both that the dialog shows the document's
    // settings and that the Default button replaces them.
    before.baudRate = 1200;
    before.parity = 2;
    rig.doc->SetPortSettings(before);
    // A check that fails in here returns from the lambda only, before accept(). The dialog then
    // gets no answer from this test.
    auto edited = Answer<CPortSettingsDlg>([](CPortSettingsDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QString("PC COM Port Settings"));
        QCOMPARE(dlg->BaudRateList()->currentText(), QString("1200"));
        QCOMPARE(dlg->ParityList()->currentText(), QString("Even"));
        // The row is looked up by port number, since the position in the list need not equal it.
        // Port 3 starts out with /dev/ttyS2, whose number is one lower.
        dlg->PortList()->setCurrentIndex(dlg->PortList()->findData(3));
        QCOMPARE(dlg->DeviceEdit()->text(), QString("/dev/ttyS2"));
        dlg->DeviceEdit()->setText("/dev/ttyUSB3");
        // Pressed after the port and device were chosen: it resets the line values, here 1200 to
        // 4800 and Even to none, and leaves the port and its device alone.
        dlg->DefaultButton()->click();
        dlg->accept();
    });
    rig.frame->OnCommand(cmd::kPortSettings);
    QVERIFY(*edited);
    const CPortSettings settings = rig.doc->GetPortSettings();
    QCOMPARE(settings.portNumber, uint8_t(3));
    QCOMPARE(settings.baudRate, uint32_t(4800));
    QCOMPARE(settings.parity, uint8_t(0));
    QCOMPARE(settings.dataBits, uint8_t(8));
    QCOMPARE(settings.stopBits, uint8_t(0));
    QVERIFY(rig.doc->IsModified());
    // The device is kept in the settings under its port number, while the line values belong to
    // the document.
    QCOMPARE(QSettings().value("Settings/Port3_device").toString(), QString("/dev/ttyUSB3"));
    // The user chose another device for COM3: this run uses it too.
    QVERIFY(!rig.frame->Routing().HasRunDevice(3));
    QVERIFY(rig.frame->Routing().HasRunDevice(1));
}

void MainFrameTest::portSettingsOkNamesAValueTheListsDoNotOffer()
{
    FrameRig rig;
    CPortSettings settings = rig.doc->GetPortSettings();
    // This rate is not in the list, so the dialog opens with no entry current. It must not quietly
    // choose another rate for the user.
    settings.baudRate = 19200;
    rig.doc->SetPortSettings(settings);
    QString warning;
    auto opened = Answer<CPortSettingsDlg>([&warning](CPortSettingsDlg* dlg) {
        QVERIFY(dlg->BaudRateList()->currentIndex() < 0);
        // OK warns and the dialog stays; Cancel then ends it.
        AnswerBox(QMessageBox::Ok, &warning);
        QTimer::singleShot(0, dlg, [dlg] {
            dlg->accept();
            QVERIFY(dlg->isVisible());
            dlg->reject();
        });
    });
    rig.frame->OnCommand(cmd::kPortSettings);
    QVERIFY(*opened);
    QCOMPARE(warning, QString("Can't read BaudRate"));
    // The refused OK stored nothing, so the unlisted rate survives and the document is not marked
    // as changed.
    QCOMPARE(rig.doc->GetPortSettings().baudRate, uint32_t(19200));
    QVERIFY(!rig.doc->IsModified());
}

void MainFrameTest::logMenuOpensAndClosesTheTrafficLog()
{
    FrameRig rig;
    const QString path = m_dir.filePath("traffic.log");
    // The directory is shared and the last check only asks for a file that is not empty, so an
    // earlier log must not be there to satisfy it.
    QFile::remove(path);
    auto chosen = Answer<QFileDialog>([&path](QFileDialog* dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), QString("log"));
        QVERIFY(dialog->nameFilters().contains("Log Files (*.log)"));
        dialog->selectFile(path);
        // accept() is protected in QFileDialog, but as a slot it can still be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    rig.frame->OnCommand(cmd::kLogOpen);
    QVERIFY(*chosen);
    QVERIFY(rig.doc->IsLogFileOpen());
    QVERIFY(!rig.frame->Actions()->Action(cmd::kLogOpen)->isEnabled());
    QVERIFY(rig.frame->Actions()->Action(cmd::kLogClose)->isEnabled());
    // Connecting while the log is open supplies the traffic that the size check at the end looks
    // for.
    QVERIFY(rig.Connect());
    rig.frame->OnCommand(cmd::kLogClose);
    QVERIFY(!rig.doc->IsLogFileOpen());
    QVERIFY(rig.frame->Actions()->Action(cmd::kLogOpen)->isEnabled());
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.size() > 0);
}

void MainFrameTest::announcementsAppearInTheMessagePane()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    rig.sc.Sc().DeliverObPacket(0x04, {4, 130, 3});
    // The packet waits at the SC until the next poll, which is made by hand here.
    rig.doc->OnPollTimer();
    QTRY_COMPARE(rig.frame->statusBar()->currentMessage(),
                 QString("Sysytem Announce - Send one message - to O/R indicator 3"));
}

void MainFrameTest::overAPseudoTerminalTheReceiveThreadFeedsTheWindow()
{
    FrameRig rig(CEmbeddedSc::DemoConfig(), CEmbeddedSc::Line::PseudoTerminal);
    // Makes sure that the rig really has the pseudo terminal. On another kind of line the test
    // would pass without touching the receive thread.
    QCOMPARE(rig.sc.GetLine(), CEmbeddedSc::Line::PseudoTerminal);
    QVERIFY(rig.Connect());
    // The poller stays idle on this line, so whatever reaches the window must have come through
    // the receive thread.
    QVERIFY(!rig.frame->LinePoller()->IsPolling());
    QVERIFY(rig.Deliver("over", "the line"));
    QCOMPARE(rig.frame->ListView()->model()->rowCount(), 1);

    // The SC's device goes away: the port is closed and the user told.
    QString text;
    auto told = AnswerBox(QMessageBox::Ok, &text);
    // Taken before the SC stops, while the line still exists, because the message has to name the
    // device.
    const QString device = rig.sc.DevicePath();
    rig.sc.Stop();
    QTRY_VERIFY(*told);
    QCOMPARE(text, QString("The serial device %1 was disconnected.\nThe port has been closed.").arg(device));
    QVERIFY(!rig.doc->GetPort().IsOpen());
    QCOMPARE(rig.frame->MainStatusBar()->LampPane()->GetState(), int(kLampPortClosed));
}

void MainFrameTest::flowsRunTheirDialogsOverTheWindow()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    CMainFrame& frame = *rig.frame;

    // Cancel leaves nothing behind. The SC's defaults were read first.
    auto cancelled = Answer<CMessageDlg>([](CMessageDlg* dlg) { dlg->reject(); });
    frame.OnCommand(cmd::kMailMessage);
    QVERIFY(*cancelled);
    // The dialog keeps the title of its last run, which shows that the parameters were read before
    // the Message dialog opened.
    QCOMPARE(frame.ProgressDialog()->windowTitle(), QString("Reading Parameter"));
    QVERIFY(rig.doc->GetLogs().List(kSendLog).empty());

    // A report as the SC's defaults seed it: submitted and accepted by the SC.
    auto sent = Answer<CReportDlg>([](CReportDlg* dlg) { QMetaObject::invokeMethod(dlg, "accept"); });
    frame.OnCommand(cmd::kMailReport);
    QVERIFY(*sent);
    QCOMPARE(rig.doc->GetLogs().Count(kSendLog), size_t(1));
    // Submitting the report records it at once, but the SC's acceptance arrives later and has to
    // be awaited.
    QTRY_VERIFY(rig.doc->GetLogs().SendRecords().front().m_accepted);
    frame.OnCommand(cmd::kViewSendLog);
    QCOMPARE(frame.ListView()->model()->rowCount(), 1);
    QCOMPARE(frame.ListView()->model()->index(0, 1).data().toString(), QString("Report"));

    // The counter's dialog shows the next number.
    auto counter = Answer<CMhaRefNumDlg>([](CMhaRefNumDlg* dlg) {
        QCOMPARE(dlg->Value(), uint8_t(1));
        dlg->reject();
    });
    frame.OnCommand(cmd::kToolMhaRefNum);
    QVERIFY(*counter);

    // The parameter sheet and the Monitor dialog open over the window.
    auto sheet = Answer<CParamPSheet>([](CParamPSheet* dlg) { dlg->reject(); });
    frame.OnCommand(cmd::kToolParameter);
    QVERIFY(*sheet);
    auto monitor = Answer<CMonitorDlg>([](CMonitorDlg* dlg) { dlg->reject(); });
    frame.OnCommand(cmd::kToolMonitor);
    QVERIFY(*monitor);
    // Still only the report: the dialogs that were cancelled left no record behind.
    QCOMPARE(rig.doc->GetLogs().Count(kSendLog), size_t(1));
}

void MainFrameTest::aComposedMessageIsAcceptedAndNotifiedInTheSendLog()
{
    CSimulatedSc::Config config = CEmbeddedSc::DemoConfig();
    // Short delays bring the acceptance and the notifications well within the waits below.
    config.sendDelayMs = 100;
    config.gwyDelayMs = 100;
    config.recipientDelayMs = 100;
    FrameRig rig(config);
    QVERIFY(rig.Connect());
    CMainFrame& frame = *rig.frame;

    // Mail > Message: indicator 2 as the primary recipient, a subject and a
    // text, asking for the recipient's acknowledgment (the SC's default).
    auto composed = Answer<CMessageDlg>([](CMessageDlg* dlg) {
        auto* subject = FindControl<QLineEdit>(dlg, kIdSubject);
        auto* indicator = FindControl<QLineEdit>(dlg, kIdIndicator);
        auto* add = FindControl<QPushButton>(dlg, kIdAdd);
        auto* body = dlg->findChild<QPlainTextEdit*>(ControlName(kIdMessageText));
        QVERIFY(subject && indicator && add);
        // The order follows the form: the kind of address comes first, then its value and the
        // recipient's role, and only then Add, which takes up what the fields hold at that moment.
        FindControl<QRadioButton>(dlg, kIdIndicatorKind)->click();
        indicator->setText("2");
        FindControl<QRadioButton>(dlg, kIdPrimary)->click();
        add->click();
        QTest::keyClicks(subject, "Arrived");
        if (body)
            QTest::keyClicks(body, "Truck 17 at the depot");
        QMetaObject::invokeMethod(dlg, "accept");
    });
    frame.OnCommand(cmd::kMailMessage);
    QVERIFY(*composed);
    QCOMPARE(rig.doc->GetLogs().Count(kSendLog), size_t(1));
    QCOMPARE(rig.doc->GetLogs().List(kSendLog).front()->GetSubjectSummary(), std::string("Arrived"));

    // The SC takes it, sends it, and the notifications come back.
    QTRY_VERIFY_WITH_TIMEOUT(rig.doc->GetLogs().SendRecords().front().m_accepted, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.doc->GetLogs().SendRecords().front().m_notified, 10000);
    frame.OnCommand(cmd::kViewSendLog);
    const std::vector<std::string> row =
        SendLogRow(*rig.doc->GetLogs().List(kSendLog).front(), rig.doc->GetLogs().SendRecords().front());
    QCOMPARE(frame.ListView()->model()->rowCount(), 1);
    // The column is found by its heading, so the test does not depend on its position. A value of
    // -1 means that no heading matched.
    int column = -1;
    for (int c = 0; c < frame.ListView()->model()->columnCount(); ++c)
        if (frame.ListView()->model()->headerData(c, Qt::Horizontal).toString() == "Receive Ack Level")
            column = c;
    QVERIFY(column >= 0);
    // The acknowledgment updates a row that is already displayed, so the cell is read again until
    // it changes.
    QTRY_VERIFY_WITH_TIMEOUT(frame.ListView()->model()->index(0, column).data().toString().endsWith(" Ack"), 10000);
}

void MainFrameTest::endingClosesTheOpenDialogsAndAnswersEveryQuestion()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    CMainFrame& frame = *rig.frame;
    // The program is told to end while the Message dialog's file chooser is
    // open over it: both close, and nothing is sent.
    auto chooser = std::make_shared<std::shared_ptr<bool>>();
    auto composing = Answer<CMessageDlg>([&](CMessageDlg* dlg) {
        *chooser = Answer<QFileDialog>([&](QFileDialog*) { frame.BeginEnding(); });
        // The click returns only when the chooser has closed. The ending thus starts two modal
        // loops deep, and both have to unwind before OnCommand returns.
        FindControl<QPushButton>(dlg, kIdBrowse)->click();
    });
    frame.OnCommand(cmd::kMailMessage);
    QVERIFY(*composing);
    QVERIFY(*chooser && **chooser);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(rig.doc->GetLogs().List(kSendLog).empty());
    QVERIFY(!rig.doc->GetPort().IsOpen());

    // From then on nothing waits for its user (the watchdog would close a
    // window that opened): OK/Cancel is Cancel, Yes/No is Yes.
    QCOMPARE(frame.ShowMessage("Send it?", MsgIcon::Information, MsgButtons::OkCancel), MsgAnswer::Cancel);
    QCOMPARE(frame.ShowMessage("Recover them?", MsgIcon::Exclamation, MsgButtons::YesNo), MsgAnswer::Ok);
    // The remaining prompts answer as if the user had cancelled: no path, no edited value, and a
    // progress run that does not succeed.
    QVERIFY(!frame.AskLogFilePath());
    QVERIFY(!frame.AskMailBodyPath());
    QVERIFY(!frame.AskSaveAsPath(""));
    CPortSettings settings;
    QVERIFY(!frame.EditPortSettings(settings));
    uint8_t ref = 3;
    QVERIFY(!frame.EditMhaRefNum(ref));
    QVERIFY(!frame.RunProgress("Reading SC Status", 3));
    // What those said goes with the report of the end.
    const QString report = frame.FinishEnding(QString());
    QVERIFY2(report.contains("Send it?") && report.contains("Recover them?"), qPrintable(report));
}

// Supplies main() with an application object and runs the slots. The generated .moc file has to be
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainFrameTest)
#include "test_main_frame.moc"
