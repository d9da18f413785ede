// The main window's data commands: File > Export List as CSV, File > Export
// Capture and View > Link Statistics.

#include "ui/frame/MainFrame.h"

#include "capture/LogsCapture.h"
#include "document/ListCsv.h"
#include "document/VeltraxDoc.h"
#include "ui/app/AppSettings.h"
#include "ui/app/DocTemplate.h"
#include "ui/dialogs/LinkStatisticsView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The file name a list's export proposes: the document's name and the list's.
QString ExportStem(const std::string& documentPath, const char* what)
{
    // The document keeps its path as bytes in the file system's encoding. An unsaved document has
    // an empty path, so the new-document name stands in. completeBaseName drops just the last
    // suffix: "/logs/line.1.abc" with "Send Log" gives "line.1 - Send Log".
    const QString path = QFile::decodeName(QByteArray::fromStdString(documentPath));
    const QString base = path.isEmpty() ? DocTemplateText(kDocNewName) : QFileInfo(path).completeBaseName();
    return base + QStringLiteral(" - ") + QString::fromLatin1(what);
}

const char* ListName(int viewMode)
{
    // The default is the IB queue, because OnExportList has already turned away modes outside the
    // three lists.
    switch (viewMode) {
    case kViewReceiveLog: return "Receive Log";
    case kViewSendLog: return "Send Log";
    default: return "IB Queue";
    }
}

} // namespace

// Needs a document, since m_doc is used unchecked; OnCommand tests it before it calls the exports.
// The result is in the file system's encoding, or empty when the user cancels.
std::optional<std::string> CMainFrame::AskExportPath(const QString& title, const QString& stem,
                                                     const QString& filter, const QString& suffix)
{
    const QString documentPath = QFile::decodeName(QByteArray::fromStdString(m_doc->GetPathName()));
    const QString folder = documentPath.isEmpty() ? QDir::homePath() : QFileInfo(documentPath).path();
    const QString proposal = QDir(folder).filePath(stem + QLatin1Char('.') + suffix);
    QFileDialog dialog(this, title, proposal, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Completes a name typed without a suffix; the filter alone does not change the name.
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposal);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Data and timers were handled while the dialog ran, so the window is refreshed after a cancel
    // too.
    RefreshUi();
    if (!accepted)
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void CMainFrame::ReportExportError(const std::string& error)
{
    // The message names the file (in the file system's encoding) and why.
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kAppTitle),
                    QString::fromLocal8Bit(error.data(), static_cast<qsizetype>(error.size())), QMessageBox::Ok,
                    this);
    box.exec();
    RefreshUi();
}

void CMainFrame::OnExportList()
{
    // The terminal mode has no list to export.
    if (m_viewMode < kViewReceiveLog || m_viewMode > kViewIbQueue)
        return;
    // The mode is copied before the dialog runs, so the proposed name and the exported list agree
    // even if the view changes meanwhile.
    const int list = m_viewMode;
    const std::optional<std::string> path =
        AskExportPath(QStringLiteral("Export List as CSV"), ExportStem(m_doc->GetPathName(), ListName(list)),
                      QStringLiteral("CSV Files (*.csv);;All Files (*)"), QStringLiteral("csv"));
    // The list may have changed while the dialog was open: what is written
    // is the list as it is now.
    if (!path || !m_doc)
        return;
    std::string error;
    if (!ExportListCsv(*m_doc, list, *path, error))
        ReportExportError(error);
}

void CMainFrame::OnExportCapture()
{
    const std::optional<std::string> path =
        AskExportPath(QStringLiteral("Export Capture"), ExportStem(m_doc->GetPathName(), "Capture"),
                      QStringLiteral("Captures (*.pcap);;All Files (*)"), QStringLiteral("pcap"));
    if (!path || !m_doc)
        return;
    std::string error;
    if (!ExportLogsCapture(*m_doc, *path, error))
        ReportExportError(error);
}

void CMainFrame::OnLinkStatistics()
{
    // Made at first use and then reused. SetStatistics runs just this once, and the reset callback
    // holds its own copy of the document pointer, so the document has to outlive the calls made
    // through this window. As a child, the view is deleted with the main window.
    if (!m_statistics) {
        m_statistics = new CLinkStatisticsView(this);
        if (m_doc)
            m_statistics->SetStatistics(&m_doc->GetLinkStats(), [doc = m_doc] { doc->ResetLinkStats(); });
        else
            m_statistics->SetStatistics(nullptr);
    }
    m_statistics->show();
    // show() alone would leave an already open window behind the others.
    m_statistics->raise();
    m_statistics->activateWindow();
}
