// The main window: construction, the view area in its four modes, the mode
// transitions, closing and the settings the window keeps.

#include "ui/frame/MainFrame.h"

#include "document/VeltraxDoc.h"
#include "ui/app/AppSettings.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/CommandTable.h"
#include "ui/app/DocTemplate.h"
#include "ui/app/LinePoller.h"
#include "ui/dialogs/LinkStatisticsView.h"
#include "ui/lists/ListPane.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainStatusBar.h"
#include "ui/lists/MsgView.h"
#include "ui/dialogs/SendingDlg.h"
#include "ui/terminal/TerminalView.h"
#include "ui/frame/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>

namespace {

constexpr int kDefaultListHeight = 180;
constexpr int kDetailHeight = 180;

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
{
    QSettings settings;
    // A stored mode outside the four starts in the Receive Log.
    const int storedMode = ReadSettingsInt(settings, "ViewMode", kViewReceiveLog);
    m_viewMode = storedMode >= kViewReceiveLog && storedMode <= kViewTerminal ? storedMode : kViewReceiveLog;
    m_recent.Load(settings);
    // The lambda is called on the spot, so the stored port settings are read here and not at some
    // later opening.
    m_routing.SetStored([&] {
        CPortDeviceSettings stored;
        stored.Load(settings);
        return stored;
    }());

    setWindowTitle(MainWindowCaption(QString()));
    m_actions = new CCommandActions(this);
    m_actions->BuildMenuBar(menuBar());
    connect(m_actions, &CCommandActions::CommandTriggered, this, &CMainFrame::OnCommand);

    m_toolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setAllowedAreas(Qt::TopToolBarArea);
    m_toolbar->setMovable(true);
    m_toolbar->setFloatable(true);
    m_actions->BuildToolBar(m_toolbar);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    m_status = new CMainStatusBar(this);
    setStatusBar(m_status);

    m_progress = new CSendingDlg(this);

    // The stored rectangle is the window's outer one, frame included.
    m_placement = LoadWindowPlacement(settings);
    // The frame's margins are not known yet, so the outer size goes to the inside for now;
    // FollowFrameMargins corrects it once the window is shown.
    resize(m_placement.size());
    move(m_placement.topLeft());
    BuildViewArea();

    m_refresh.setInterval(kRefreshPeriodMs);
    connect(&m_refresh, &QTimer::timeout, this, &CMainFrame::RefreshUi);
    m_refresh.start();
    // The retry period while a dialog or popup holds back a second start's document. OnSecondStart
    // starts the timer and OpenPendingDocument stops it.
    m_pendingTimer.setInterval(100);
    connect(&m_pendingTimer, &QTimer::timeout, this, &CMainFrame::OpenPendingDocument);
    m_actions->SetRecentFiles(m_recent.Files());
    RefreshUi();
}

// Saving does nothing here if closeEvent or EndWithoutAsking has already done it. Detaching takes
// back the port's notification callback, which captures this window.
CMainFrame::~CMainFrame()
{
    SaveFrameSettings();
    DetachDocument();
}

void CMainFrame::SaveFrameSettings()
{
    // The first save wins. closeEvent saves while the splitter is still visible; after hiding,
    // SaveListPaneSettings would leave the list height out.
    if (m_settingsSaved)
        return;
    m_settingsSaved = true;
    SaveListPaneSettings();
    QSettings settings;
    WriteSettingsInt(settings, "ViewMode", m_viewMode);
    SaveWindowPlacement(settings, OuterNormalGeometry());
}

void CMainFrame::AttachDocument(CVeltraxDoc& doc)
{
    // The earlier document's port must lose its callback before m_doc is replaced. The window
    // keeps a plain pointer and does not own the document.
    DetachDocument();
    m_doc = &doc;
    CSerialPort& port = doc.GetPort();
    port.SetDeviceFactory([this](uint8_t portNumber) { return MakePortDevice(portNumber); });
    // Called on the receive thread. Every notification is delivered, in
    // order: the port itself tells a chunk of an earlier opening.
    port.SetNotify([this](uint32_t message, size_t count) {
        // The receive thread only posts copies of message and count. With this window as the
        // context object, Qt discards calls still queued when the window is destroyed.
        QMetaObject::invokeMethod(
            this, [this, message, count] { OnSerialMessage(message, count); }, Qt::QueuedConnection);
    });
    m_poller = std::make_unique<CLinePoller>(port);
    // The reset callback refers to doc itself, which is why DetachDocument must call SetStatistics
    // again before the document goes.
    if (m_statistics)
        m_statistics->SetStatistics(&doc.GetLinkStats(), [&doc] { doc.ResetLinkStats(); });
    UpdateAllViews(kHintListContents);
}

void CMainFrame::DetachDocument()
{
    if (!m_doc)
        return;
    // The timers are stopped but stay in the map. This comes first, while m_doc is still set, and
    // the poller goes next because it was built on the document's port.
    for (QTimer* timer : std::as_const(m_timers))
        timer->stop();
    m_poller.reset();
    m_doc->GetPort().SetNotify(nullptr);
    m_doc = nullptr;
    if (m_statistics)
        m_statistics->SetStatistics(nullptr);
    // The views must not keep pointers into the document's lists.
    if (m_list)
        m_list->ShowList(m_viewMode, nullptr, {});
    m_shownList = nullptr;
    if (m_detail)
        m_detail->Clear();
}

// ---------------------------------------------------------------------------
// The view area.

void CMainFrame::BuildViewArea()
{
    if (m_viewMode == kViewTerminal)
        BuildTerminalLayout();
    else
        BuildSplitLayout();
}

void CMainFrame::BuildSplitLayout()
{
    // Destroying the old area also stores its list height, so the read below picks up the height
    // last used in this run.
    DestroyViewArea();
    QSettings settings;
    // A negative stored height becomes 0. The key's spelling must stay the same as in
    // SaveListPaneSettings, or the saved height is not found.
    const int listHeight = std::max(0, ReadSettingsInt(settings, "View_hight", kDefaultListHeight));
    // Read once: from then on the widths of this run are the ones in use,
    // those the user set and those fitted to the contents.
    if (!m_widthsLoaded) {
        m_widths.Load(settings);
        m_widthsLoaded = true;
    }

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_listPane = new CListPane(m_widths, m_splitter);
    m_list = m_listPane->List();
    m_detail = new CVeltraxMsgView(m_splitter);
    m_splitter->addWidget(m_listPane);
    m_splitter->addWidget(m_detail);
    // The list keeps its height when the window is resized; the detail pane
    // takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({listHeight, kDetailHeight});
    m_list->SetSelectionSink([this](long long position) { OnListSelection(position); });
    m_list->SetDeleteSink([this] { OnCommand(cmd::kEditDelete); });
    setCentralWidget(m_splitter);
    m_list->setFocus();
    // DestroyViewArea reset m_shownList and the new panes are empty, so both are filled from the
    // current mode and document.
    RefreshListView();
    RefreshDetailView();
}

void CMainFrame::BuildTerminalLayout()
{
    // Leaves the list, detail and splitter pointers null for as long as the terminal is shown;
    // code that uses them has to test them first.
    DestroyViewArea();
    m_terminal = new CVeltraxTerminalView(this);
    m_terminal->SetInputSink([this](uint8_t byte) { OnTerminalInput(byte); });
    setCentralWidget(m_terminal);
    m_terminal->setFocus();
}

void CMainFrame::SaveListPaneSettings()
{
    // In Terminal mode there is no list pane, and its settings were already stored when that pane
    // was taken down.
    if (!m_list || !m_splitter)
        return;
    QSettings settings;
    const QList<int> sizes = m_splitter->sizes();
    // A pane never laid out (the window not yet shown) keeps the stored height.
    if (!sizes.isEmpty() && m_splitter->isVisible())
        WriteSettingsInt(settings, "View_hight", sizes.first());
    m_widths.Save(settings);
}

void CMainFrame::DestroyViewArea()
{
    SaveListPaneSettings();
    // takeCentralWidget passes ownership to this method. The pointers are cleared before the
    // delete, so code reached during destruction finds null and not a dying pane; the panes are
    // children of the splitter and go with it. On the first build old is null and the delete does
    // nothing.
    QWidget* old = takeCentralWidget();
    m_splitter = nullptr;
    m_listPane = nullptr;
    m_list = nullptr;
    m_detail = nullptr;
    m_terminal = nullptr;
    m_shownList = nullptr;
    delete old;
}

void CMainFrame::OnViewMode(int mode)
{
    if (mode < kViewReceiveLog || mode > kViewTerminal)
        return;
    if (mode == kViewTerminal) {
        if (m_viewMode == kViewTerminal)
            return;
        // Set before the link is torn down, so that a document asking GetViewMode during
        // TearDownLink already gets Terminal.
        m_viewMode = kViewTerminal;
        if (m_doc)
            m_doc->TearDownLink();
        BuildTerminalLayout();
    } else if (m_viewMode == kViewTerminal) {
        // The reverse order of entering: the document leaves Terminal mode while m_viewMode still
        // says Terminal, and only then is the list layout built.
        if (m_doc)
            m_doc->LeaveTerminalMode();
        m_viewMode = mode;
        BuildSplitLayout();
        RefreshUi();
        // Connecting comes last, when the list panes exist to show its packets, and only if the
        // port is still open after leaving Terminal mode.
        if (m_doc && m_doc->GetPort().IsOpen())
            m_doc->StartConnection();
    } else if (mode != m_viewMode) {
        // Between two list modes the panes are kept and only their contents change, so the
        // splitter and column widths stay as they are.
        m_viewMode = mode;
        UpdateAllViews(kHintListContents);
    }
    RefreshUi();
}

// ---------------------------------------------------------------------------
// Closing.

bool CMainFrame::CanClose()
{
    if (!m_doc)
        return true;
    // EndWithoutAsking has already dealt with the document, so the window may close without a
    // question.
    if (m_ending)
        return true;
    // An untitled document has nowhere to go without a name: the user says
    // whether it is wanted before anything is disconnected.
    bool save = true;
    if (m_doc->IsModified() && m_doc->GetPathName().empty()) {
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kAppTitle),
                        QStringLiteral("Save changes to %1 before closing?").arg(DocTemplateText(kDocNewName)),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        // EndWithoutAsking can run inside exec's event loop and reject this box. A Cancel from the
        // user then returns false and keeps the window, while an ending program returns true
        // whatever the answer was.
        if (answer == QMessageBox::Cancel || m_ending)
            return m_ending;
        if (answer == QMessageBox::Save) {
            if (!m_doc->DoSaveAs()) {
                RefreshUi();
                return false;
            }
            FollowDocumentPath();
        } else {
            save = false;
        }
    }
    // Refusing the disconnect keeps the window open, before SaveModified has been reached.
    if (!m_doc->ConfirmDisconnect()) {
        RefreshUi();
        return false;
    }
    RefreshUi();
    // After Don't Save, save is false, so SaveModified is skipped and saved is true. Otherwise a
    // failed save returns false and the window stays.
    const bool saved = !save || m_doc->SaveModified();
    FollowDocumentPath();
    return saved;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    // Only after the close is agreed: the settings are written once, and a refused close must not
    // use up that one save.
    SaveFrameSettings();
    event->accept();
}

// ---------------------------------------------------------------------------
// Placement.

QRect CMainFrame::OuterNormalGeometry() const
{
    // normalGeometry leaves the frame out. With margins of 8, 31, 8 and 8, an inside of 800 x 600
    // gives an outer 816 x 639.
    return normalGeometry().marginsAdded(m_frameMargins);
}

void CMainFrame::FollowFrameMargins()
{
    // Margins measured in these states could differ from those of the normal window, which is the
    // one being stored and restored.
    if (!isVisible() || isMaximized() || isMinimized() || isFullScreen())
        return;
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
    // Also returns while the frame is still reported as zero, since m_frameMargins starts at zero;
    // the stored placement then waits for a later event.
    if (margins == m_frameMargins)
        return;
    m_frameMargins = margins;
    if (m_placementFinal)
        return;
    // Once: the frame is now known, so the inside is made smaller to keep
    // the outer rectangle where it was stored.
    m_placementFinal = true;
    // A stored 816 x 639 with margins 8, 31, 8, 8 gives an inside of 800 x 600. move places the
    // frame's corner, so it takes the stored corner unchanged. Both calls can re-enter this method
    // through the move and resize events, so the margins and the flag are set beforehand.
    resize(m_placement.size().shrunkBy(margins).expandedTo(QSize(1, 1)));
    move(m_placement.topLeft());
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FollowFrameMargins();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FollowFrameMargins();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FollowFrameMargins();
}

// ---------------------------------------------------------------------------
// A second start and a signal to end.

void CMainFrame::OnSecondStart(const QString& documentPath)
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    if (documentPath.isEmpty())
        return;
    m_pendingOpen << documentPath;
    // Started before the direct attempt: if a dialog blocks that attempt, the timer keeps trying;
    // if not, OpenPendingDocument stops it at once.
    m_pendingTimer.start();
    OpenPendingDocument();
}

void CMainFrame::OpenPendingDocument()
{
    // Not under a dialog or a menu of the program: the document would be
    // replaced under the flow that opened it.
    if (m_ending || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    m_pendingTimer.stop();
    while (!m_pendingOpen.isEmpty() && !m_ending) {
        // The path leaves the queue before it is opened, so a nested call from a dialog's event
        // loop cannot open the same one again.
        OpenDocumentFile(m_pendingOpen.takeFirst());
        if (QApplication::activeModalWidget()) // cannot happen, but a document must not be opened twice
            break;
    }
}

void CMainFrame::BeginEnding()
{
    m_ending = true;
    m_pendingOpen.clear();
    m_pendingTimer.stop();
    // The dialogs end as with Cancel; their loops return once this one does.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->hide();
    }
    if (m_doc && m_doc->GetPort().IsOpen())
        m_doc->ClosePort();
}

QString CMainFrame::FinishEnding(const QString& recoveryPath)
{
    QString report;
    if (m_doc) {
        // A flow under a closed box may have opened it again.
        if (m_doc->GetPort().IsOpen())
            m_doc->ClosePort();
        const QString path = QFile::decodeName(QByteArray::fromStdString(m_doc->GetPathName()));
        if (!m_doc->IsModified()) {
            report = QStringLiteral("The document had no unsaved changes.");
        } else if (!path.isEmpty()) {
            report = m_doc->SaveModified() ? QStringLiteral("The document was saved as %1.").arg(path)
                                           : QStringLiteral("The document could not be saved as %1.").arg(path);
        } else if (recoveryPath.isEmpty()) {
            report = QStringLiteral("The untitled document of this simulated run was not saved.");
        } else {
            report = m_doc->OnSaveDocument(QFile::encodeName(recoveryPath).toStdString())
                         ? QStringLiteral("The untitled document was saved as %1.").arg(recoveryPath)
                         : QStringLiteral("The untitled document could not be saved as %1.").arg(recoveryPath);
        }
        FollowDocumentPath();
    }
    for (const QString& message : std::as_const(m_endingMessages))
        report += QLatin1Char(' ') + QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    SaveFrameSettings();
    return report;
}
