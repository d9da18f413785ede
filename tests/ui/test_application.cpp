// The program's start and end: the command line, the single instance, the
// first document, the simulated SC, what survives a restart, closing.

#include "document/DocumentFile.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/LampPane.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainStatusBar.h"
#include "ui/app/SingleInstance.h"
#include "ui/app/StartOptions.h"
#include "ui/app/VeltraxApp.h"

#include "FrameTestSupport.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLocalSocket>
#include <QUrl>
#include <QLabel>
#include <QProcess>
#include <QSplitter>
#include <QAction>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without a path the start gets an untitled document.
CStartOptions Simulated(const QString& document = QString())
{
    CStartOptions options;
    options.simulate = true;
    options.documentPath = document;
    return options;
}

} // namespace

// Most tests work at one of two levels: CVeltraxApp takes the whole start from its options, while
// FrameRig builds only the main window and its document on a simulated SC. A restart is played by
// letting one of them go out of scope and building another on the same settings. Modal questions
// are answered by timers armed before the call that opens them, and the watchdog catches a window
// that nobody expected.
class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init()
    {
        // Recent files, placement and view mode left by an earlier test would otherwise decide
        // what the next start opens and shows.
        QSettings().clear();
        // Each start finds only the journals its own test left.
        m_state = std::make_unique<QTemporaryDir>();
        // The folder above is a new one with a new path, and the assignment deleted the previous
        // one, so the variable has to be set again for each test.
        qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    }
    // A window closed by the watchdog fails the test here, with its title and text in the message.
    // Taking the list also empties it, so the next test is not blamed for it.
    void cleanup() { QCOMPARE(m_watchdog.TakeClosed(), QStringList()); }

    void commandLine_data();
    void commandLine();
    void helpListsTheOptionsAndTheDocument();
    void simulateShowsALiveConnection();
    void aSecondStartNobodyAnswersSaysSo();
    void aSecondStartOpensItsDocumentAsFileOpenDoes();
    void simulateStartsWithANewDocument();
    void startOpensTheMostRecentDocumentThatStillReads();
    void aNamedDocumentThatFailsEndsTheStart();
    void placementModeHeightAndWidthsSurviveARestart();
    void aStoredRectangleTooSmallGivesTheDefault();
    void closingWhileConnectedAsksBeforeDisconnecting();
    void closingSavesAModifiedDocument();
    void aRecentFileThatNoLongerOpensLeavesTheList();

private:
    // Holds the settings and the documents of all tests; its files stay until the end of the run,
    // so the tests use different file names.
    QTemporaryDir m_dir;
    // The runtime folder in which the program's socket is found, shared by all tests.
    QTemporaryDir m_runtime;
    std::unique_ptr<QTemporaryDir> m_state;
    CModalWatchdog m_watchdog;
};

void ApplicationTest::initTestCase()
{
    IsolateSettings(m_dir);
    // The XDG base directory rules ask for a runtime folder that only its owner can access. The
    // variable is set here, before any test starts the program.
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void ApplicationTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("simulate");
    QTest::addColumn<QString>("document");
    // The device expected for port 2; empty when the arguments assign none to it.
    QTest::addColumn<QString>("com2");

    QTest::newRow("nothing") << QStringList{} << true << false << "" << "";
    QTest::newRow("document") << QStringList{"/d/truck.crv"} << true << false << "/d/truck.crv" << "";
    QTest::newRow("simulate and device")
        << QStringList{"--simulate", "--port-device", "2=/dev/ttyUSB0", "a.crv"} << true << true << "a.crv"
        << "/dev/ttyUSB0";
    // Only the first = inside the value separates the port from the path: "2=/dev/pts/7" is port 2
    // and /dev/pts/7. The = before it belongs to the option.
    QTest::newRow("device with =") << QStringList{"--port-device=2=/dev/pts/7"} << true << false << ""
                                   << "/dev/pts/7";
    // The pictures are corvane-screenshots' (tests/ui/test_screenshots_program).
    QTest::newRow("no screenshots here") << QStringList{"--screenshots", "/tmp/s"} << false << false << "" << "";
    QTest::newRow("port 5") << QStringList{"--port-device", "5=/dev/ttyS4"} << false << false << "" << "";
    // The port number is fine; the device is refused because its path is not absolute.
    QTest::newRow("relative device") << QStringList{"--port-device", "1=ttyUSB0"} << false << false << "" << "";
    QTest::newRow("no =") << QStringList{"--port-device", "/dev/ttyUSB0"} << false << false << "" << "";
    QTest::newRow("two documents") << QStringList{"a.crv", "b.crv"} << false << false << "" << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << false << false << "" << "";
}

void ApplicationTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(bool, simulate);
    QFETCH(QString, document);
    QFETCH(QString, com2);
    CStartOptions options;
    QString error;
    // The parser expects the program's name as first element, as in argv, so it is put before the
    // arguments of the row.
    QCOMPARE(ParseStartOptions(QStringList{"corvane"} + arguments, options, error), ok);
    // An error text is present exactly when parsing fails.
    QCOMPARE(error.isEmpty(), ok);
    if (!ok)
        return;
    QCOMPARE(options.simulate, simulate);
    QCOMPARE(options.documentPath, document);
    // count comes first because at needs the key to be there; a port without a device then
    // compares as an empty string.
    QCOMPARE(options.portDevices.count(2) ? options.portDevices.at(2) : QString(), com2);
}

void ApplicationTest::helpListsTheOptionsAndTheDocument()
{
    // Without a display at all: the help needs none.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform such as offscreen, inherited from the test run, would let the program create its
    // GUI without a display and hide a help that needs one.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CORVANE_BIN_DIR "/corvane"), {"--help"});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    for (const char* expected : {"--simulate", "--port-device <N=PATH>", "--quit-after-first-paint", "--help",
                                "document"})
        QVERIFY2(help.contains(expected), expected);
    QVERIFY(!help.contains("--screenshots"));

    program.start(QStringLiteral(CORVANE_BIN_DIR "/corvane"), {"--port-device", "9=/dev/x"});
    QVERIFY(program.waitForFinished(20000));
    // A bad option value ends the program with 2, and the error output quotes the option together
    // with its value, so the user sees which one was refused.
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("--port-device 9=/dev/x"));
}

void ApplicationTest::simulateShowsALiveConnection()
{
    CVeltraxApp app(Simulated());
    QCOMPARE(app.Start(), CVeltraxApp::StartResult::Running);
    CMainFrame* frame = app.Frame();
    // The port opens once the window is up, not before.
    QVERIFY(frame->isVisible());
    // This has to stay ahead of the first waiting macro below, which runs the event loop and so
    // gives the port its chance to open.
    QVERIFY(!app.Document()->GetPort().IsOpen());

    QLabel* status = frame->MainStatusBar()->ScStatusPane();
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith("Sat 2"), 10000);
    QVERIFY(status->text().endsWith("Status Idle"));
    QCOMPARE(frame->MainStatusBar()->LampPane()->GetState(), 1);
    // The SC's first message arrives in the Receive Log.
    CVeltraxView* list = frame->ListView();
    // The row must be there before its cells are read; an index into an empty model would only
    // yield empty texts.
    QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount() >= 1, 10000);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QString("Message"));
    QCOMPARE(list->model()->index(0, 2).data().toString(), QString("Welcome"));
    // The spaces around the text are part of what is compared.
    QCOMPARE(frame->MainStatusBar()->MessageCountPane()->text(), QString("  1 msg "));
    // Nothing of this run's devices is stored.
    QVERIFY(!QSettings().contains("Settings/Port1_device"));
}

void ApplicationTest::aSecondStartNobodyAnswersSaysSo()
{
    // The lock is held, but nobody listens for a second start.
    CSingleInstanceLock first;
    // The lock is taken with the default name and folder, the same ones the start below will try.
    QVERIFY(first.TryAcquire());
    // The document is never created on disk. The start ends as NotPassed rather than Failed, so
    // the path matters only as a name in the message.
    CVeltraxApp second(Simulated(m_dir.filePath("a.crv")));
    QCOMPARE(second.Start(), CVeltraxApp::StartResult::NotPassed);
    QVERIFY(!second.Frame());
    QVERIFY2(second.StartMessage().contains("a.crv was not opened"), qPrintable(second.StartMessage()));
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                            [](QWidget* w) { return w->isVisible(); }));
}

void ApplicationTest::aSecondStartOpensItsDocumentAsFileOpenDoes()
{
    const QString path = m_dir.filePath("passed.crv");
    {
        CDocumentFileData data;
        // A value to recognise the document by once it has been opened.
        data.mhaRefNum = 9;
        std::string error;
        QVERIFY(SaveDocumentFile(path.toStdString(), data, error));
    }
    CVeltraxApp app(Simulated());
    QCOMPARE(app.Start(), CVeltraxApp::StartResult::Running);
    CVeltraxDoc& doc = *app.Document();
    // Connected, with the simulated SC's welcome received (not to be kept).
    QTRY_VERIFY_WITH_TIMEOUT(doc.GetScStatus().IsValid() && !doc.GetLogs().List(kReceiveLog).empty(), 10000);
    // Cleared only after the welcome has arrived, because received traffic marks the document as
    // modified. With the flag down, the disconnect question is the only box the test has to
    // answer.
    doc.SetModifiedFlag(false);

    // A bare socket plays the second program. A request is one line, the word open, a tab and the
    // path, and the reply is one line too. Percent encoding keeps a tab or line break in a path
    // from splitting the request.
    QLocalSocket second;
    second.connectToServer(QDir(m_runtime.path()).filePath("Veltrax.socket"));
    QVERIFY(second.waitForConnected(5000));
    // File > Open's disconnect question; Cancel leaves everything as it was.
    auto asked = AnswerBox(QMessageBox::Cancel);
    second.write("open\t" + QUrl::toPercentEncoding(path) + "\n");
    QTRY_VERIFY_WITH_TIMEOUT(second.canReadLine(), 5000);
    // The reply confirms that the request was taken, not that the document was opened: here the
    // question is cancelled and the path stays empty.
    QCOMPARE(second.readLine(), QByteArray("ok\n"));
    QTRY_VERIFY_WITH_TIMEOUT(*asked, 10000);
    QVERIFY(doc.GetPort().IsOpen());
    QVERIFY(doc.GetPathName().empty());

    // The request is repeated over a connection of its own, this time with the disconnect question
    // confirmed.
    QLocalSocket fourth;
    fourth.connectToServer(QDir(m_runtime.path()).filePath("Veltrax.socket"));
    QVERIFY(fourth.waitForConnected(5000));
    asked = AnswerBox(QMessageBox::Ok);
    fourth.write("open\t" + QUrl::toPercentEncoding(path) + "\n");
    // The path changes only after the question has been answered, so the test waits for it before
    // it looks at the flag and the content.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(doc.GetPathName()), path, 10000);
    QVERIFY(*asked);
    QCOMPARE(doc.PeekMhaRefNum(), uint8_t(9));
    QCOMPARE(app.Frame()->windowTitle(), QString("Corvane for QZ-T100/200 Series - passed.crv"));
}

void ApplicationTest::simulateStartsWithANewDocument()
{
    const QString path = m_dir.filePath("real.crv");
    {
        // Puts a saved document at the head of the recent files, the one a start without
        // simulation would open.
        FrameRig rig;
        QVERIFY(rig.doc->OnSaveDocument(path.toStdString()));
        rig.frame->RefreshUi();
    }
    QCOMPARE(QSettings().value("Recent File List/File1").toString(), path);
    const QByteArray before = ReadAll(path);
    {
        CVeltraxApp app(Simulated());
        QCOMPARE(app.Start(), CVeltraxApp::StartResult::Running);
        // The recent list names real.crv, yet the simulated start leaves it alone.
        QVERIFY(app.Document()->GetPathName().empty());
        QTRY_VERIFY_WITH_TIMEOUT(app.Document()->IsModified(), 10000);
        // The simulated traffic is the untitled document's; the window says
        // it is not saved.
        QTRY_VERIFY_WITH_TIMEOUT(app.Frame()->windowTitle().endsWith("New Connection*"), 5000);
        // Both answers wait for a message box at the same time. Answer marks a box once it is
        // taken, so one box cannot serve for both questions.
        auto dontSave = Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
        auto disconnect = AnswerBox(QMessageBox::Ok);
        QVERIFY(app.Frame()->close());
        QVERIFY(*dontSave && *disconnect);
    }
    // Compares the bytes from before the run with those after it: the simulated traffic has not
    // reached the real document.
    QCOMPARE(ReadAll(path), before);
}

void ApplicationTest::startOpensTheMostRecentDocumentThatStillReads()
{
    const QString path = m_dir.filePath("truck.crv");
    {
        FrameRig rig;
        // The number tells later that the content was read from the file, not just its name taken
        // over.
        rig.doc->SetMhaRefNum(42);
        QVERIFY(rig.doc->OnSaveDocument(path.toStdString()));
        rig.frame->RefreshUi();
        // A saved document is the newest recent file.
        QCOMPARE(QSettings().value("Recent File List/File1").toString(), path);
    }
    // A real run, on a simulated SC of the test's own.
    CEmbeddedSc sc(CEmbeddedSc::DemoConfig(), CEmbeddedSc::Line::PseudoTerminal);
    QVERIFY(sc.Start());
    CStartOptions real;
    // Port 1 leads to the pseudo-terminal while simulate stays off, so the start chooses its first
    // document by the ordinary rule.
    real.portDevices[1] = sc.DevicePath();
    {
        CVeltraxApp app(real);
        QCOMPARE(app.Start(), CVeltraxApp::StartResult::Running);
        QCOMPARE(QString::fromStdString(app.Document()->GetPathName()), path);
        QCOMPARE(app.Document()->PeekMhaRefNum(), uint8_t(42));
        QCOMPARE(app.Frame()->windowTitle(), QString("Corvane for QZ-T100/200 Series - truck.crv"));
        QTRY_VERIFY_WITH_TIMEOUT(app.Document()->GetScStatus().IsValid(), 10000);
        // The next start opens the same device, so this run gives it up first.
        app.Document()->ClosePort();
    }
    // Gone from the disk: a new document, without a word.
    QVERIFY(QFile::remove(path));
    // The same options and settings, with only the file missing. No answer is armed: a message box
    // here would stay until the watchdog closed it, and cleanup would then report it.
    CVeltraxApp app(real);
    QCOMPARE(app.Start(), CVeltraxApp::StartResult::Running);
    QVERIFY(app.Document()->GetPathName().empty());
    QCOMPARE(app.Frame()->windowTitle(), QString("Corvane for QZ-T100/200 Series - New Connection"));
    QTRY_VERIFY_WITH_TIMEOUT(app.Document()->GetPort().IsOpen(), 10000);
    app.Document()->ClosePort();
}

void ApplicationTest::aNamedDocumentThatFailsEndsTheStart()
{
    const QString path = m_dir.filePath("broken.crv");
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a document");
    broken.close();
    QString text;
    // Armed before Start because the message box runs its own loop inside that call.
    auto told = AnswerBox(QMessageBox::Ok, &text);
    CVeltraxApp app(Simulated(path));
    // A document named on the command line is treated more strictly than one from the recent
    // files: it brings a message and ends the start, where the other gives way to a new document.
    QCOMPARE(app.Start(), CVeltraxApp::StartResult::Failed);
    QVERIFY(*told);
    QVERIFY(text.startsWith("Failed to open document."));
}

void ApplicationTest::placementModeHeightAndWidthsSurviveARestart()
{
    {
        FrameRig rig;
        CMainFrame& frame = *rig.frame;
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The user moves and sizes the window by its frame.
        frame.move(50, 60);
        // resize() sets the size without the window frame, so the frame's margins are taken off
        // first. With borders of 4 and a title bar of 24, for example, 892 by 472 inside makes 900
        // by 500 outside.
        frame.resize(QSize(900, 500).shrunkBy(QMargins(frame.geometry().left() - frame.frameGeometry().left(),
                                                       frame.geometry().top() - frame.frameGeometry().top(),
                                                       frame.frameGeometry().right() - frame.geometry().right(),
                                                       frame.frameGeometry().bottom() - frame.geometry().bottom())));
        // A window system may apply the new geometry later, so it is waited for.
        QTRY_COMPARE(frame.frameGeometry(), QRect(50, 60, 900, 500));
        frame.Splitter()->setSizes({240, 200});
        frame.ListView()->header()->resizeSection(2, 333); // Receive Log "Subject"
        // Column widths belong to a view mode. Switching must keep the 333 of the Receive Log
        // before the header shows the Send Log's columns.
        frame.OnViewMode(kViewSendLog);
        frame.ListView()->header()->resizeSection(7, 99); // Send Log "Error Code"
    }
    QSettings settings;
    // The first window is gone by now, so these are the values it left behind. Bottom is top plus
    // outer height, 60 + 500 = 560.
    QCOMPARE(settings.value("Settings/Frame_left").toInt(), 50);
    QCOMPARE(settings.value("Settings/Frame_bottom").toInt(), 560);
    QCOMPARE(settings.value("Settings/ViewMode").toInt(), 1);
    // Stored although the Send Log was showing at the end; the two modes have separate keys.
    QCOMPARE(settings.value("Settings/View_RWidth2").toInt(), 333);
    QCOMPARE(settings.value("Settings/View_SWidth7").toInt(), 99);

    FrameRig rig;
    CMainFrame& frame = *rig.frame;
    QCOMPARE(frame.GetViewMode(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_COMPARE(frame.frameGeometry(), QRect(50, 60, 900, 500));
    QCOMPARE(frame.OuterNormalGeometry(), QRect(50, 60, 900, 500));
    QCOMPARE(frame.Splitter()->sizes().first(), 240);
    QCOMPARE(frame.ListView()->header()->sectionSize(7), 99);
    frame.OnViewMode(kViewReceiveLog);
    // The width comes back only with its own mode, after the switch to the Receive Log.
    QCOMPARE(frame.ListView()->header()->sectionSize(2), 333);
    // A column nobody resized keeps its default width.
    QCOMPARE(frame.ListView()->header()->sectionSize(1), 250);
}

void ApplicationTest::aStoredRectangleTooSmallGivesTheDefault()
{
    QSettings settings;
    // The width is 90 - 10 = 80, under the minimum of 100. The height of 390 would do, but one
    // side too small is enough to drop the rectangle.
    settings.setValue("Settings/Frame_left", 10);
    settings.setValue("Settings/Frame_top", 10);
    settings.setValue("Settings/Frame_right", 90);
    settings.setValue("Settings/Frame_bottom", 400);
    settings.setValue("Settings/ViewMode", 7);
    FrameRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(rig.frame.get()));
    // The outer window, its frame and title bar on screen.
    QTRY_COMPARE(rig.frame->frameGeometry(), QRect(0, 0, 760, 480));
    // A mode outside the four starts in the Receive Log.
    QCOMPARE(rig.frame->GetViewMode(), 0);
}

void ApplicationTest::closingWhileConnectedAsksBeforeDisconnecting()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    auto asked = AnswerBox(QMessageBox::Cancel, &text, &icon);
    // close() returns false when the window refuses to close, here because the question was
    // cancelled.
    QVERIFY(!rig.frame->close());
    QVERIFY(*asked);
    QCOMPARE(text, QString("You are currently connected.\nAre you sure you want to disconnect now?"));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(rig.frame->isVisible());
    QVERIFY(rig.doc->GetPort().IsOpen());
    // Polling goes on as well, so the connection is not merely open but still served.
    QVERIFY(rig.frame->IsTimerRunning(kPollTimer));

    asked = AnswerBox(QMessageBox::Ok);
    QVERIFY(rig.frame->close());
    QVERIFY(*asked);
    QVERIFY(!rig.doc->GetPort().IsOpen());
}

void ApplicationTest::closingSavesAModifiedDocument()
{
    FrameRig rig;
    QVERIFY(rig.Connect());
    // The received message is what makes the untitled document modified and so brings up the save
    // question.
    QVERIFY(rig.Deliver("keep", "me"));
    QVERIFY(rig.doc->IsModified());
    const QString path = m_dir.filePath("closing.crv");
    // Makes sure that the file found at the end was written by this test, and that the file dialog
    // has nothing to ask about overwriting.
    QFile::remove(path);

    // An untitled document: Save, Don't Save or Cancel, while still
    // connected. Cancel keeps the program running and connected.
    QString text;
    auto asked = Answer<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        QCOMPARE(box->button(QMessageBox::Discard)->text(), QString("Don't Save"));
        box->button(QMessageBox::Cancel)->click();
    });
    QVERIFY(!rig.frame->close());
    QVERIFY(*asked);
    QCOMPARE(text, QString("Save changes to New Connection before closing?"));
    QVERIFY(rig.frame->isVisible());
    QVERIFY(rig.doc->GetPort().IsOpen());

    // Save, then the file name declined: still running and connected.
    asked = Answer<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Save)->click(); });
    // Can be armed together with the answer above, since one looks only for a message box and the
    // other only for a file dialog.
    auto declined = Answer<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QVERIFY(!rig.frame->close());
    QVERIFY(*asked && *declined);
    QVERIFY(rig.doc->GetPort().IsOpen());

    // The name is asked before the disconnect question.
    bool openWhenAsked = false;
    QString disconnectText;
    // Stays null until Save has been pressed, which is why the check after closing tests the
    // pointer before the flag.
    std::shared_ptr<bool> disconnect;
    asked = Answer<QMessageBox>([&](QMessageBox* box) {
        box->button(QMessageBox::Save)->click();
        // Armed only after the click on Save, so it cannot take the save question for the
        // disconnect question; both are message boxes.
        disconnect = Answer<QMessageBox>([&](QMessageBox* next) {
            disconnectText = next->text();
            next->button(QMessageBox::Ok)->click();
        });
    });
    auto named = Answer<QFileDialog>([&](QFileDialog* dialog) {
        // Records whether the port is still open while the name is being asked, which proves the
        // order of the two questions.
        openWhenAsked = rig.doc->GetPort().IsOpen();
        dialog->selectFile(path);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QVERIFY(rig.frame->close());
    QVERIFY(*asked && *named && disconnect && *disconnect);
    QVERIFY(openWhenAsked);
    QCOMPARE(disconnectText, QString("You are currently connected.\nAre you sure you want to disconnect now?"));
    QVERIFY(!rig.doc->GetPort().IsOpen());
    QVERIFY(QFile::exists(path));
    // Saving has cleared the modified flag, and the new document leads the recent files.
    QVERIFY(!rig.doc->IsModified());
    QCOMPARE(QSettings().value("Recent File List/File1").toString(), path);
}

void ApplicationTest::aRecentFileThatNoLongerOpensLeavesTheList()
{
    const QString good = m_dir.filePath("good.crv");
    const QString bad = m_dir.filePath("bad.crv");
    {
        FrameRig rig;
        // The order of saving sets the order of the list: the one saved last, bad.crv, comes
        // first.
        QVERIFY(rig.doc->OnSaveDocument(good.toStdString()));
        rig.frame->RefreshUi();
        QVERIFY(rig.doc->OnSaveDocument(bad.toStdString()));
        rig.frame->RefreshUi();
    }
    QFile damaged(bad);
    // Damaged only after the first window is gone, so the list still names a file that did open
    // once.
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("x");
    damaged.close();

    FrameRig rig;
    // A new window has read the list back from the settings; the damaged file is still in it, as
    // nothing has tried to open it yet.
    QCOMPARE(rig.frame->RecentFiles().Files(), (QStringList{bad, good}));
    auto told = AnswerBox(QMessageBox::Ok);
    // The first entry is the damaged file. Opening it fails with a message, and the failure takes
    // it off the list.
    rig.frame->OnCommand(cmd::kFileMru1);
    QVERIFY(*told);
    QCOMPARE(rig.frame->RecentFiles().Files(), QStringList{good});
    // The remaining file has moved up to number 1, in the menu text too.
    QCOMPARE(rig.frame->Actions()->Action(cmd::kFileMru1)->text(), "&1 " + good);
    // The same command now means good.crv, which opens without a question.
    rig.frame->OnCommand(cmd::kFileMru1);
    QCOMPARE(QString::fromStdString(rig.doc->GetPathName()), good);
}

QTEST_MAIN(ApplicationTest)
#include "test_application.moc"
