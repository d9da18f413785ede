// The main window's commands, their enabling and check marks, and the status
// bar's panes.

#include "ui/frame/MainFrame.h"

#include "document/VeltraxDoc.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/app/AppSettings.h"
#include "ui/frame/CommandActions.h"
#include "ui/frame/CommandTable.h"
#include "ui/app/DocTemplate.h"
#include "ui/app/LinePoller.h"
#include "ui/frame/MainStatusBar.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QToolBar>

namespace {

QString FromLatin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void CMainFrame::OnCommand(int id)
{
    using namespace cmd;
    if (id >= cmd::kViewReceiveLog && id <= cmd::kViewTerminal) {
        OnViewMode(id - cmd::kViewReceiveLog);
        return;
    }
    if (id >= kFileMru1 && id <= kFileMruLast) {
        OnRecentFile(id - kFileMru1);
        return;
    }
    // The rules the menu shows are checked again: a command may arrive
    // from a toolbar button between two refreshes.
    RefreshCommands();
    if (QAction* action = m_actions->Action(id); action && !action->isEnabled())
        return;
    switch (id) {
    case kFileNew: OnFileNew(); break;
    case kFileOpen: OnFileOpen(); break;
    case kFileSave: m_doc->DoFileSave(); break;
    case kFileSaveAs: OnFileSaveAs(); break;
    case kAppExit: close(); break;
    case kAppAbout: CAboutDlg(this).exec(); break;
    case kViewToolbar: m_toolbar->setVisible(m_toolbar->isHidden()); break;
    case kViewStatusBar: m_status->setVisible(m_status->isHidden()); break;
    default:
        if (!m_doc)
            break;
        switch (id) {
        case kEditDelete: m_doc->OnDelete(); break;
        case kEditDeleteAll: m_doc->OnDeleteAll(); break;
        case kPortToggle: m_doc->TogglePort(); break;
        case kPortSettings: m_doc->OnPortSettings(); break;
        case kViewAllContent: m_doc->OnDisplayAllContent(); break;
        case kViewHex: m_doc->OnDisplayHex(); break;
        case kLogOpen: m_doc->OnOpenLogFile(); break;
        case kFileExportList: OnExportList(); break;
        case kFileExportCapture: OnExportCapture(); break;
        case kViewLinkStatistics: OnLinkStatistics(); break;
        case kLogClose: m_doc->OnCloseLogFile(); break;
        case kToolParameter: m_doc->OnToolParameterSettings(); break;
        case kToolMonitor: m_doc->OnToolMonitor(); break;
        case kToolMhaRefNum: m_doc->OnSettingMhaRefNum(); break;
        case kMailMessage: m_doc->OnMailMessage(); break;
        case kMailReport: m_doc->OnMailReport(); break;
        case kMailGlobalGram: m_doc->OnMailGlobalGram(); break;
        default: break;
        }
        break;
    }
    FollowDocumentPath();
    RefreshUi();
}

void CMainFrame::OnOpenPort()
{
    if (m_doc)
        m_doc->OpenPort();
    RefreshUi();
}

// ---------------------------------------------------------------------------
// Documents.

void CMainFrame::OnFileNew()
{
    if (!m_doc->SaveModified())
        return;
    FollowDocumentPath();
    m_doc->OnNewDocument();
}

void CMainFrame::OnFileOpen()
{
    const QString current = QFile::decodeName(QByteArray::fromStdString(m_doc->GetPathName()));
    QFileDialog dialog(this, QStringLiteral("Open"), current.isEmpty() ? QDir::homePath() : QFileInfo(current).path(),
                       DocumentFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenDocumentFile(dialog.selectedFiles().first());
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    if (!m_doc)
        return false;
    if (!m_doc->SaveModified())
        return false;
    FollowDocumentPath();
    if (!m_doc->OnOpenDocument(QFile::encodeName(path).toStdString()))
        return false;
    FollowDocumentPath();
    RefreshUi();
    return true;
}

void CMainFrame::OnFileSaveAs()
{
    m_doc->DoSaveAs();
}

void CMainFrame::OnRecentFile(int index)
{
    const QString path = m_recent.Files().value(index);
    if (path.isEmpty() || !m_doc)
        return;
    // The disconnect question comes first, so that a refusal does not count
    // as a document that no longer opens.
    if (!m_doc->SaveModified() || !m_doc->ConfirmDisconnect()) {
        RefreshUi();
        return;
    }
    // With the port closed, a failed open is the file's fault.
    if (!OpenDocumentFile(path)) {
        m_recent.Remove(index);
        QSettings settings;
        m_recent.Save(settings);
        m_actions->SetRecentFiles(m_recent.Files());
    }
    RefreshUi();
}

// The document's path is the caption's and becomes the newest recent file
// whenever it changes (a document opened or saved under a new name).
void CMainFrame::FollowDocumentPath()
{
    if (!m_doc)
        return;
    const QString path = QFile::decodeName(QByteArray::fromStdString(m_doc->GetPathName()));
    // An asterisk after the name while there are unsaved changes.
    const QString caption = MainWindowCaption(path) + (m_doc->IsModified() ? QStringLiteral("*") : QString());
    if (windowTitle() != caption)
        setWindowTitle(caption);
    if (path == m_shownPath)
        return;
    m_shownPath = path;
    if (path.isEmpty())
        return;
    m_recent.Add(path);
    QSettings settings;
    m_recent.Save(settings);
    m_actions->SetRecentFiles(m_recent.Files());
}

// ---------------------------------------------------------------------------
// Enabling, check marks and the status bar.

void CMainFrame::RefreshUi()
{
    RefreshCommands();
    RefreshStatusBar();
    FollowDocumentPath();
    if (m_poller)
        m_poller->Update();
}

void CMainFrame::RefreshCommands()
{
    UiState state;
    state.toolbarVisible = !m_toolbar->isHidden();
    state.statusBarVisible = !m_status->isHidden();
    if (m_doc) {
        state.doc = m_doc->GetCommandStates();
    } else {
        // Before the document is attached (the window not yet shown): the
        // answers of an empty one, in the mode the window starts in.
        state.doc.shownView = m_viewMode;
    }
    m_actions->Apply(state);
}

void CMainFrame::RefreshStatusBar()
{
    m_status->SetViewMode(m_viewMode);
    if (!m_doc) {
        m_status->SetLampState(2);
        m_status->SetScStatusText(QStringLiteral("Disconnect"));
        m_status->MessageCountPane()->clear();
        return;
    }
    m_status->SetLampState(m_doc->GetLampState());
    m_status->SetScStatusText(FromLatin1(m_doc->GetStatusPaneText()));
    const QString count = FromLatin1(m_doc->GetMessageCountText());
    if (m_status->MessageCountPane()->text() != count)
        m_status->MessageCountPane()->setText(count);
}
