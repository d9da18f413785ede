#include "ui/VeltraxApp.h"

#include "document/VeltraxDoc.h"
#include "ui/AboutDlg.h"
#include "ui/EmbeddedSc.h"
#include "ui/MainFrame.h"
#include "ui/PortDeviceSettings.h"
#include "ui/ScreenshotRun.h"
#include "ui/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

#include <clocale>

void UseCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

CVeltraxApp::CVeltraxApp(CStartOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

CVeltraxApp::~CVeltraxApp()
{
    if (m_frame)
        m_frame->DetachDocument();
    m_doc.reset();
    m_frame.reset();
    m_sim.reset();
    m_lock.reset();
}

CVeltraxApp::StartResult CVeltraxApp::Start()
{
    // The screenshot run is a program of its own: it may run beside the
    // user's copy.
    if (m_options.screenshotDir.isEmpty()) {
        m_lock = std::make_unique<CSingleInstanceLock>();
        if (!m_lock->TryAcquire())
            return StartResult::AlreadyRunning;
    }
    QApplication::setWindowIcon(ProgramIcon());

    if (m_options.simulate) {
        m_sim = std::make_unique<CEmbeddedSc>(m_options.screenshotDir.isEmpty() ? CEmbeddedSc::DemoConfig()
                                                                                : CScreenshotRun::SimulatorConfig(),
                                              CEmbeddedSc::Line::PseudoTerminal);
        QString notice;
        m_sim->Start(&notice);
        if (!notice.isEmpty())
            qWarning("%s", qPrintable(notice));
    }
    m_frame = std::make_unique<CMainFrame>();
    RouteDevices();
    m_doc = std::make_unique<CVeltraxDoc>(*m_frame);
    m_frame->AttachDocument(*m_doc);
    if (!OpenFirstDocument())
        return StartResult::Failed;

    m_frame->show();
    m_frame->repaint();
    // WM_OPEN_PORT: once the window is up, the document opens its port.
    QMetaObject::invokeMethod(m_frame.get(), &CMainFrame::OnOpenPort, Qt::QueuedConnection);
    return StartResult::Running;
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
    // The most recent document, if it can still be read; a new one otherwise.
    const QString recent = m_frame->RecentFiles().First();
    if (!recent.isEmpty() && QFile(recent).open(QIODevice::ReadOnly) && m_frame->OpenDocumentFile(recent))
        return true;
    // Starting untitled: what an untitled document of a program that did not
    // close normally received is offered back.
    m_doc->OfferUntitledRecovery();
    return true;
}
