#include "ui/app/VeltraxApp.h"

#include "document/VeltraxDoc.h"
#include "platform/Files.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/app/EmbeddedSc.h"
#include "ui/app/ExitSignals.h"
#include "ui/app/InstanceChannel.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainFrame.h"
#include "ui/app/PortDeviceSettings.h"
#include "ui/app/PrintText.h"
#include "ui/app/SingleInstance.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void UseCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

// Once the watched widget has been painted (the paint handled, the queued
// call runs after it): one line on standard output and the end of the
// event loop with exit code 0.
class CFirstPaintQuit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fputs("corvane: the list pane was painted; ending.\n", stdout);
                    std::fflush(stdout);
                    QApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

// Whether the most recent document can be read: anything but a file there
// (a FIFO would hold the start for ever) is told and passed over, as is a
// file that cannot be opened; one that is gone is passed over in silence.
bool CanReadRecentFile(const QString& path)
{
    std::string why;
    const int fd = OpenRegularFile(QFile::encodeName(path).toStdString(), O_RDONLY, 0, why);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != ENOENT)
        PrintText(stderr, QStringLiteral("corvane: the most recent document %1 is not opened: %2.\n")
                              .arg(path, QString::fromLocal8Bit(why.c_str())));
    return false;
}

} // namespace

CVeltraxApp::CVeltraxApp(CStartOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

CVeltraxApp::~CVeltraxApp()
{
    m_signals.reset();
    m_server.reset();
    if (m_frame)
        m_frame->DetachDocument();
    m_doc.reset();
    m_frame.reset();
    m_sim.reset();
    m_lock.reset();
}

void CVeltraxApp::RunAlone(const CSimulatedSc::Config& simulator)
{
    m_aloneSim = simulator;
    m_options.simulate = true;
}

CVeltraxApp::StartResult CVeltraxApp::Start()
{
    // A run alone is a program of its own: it may run beside the user's copy.
    if (!m_aloneSim) {
        m_lock = std::make_unique<CSingleInstanceLock>();
        if (!m_lock->TryAcquire())
            return PassToRunningCopy();
        m_server = std::make_unique<CInstanceServer>();
        QString error;
        if (!m_server->Listen(InstanceSocketPath(m_lock->FilePath()), error))
            qWarning("corvane: a second start cannot reach this one: %s", qPrintable(error));
        m_signals = std::make_unique<CExitSignals>();
        connect(m_signals.get(), &CExitSignals::Received, this, &CVeltraxApp::OnExitSignal);
    }
    QApplication::setWindowIcon(ProgramIcon());

    if (m_options.simulate) {
        m_sim = std::make_unique<CEmbeddedSc>(m_aloneSim ? *m_aloneSim : CEmbeddedSc::DemoConfig(),
                                              CEmbeddedSc::Line::PseudoTerminal);
        QString notice;
        m_sim->Start(&notice);
        if (!notice.isEmpty())
            qWarning("%s", qPrintable(notice));
    }
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetEchoMessages(!m_aloneSim);
    RouteDevices();
    m_doc = std::make_unique<CVeltraxDoc>(*m_frame);
    m_frame->AttachDocument(*m_doc);
    const bool opened = OpenFirstDocument();
    // A signal came while a box of the start was open: its event loop has
    // ended, and the program's own would not hear of it.
    if (m_exitSignal)
        return StartResult::Running;
    if (!opened)
        return StartResult::Failed;
    if (m_server) {
        connect(m_server.get(), &CInstanceServer::Requested, m_frame.get(),
                &CMainFrame::OnSecondStart);
    }

    if (m_options.quitAfterFirstPaint)
        QuitAfterFirstPaint();
    m_frame->show();
    m_frame->repaint();
    // WM_OPEN_PORT: once the window is up, the document opens its port.
    if (!m_options.quitAfterFirstPaint)
        QMetaObject::invokeMethod(m_frame.get(), &CMainFrame::OnOpenPort, Qt::QueuedConnection);
    return StartResult::Running;
}

void CVeltraxApp::QuitAfterFirstPaint()
{
    m_firstPaintWatch = std::make_unique<CFirstPaintQuit>();
    m_frame->ListView()->viewport()->installEventFilter(m_firstPaintWatch.get());
}

void CVeltraxApp::RouteDevices()
{
    CPortRouting& routing = m_frame->Routing();
    for (const auto& [port, path] : m_options.portDevices)
        routing.SetRunDevice(port, path);
    if (!m_sim)
        return;
    // Every port not given a device of its own leads to the simulated SC,
    // whichever of them the document uses.
    for (int port = 1; port <= CPortDeviceSettings::kPortCount; ++port) {
        if (m_options.portDevices.count(port))
            continue;
        if (m_sim->GetLine() == CEmbeddedSc::Line::PseudoTerminal)
            routing.SetRunDevice(port, m_sim->DevicePath());
        else
            routing.SetRunFactory(port, m_sim->MakeFactory(static_cast<uint8_t>(port)),
                                  CEmbeddedSc::MemoryLineName());
    }
}

bool CVeltraxApp::OpenFirstDocument()
{
    if (!m_options.documentPath.isEmpty())
        return m_frame->OpenDocumentFile(m_options.documentPath);
    // A simulated run keeps away from the user's documents, and its untitled
    // document, never kept, leaves no journal to offer back.
    if (m_options.simulate) {
        m_doc->SetUntitledJournal(false);
        return true;
    }
    // The most recent document, if it can still be read; a new one otherwise.
    const QString recent = m_frame->RecentFiles().First();
    if (!recent.isEmpty() && CanReadRecentFile(recent) && m_frame->OpenDocumentFile(recent))
        return true;
    // Starting untitled: what an untitled document of a program that did not
    // close normally received is offered back.
    m_doc->OfferUntitledRecovery();
    return true;
}

CVeltraxApp::StartResult CVeltraxApp::PassToRunningCopy()
{
    const QString document = m_options.documentPath.isEmpty()
                                 ? QString()
                                 : QFileInfo(m_options.documentPath).absoluteFilePath();
    QString error;
    if (!PassToRunningInstance(InstanceSocketPath(m_lock->FilePath()), document, error)) {
        m_startMessage = document.isEmpty()
                             ? QStringLiteral("Corvane is already running, but %1.").arg(error)
                             : QStringLiteral("Corvane is already running, but %1: %2 was not opened.")
                                   .arg(error, document);
        return StartResult::NotPassed;
    }
    m_startMessage = document.isEmpty()
                         ? QStringLiteral("Corvane is already running; its window was brought forward.")
                         : QStringLiteral("Corvane is already running; %1 was passed to it to open.").arg(document);
    return StartResult::AlreadyRunning;
}

QString CVeltraxApp::RecoveryPath() const
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    QDir().mkpath(dir);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    return QDir(dir).filePath(QStringLiteral("Unsaved %1.crv").arg(stamp));
}

int CVeltraxApp::Exec()
{
    const int status = m_exitSignal ? 0 : QApplication::exec();
    if (m_exitSignal)
        EndOnSignal();
    return status;
}

void CVeltraxApp::OnExitSignal(int signalNumber)
{
    if (!m_frame || m_exitSignal)
        return;
    m_exitSignal = signalNumber;
    m_frame->BeginEnding();
    // Every event loop ends, the boxes' loops too: the flows that opened
    // them return with the answers of an ending program, and then Exec
    // saves what they left.
    QApplication::exit(0);
}

void CVeltraxApp::EndOnSignal()
{
    // A simulated run's untitled document holds only simulated traffic.
    const QString report = m_frame->FinishEnding(m_options.simulate ? QString() : RecoveryPath());
    PrintText(stderr, QStringLiteral("corvane: %1: ending. %2\n")
                          .arg(QString::fromLatin1(CExitSignals::Name(m_exitSignal)), report));
}
