// The desktop program as a process: without a display, started a second
// time, ended by the signals of a kill, Ctrl+C and the end of a session
// (whatever box is open then), with a FIFO where it expects a file, and
// ended by itself after its first paint.

#include "document/DocumentFile.h"
#include "tools/scsim/PtyAdapter.h"
#include "ui/app/ExitSignals.h"
#include "ui/app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

const QString kCorvane = QStringLiteral(CORVANE_BIN_DIR "/corvane");
const QString kScsim = QStringLiteral(CORVANE_BIN_DIR "/corvane-scsim");

// Waits for a condition while the event loop runs; false after timeoutMs.
template <class F>
bool WaitFor(F condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// corvane-scsim on a pseudo-terminal, its output gathered as it comes.
struct Scsim {
    QProcess process;
    QByteArray output;

    bool Start()
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { output += process.readAllStandardOutput(); });
        process.start(kScsim, {"--quiet"});
        return WaitFor([this] { return output.contains('\n'); }, 10000);
    }
    QString Device() const { return QString::fromLocal8Bit(output.left(output.indexOf('\n'))); }
    // True once text appears in the output after position from.
    bool WaitForOutput(const QByteArray& text, qsizetype from, int timeoutMs)
    {
        return WaitFor([&] { return output.indexOf(text, from) >= 0; }, timeoutMs);
    }
    ~Scsim()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

// What a program writes to standard error, gathered as it comes.
struct ErrorText {
    QProcess& process;
    QByteArray text;

    bool WaitFor(const QByteArray& part, int timeoutMs)
    {
        return ::WaitFor(
            [&] {
                text += process.readAllStandardError();
                return text.contains(part);
            },
            timeoutMs);
    }
    QByteArray All()
    {
        text += process.readAllStandardError();
        return text;
    }
};

} // namespace

class ProgramProcessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutADisplayItSaysWhatToUse_data();
    void withoutADisplayItSaysWhatToUse();
    void aSecondStartPassesTheDocumentOn();
    void aSecondStartNobodyAnswersFails();
    void aSignalEndsAsExitDoesAndSavesWhatWasReceived_data();
    void aSignalEndsAsExitDoesAndSavesWhatWasReceived();
    void aSignalEndsTheProgramUnderABoxOfItsStart_data();
    void aSignalEndsTheProgramUnderABoxOfItsStart();
    void aSignalEndsTheProgramUnderTheProgressDialog();
    void aFifoAsTheMostRecentDocumentIsPassedOver();
    void quitAfterFirstPaintEndsWithoutOpeningThePort();

private:
    // The program with its settings, lock and data in the test's folders.
    void Prepare(QProcess& program) const;
    bool WaitForSocket() const;

    std::unique_ptr<QTemporaryDir> m_home;
    QList<QProcess*> m_running;
};

void ProgramProcessTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath("runtime"));
    QFile::setPermissions(m_home->filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void ProgramProcessTest::cleanup()
{
    for (QProcess* program : std::as_const(m_running)) {
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
        delete program;
    }
    m_running.clear();
}

void ProgramProcessTest::Prepare(QProcess& program) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_home->filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", m_home->filePath("config"));
    env.insert("XDG_DATA_HOME", m_home->filePath("data"));
    // No untitled journal of another run is offered at the start.
    env.insert("XDG_STATE_HOME", m_home->filePath("state"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
}

bool ProgramProcessTest::WaitForSocket() const
{
    const QString socket = m_home->filePath("runtime/Veltrax.socket");
    return WaitFor([&] { return QFile::exists(socket); }, 20000);
}

void ProgramProcessTest::withoutADisplayItSaysWhatToUse_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("no display named") << QString();
    QTest::newRow("a display nobody serves") << QStringLiteral(":97");
}

void ProgramProcessTest::withoutADisplayItSaysWhatToUse()
{
    QFETCH(QString, display);
    QProcess program;
    Prepare(program);
    QProcessEnvironment env = program.processEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DISPLAY");
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    program.setProcessEnvironment(env);
    program.start(kCorvane, {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QByteArray error = program.readAllStandardError();
    QVERIFY2(error.contains("no display"), error.constData());
    QVERIFY(error.contains("corvane-cli"));
    QVERIFY(error.contains("QT_QPA_PLATFORM=offscreen"));
}

void ProgramProcessTest::aSecondStartPassesTheDocumentOn()
{
    const QString path = m_home->filePath("truck.crv");
    auto* first = new QProcess;
    m_running << first;
    Prepare(*first);
    first->start(kCorvane, {"--simulate"});
    QVERIFY(WaitForSocket());

    // Named relative to where the second start runs.
    QProcess second;
    Prepare(second);
    second.setWorkingDirectory(m_home->path());
    second.start(kCorvane, {"truck.crv"});
    QVERIFY(second.waitForFinished(20000));
    const QByteArray told = second.readAllStandardError();
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(told.contains("already running"), told.constData());
    QVERIFY(told.contains(path.toLocal8Bit() + " was passed to it"));

    // Without a document, it only brings the window forward.
    second.start(kCorvane, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains("brought forward"));

    // It goes on running (it opens the document as File > Open does, which
    // asks its user first: see test_application).
    QCOMPARE(first->state(), QProcess::Running);
    first->terminate();
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(first->exitCode(), 0);
}

void ProgramProcessTest::aSecondStartNobodyAnswersFails()
{
    // The lock is held by a program that does not listen.
    CSingleInstanceLock held(QStringLiteral("Veltrax"), m_home->filePath("runtime"));
    QVERIFY(held.TryAcquire());
    QProcess second;
    Prepare(second);
    second.start(kCorvane, {m_home->filePath("a.crv")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 1);
    const QByteArray told = second.readAllStandardError();
    QVERIFY2(told.contains("already running, but"), told.constData());
    QVERIFY(told.contains("a.crv was not opened"));
}

void ProgramProcessTest::aSignalEndsAsExitDoesAndSavesWhatWasReceived_data()
{
    QTest::addColumn<int>("signalNumber");
    // With the disconnect question of a second start's File > Open open.
    QTest::addColumn<bool>("underABox");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM under a box") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP under a box") << int(SIGHUP) << true;
}

void ProgramProcessTest::aSignalEndsAsExitDoesAndSavesWhatWasReceived()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, underABox);
    const QString path = m_home->filePath("buoy.crv");
    {
        CDocumentFileData data;
        std::string error;
        QVERIFY(SaveDocumentFile(path.toStdString(), data, error));
    }
    Scsim sc;
    QVERIFY(sc.Start());
    auto* program = new QProcess;
    m_running << program;
    Prepare(*program);
    program->start(kCorvane, {"--port-device", "1=" + sc.Device(), path});
    // Connected once the set-up's Status has been acknowledged.
    QVERIFY(sc.WaitForOutput("SC -> DTE: Status", 0, 20000));

    const qsizetype before = sc.output.size();
    sc.process.write("message Kept\n");
    // Fetched by the next status poll and acknowledged.
    QVERIFY(sc.WaitForOutput("SC -> DTE: OB Message", before, 30000));
    const qsizetype sent = sc.output.indexOf("SC -> DTE: OB Message", before);
    QVERIFY(sc.WaitForOutput("DTE -> SC: Link Level Acknowledgment", sent, 10000));

    ErrorText told{*program, {}};
    if (underABox) {
        // File > Open saves the document first, then asks; what arrives
        // while the question is open is the document's too.
        QProcess second;
        Prepare(second);
        second.start(kCorvane, {m_home->filePath("other.crv")});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(told.WaitFor("Are you sure you want to disconnect now?", 20000), told.All().constData());
        const qsizetype asked = sc.output.size();
        sc.process.write("message Under the box\n");
        QVERIFY(sc.WaitForOutput("SC -> DTE: OB Message", asked, 30000));
        const qsizetype again = sc.output.indexOf("SC -> DTE: OB Message", asked);
        QVERIFY(sc.WaitForOutput("DTE -> SC: Link Level Acknowledgment", again, 10000));
    }
    QCOMPARE(::kill(static_cast<pid_t>(program->processId()), signalNumber), 0);
    QVERIFY(program->waitForFinished(20000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY2(told.All().contains("saved as " + path.toLocal8Bit()), told.All().constData());

    CDocumentFileData data;
    std::string error;
    QVERIFY(LoadDocumentFile(path.toStdString(), data, error));
    QCOMPARE(data.receiveLog.size(), size_t(underABox ? 2 : 1));
    for (const auto& packet : data.receiveLog)
        QCOMPARE(QString::fromStdString(packet->GetKindName()), QString("Message"));
}

void ProgramProcessTest::aSignalEndsTheProgramUnderABoxOfItsStart_data()
{
    // What is at the name: "fifo" or "folder".
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("boxSays");
    QTest::newRow("a folder at the journal's name") << "" << "folder" << int(SIGTERM)
                                                    << QByteArray("cannot be read (it is a folder)");
    QTest::newRow("a FIFO at the journal's name") << "" << "fifo" << int(SIGHUP)
                                                  << QByteArray("cannot be read (it is a FIFO)");
    QTest::newRow("a FIFO at the document's name") << "fifo" << "" << int(SIGINT)
                                                   << QByteArray("Failed to open document. Cannot open");
}

void ProgramProcessTest::aSignalEndsTheProgramUnderABoxOfItsStart()
{
    QFETCH(QString, document);
    QFETCH(QString, journal);
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, boxSays);
    const QString path = m_home->filePath("buoy.crv");
    auto make = [](const QString& what, const QString& at) {
        const QByteArray name = at.toLocal8Bit();
        return what == "fifo" ? ::mkfifo(name.constData(), 0600) == 0 : ::mkdir(name.constData(), 0700) == 0;
    };
    if (document.isEmpty()) {
        CDocumentFileData data;
        std::string error;
        QVERIFY(SaveDocumentFile(path.toStdString(), data, error));
    } else {
        QVERIFY(make(document, path));
    }
    if (!journal.isEmpty())
        QVERIFY(make(journal, path + ".journal"));

    auto* program = new QProcess;
    m_running << program;
    Prepare(*program);
    ErrorText error{*program, {}};
    program->start(kCorvane, {path});
    // The box is open: it says what it says on standard error too.
    QVERIFY2(error.WaitFor(boxSays, 20000), error.All().constData());
    QCOMPARE(::kill(static_cast<pid_t>(program->processId()), signalNumber), 0);
    QVERIFY2(program->waitForFinished(20000), error.All().constData());
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY2(error.All().contains(QByteArray(CExitSignals::Name(signalNumber)) + ": ending."), error.All().constData());
}

void ProgramProcessTest::aSignalEndsTheProgramUnderTheProgressDialog()
{
    // An SC that never answers: the set-up's progress dialog waits for it.
    CPtyAdapter far;
    std::string farError;
    QVERIFY2(far.Open(&farError), farError.c_str());
    const QString path = m_home->filePath("silent.crv");
    {
        CDocumentFileData data;
        std::string error;
        QVERIFY(SaveDocumentFile(path.toStdString(), data, error));
    }
    auto* program = new QProcess;
    m_running << program;
    Prepare(*program);
    program->start(kCorvane, {"--port-device", "1=" + QString::fromStdString(far.GetSlavePath()), path});
    // Its first packet is written just before the dialog opens, whose loop
    // is the first to hear of the signal.
    uint8_t byte = 0;
    QVERIFY(WaitFor([&] { return far.Read(&byte, 1, 0) > 0; }, 20000));
    QCOMPARE(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
    QVERIFY(program->waitForFinished(20000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    QVERIFY2(program->readAllStandardError().contains("SIGTERM: ending."), "");
}

void ProgramProcessTest::aFifoAsTheMostRecentDocumentIsPassedOver()
{
    const QString fifo = m_home->filePath("recent.crv");
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    {
        QSettings stored(m_home->filePath("config/NXL/Corvane.conf"), QSettings::IniFormat);
        stored.setValue("Recent File List/File1", fifo);
    }
    QProcess program;
    Prepare(program);
    program.start(kCorvane, {"--quit-after-first-paint"});
    // Started with a new document, painted and ended by itself.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(program.readAllStandardOutput().contains("painted"));
    const QByteArray told = program.readAllStandardError();
    QVERIFY2(told.contains("the most recent document " + fifo.toLocal8Bit() + " is not opened: it is a FIFO."),
             told.constData());
}

void ProgramProcessTest::quitAfterFirstPaintEndsWithoutOpeningThePort()
{
    const QString path = m_home->filePath("painted.crv");
    {
        CDocumentFileData data;
        std::string error;
        QVERIFY(SaveDocumentFile(path.toStdString(), data, error));
    }
    const QByteArray stored = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // COM1 leads to a pseudo-terminal: opening it would set the document's
    // line settings (4800 baud) and start the connection set-up on it.
    CPtyAdapter far;
    std::string farError;
    QVERIFY2(far.Open(&farError), farError.c_str());
    termios before {};
    QVERIFY(far.GetLineSettings(before));
    QVERIFY(cfgetospeed(&before) != B4800);
    QProcess program;
    Prepare(program);
    program.start(kCorvane, {"--quit-after-first-paint", "--port-device",
                             "1=" + QString::fromStdString(far.GetSlavePath()), path});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray told = program.readAllStandardOutput();
    QCOMPARE(told.count('\n'), 1);
    QVERIFY2(told.contains("painted"), told.constData());
    // The port was never opened: the line as it was, nothing written to it.
    termios after {};
    QVERIFY(far.GetLineSettings(after));
    QCOMPARE(cfgetospeed(&after), cfgetospeed(&before));
    uint8_t byte = 0;
    QCOMPARE(far.Read(&byte, 1, 0), 0L);
    // The document opened, shown and left as it was.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), stored);
}

QTEST_MAIN(ProgramProcessTest)
#include "test_program_process.moc"
