// The main window as the document sees it (CDocumentUi) and the port's
// notifications.

#include "ui/frame/MainFrame.h"

#include "document/LogColumns.h"
#include "document/VeltraxDoc.h"
#include "serial/SerialPort.h"
#include "mail/dialogs/MailDialogs.h"
#include "monitor/dialogs/MonitorDlg.h"
#include "params/dialogs/ParamSheet.h"
#include "ui/app/AppSettings.h"
#include "ui/app/DocTemplate.h"
#include "ui/app/LinePoller.h"
#include "ui/app/PrintText.h"
#include "ui/lists/ListView.h"
#include "ui/frame/MainStatusBar.h"
#include "ui/lists/MsgView.h"
#include "ui/dialogs/PortSettingsDlg.h"
#include "ui/dialogs/SendingDlg.h"
#include "ui/terminal/TerminalView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {

QString FromLatin1(std::string_view text)
{
    // The length is passed because a string_view need not end in a zero byte. Each byte becomes
    // one character, so no input can fail to decode.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToLocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// ---------------------------------------------------------------------------
// Timers.

bool CMainFrame::StartTimer(int id, unsigned milliseconds)
{
    // A reference into the map: an unknown id inserts a null entry, which the assignment below
    // fills. There is one timer per id, connected once, so starting it again does not make
    // OnTimerExpired run twice for one expiry.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimerExpired(id); });
    }
    // QTimer takes an int, so 3000000000 ms is cut to 2147483647 instead of turning negative.
    // Starting a running timer begins its period anew, and it repeats until StopTimer.
    timer->start(static_cast<int>(std::min<unsigned>(milliseconds, INT32_MAX)));
    return true;
}

void CMainFrame::StopTimer(int id)
{
    // value() gives null for an id that was never started, without adding an entry. The stopped
    // timer stays in the map for the next StartTimer.
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}

bool CMainFrame::IsTimerRunning(int id) const
{
    const QTimer* timer = m_timers.value(id);
    return timer && timer->isActive();
}

int CMainFrame::TimerPeriod(int id) const
{
    const QTimer* timer = m_timers.value(id);
    // A stopped timer still remembers its interval, so the activity test is what makes the answer
    // 0.
    return timer && timer->isActive() ? timer->interval() : 0;
}

void CMainFrame::OnTimerExpired(int id)
{
    // The document acts first, so that the refresh shows the state the timer left behind.
    if (m_doc)
        m_doc->OnTimer(id);
    RefreshUi();
}

// ---------------------------------------------------------------------------
// Message boxes and the progress dialog. Both run a modal loop, which goes on
// handling received data and timers.

MsgAnswer CMainFrame::ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons)
{
    // Ending on a signal, nobody is there to answer: OK/Cancel as Cancel
    // (nothing is sent or waited for), Yes/No as Yes (the recovery question:
    // what was received comes back into the document that is then saved).
    const MsgAnswer endingAnswer = buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel : MsgAnswer::Ok;
    if (m_ending) {
        m_endingMessages << FromLatin1(text);
        return endingAnswer;
    }
    if (m_echoMessages)
        PrintText(stderr, QStringLiteral("corvane: %1\n").arg(FromLatin1(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    QMessageBox::Icon shown = QMessageBox::Warning;
    if (icon == MsgIcon::Information)
        shown = QMessageBox::Information;
    else if (icon == MsgIcon::None)
        shown = QMessageBox::NoIcon;
    // Yes and No stand for Ok and Cancel.
    QMessageBox::StandardButton yes = QMessageBox::Ok, no = QMessageBox::Ok;
    if (buttons == MsgButtons::OkCancel)
        no = QMessageBox::Cancel;
    else if (buttons == MsgButtons::YesNo) {
        yes = QMessageBox::Yes;
        no = QMessageBox::No;
    }
    QMessageBox::StandardButtons shownButtons = yes;
    shownButtons |= no;
    QMessageBox box(shown, QString::fromLatin1(kAppTitle), FromLatin1(text), shownButtons, this);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    const int answer = box.exec();
    // Closed because the program is ending.
    if (m_ending)
        return endingAnswer;
    RefreshUi();
    return answer == yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

bool CMainFrame::RunProgress(std::string_view title, int total)
{
    // While ending, the caller gets the answer of an unsuccessful run and no dialog opens.
    if (m_ending)
        return false;
    const bool ok = m_progress->RunProgress(FromLatin1(title), total);
    RefreshUi();
    return ok;
}

void CMainFrame::StepProgress()
{
    m_progress->StepProgress();
}

void CMainFrame::SetProgressDetail(std::string_view text)
{
    m_progress->SetDetail(FromLatin1(text));
}

void CMainFrame::CancelProgress()
{
    // Callers may cancel at any time; without a running dialog this does nothing.
    if (m_progress->IsRunning())
        m_progress->reject();
}

bool CMainFrame::IsProgressOpen() const
{
    return m_progress->IsRunning();
}

// ---------------------------------------------------------------------------
// The views.

void CMainFrame::UpdateAllViews(int hint)
{
    // A change of display options leaves the list alone. RefreshListView would clear the
    // selection, and the detail pane needs the selected packet to show it again with the new
    // options.
    if (hint != kHintDisplayOptions)
        RefreshListView();
    RefreshDetailView();
    RefreshUi();
}

bool CMainFrame::ShowsList(int list) const
{
    // The gate for the three row notices below. The bounds are tested before List(list) is called,
    // and the addresses are compared because notices also come for lists not on screen.
    // m_shownList is what RefreshListView last handed to the view.
    return m_doc && m_list && list >= 0 && list < kLogCount && m_shownList == &m_doc->GetLogs().List(list);
}

void CMainFrame::RowsAppended(int list, size_t first, size_t count)
{
    if (ShowsList(list))
        m_list->RowsAppended(list, first, count);
}

void CMainFrame::RowChanged(int list, size_t row)
{
    if (ShowsList(list))
        m_list->RowChanged(list, row);
}

void CMainFrame::ListReset(int list)
{
    if (ShowsList(list))
        m_list->ListReset(list);
}

void CMainFrame::DisplayOptionsChanged()
{
    // The lists' columns read the same whatever the options: only the detail
    // changes, on the refresh that follows.
}

void CMainFrame::RefreshListView()
{
    if (!m_list)
        return;
    // Null when there is no document or its current mode has no list; the view is then given an
    // empty row provider.
    const PacketList* list = m_doc ? m_doc->GetCurrentList() : nullptr;
    if (m_list->GetViewMode() != m_viewMode || !list || list != m_shownList) {
        // Another list: its columns and all its rows.
        CPacketListModel::RowProvider rows;
        if (list) {
            CVeltraxDoc* doc = m_doc;
            const int mode = m_viewMode;
            // Rows are built when the view asks for them, from the logs as they are at that
            // moment. The document and mode are captured by value, so a later change of m_viewMode
            // cannot mix one list's columns with another's rows. A row past the end gives no
            // cells.
            rows = [doc, mode](size_t row) -> std::vector<std::string> {
                const CDocLogs& logs = doc->GetLogs();
                if (row >= logs.Count(mode))
                    return {};
                const CPkt& packet = logs.At(mode, row);
                const auto& rcv = logs.RcvRecords();
                const auto& sent = logs.SendRecords();
                // The packets and their records are separate sequences, and the records may be
                // fewer. With 5 packets and 3 records, rows 0 to 2 use their own record, while
                // rows 3 and 4 use a default one.
                if (mode == kViewReceiveLog)
                    return row < rcv.size() ? ReceiveLogRow(packet, rcv[row]) : ReceiveLogRow(packet, CRcvLog(0));
                if (mode == kViewSendLog)
                    return row < sent.size() ? SendLogRow(packet, sent[row]) : SendLogRow(packet, CSendLog());
                return IbQueueRow(packet);
            };
        }
        m_list->ShowList(m_viewMode, list, std::move(rows));
        // Must match what the view was just given: ShowsList lets row notices through by this
        // pointer.
        m_shownList = list;
        return;
    }
    // The same list: its rows follow the document's notices (RowsAppended,
    // RowChanged, ListReset), nothing is compared here. A refresh leaves
    // nothing selected.
    if (m_list->selectionModel()->hasSelection() || m_list->currentIndex().isValid()) {
        // The selection model's signals are held back while it is cleared, so nothing reacts to a
        // half-done change; the document's own selection is reset directly below.
        const QSignalBlocker block(m_list->selectionModel());
        m_list->selectionModel()->clear();
    }
    if (m_doc)
        m_doc->SetSelection(nullptr);
}

void CMainFrame::RefreshDetailView()
{
    if (!m_detail)
        return;
    // Relies on the selection being current, which is why UpdateAllViews refreshes the list before
    // the detail.
    if (!m_doc || !m_doc->GetSelection()) {
        m_detail->Clear();
        return;
    }
    m_detail->SetText(m_doc->GetSelection()->Describe(m_doc->IsDisplayingAllContent(), m_doc->IsDisplayingHex()));
}

void CMainFrame::OnListSelection(long long position)
{
    if (!m_doc)
        return;
    const PacketList* list = m_doc->GetCurrentList();
    // A negative position means no row. One at or past the end is treated alike: with 4 packets,
    // position 4 deselects.
    if (position < 0 || !list || static_cast<size_t>(position) >= list->size())
        m_doc->SetSelection(nullptr);
    else
        m_doc->SetSelection((*list)[static_cast<size_t>(position)].get());
    // The list view is left out of this refresh, as RefreshListView would clear the selection just
    // made.
    RefreshDetailView();
    RefreshUi();
}

void CMainFrame::ShowTerminalText(std::string_view text)
{
    if (!m_terminal || !m_doc)
        return;
    // The log receives the text AppendReceived returns, not the raw input, so it follows what the
    // terminal made of it.
    const std::string shown = m_terminal->AppendReceived(text);
    m_doc->LogText(shown);
}

void CMainFrame::OnTerminalInput(uint8_t byte)
{
    if (!m_doc)
        return;
    CSerialPort& port = m_doc->GetPort();
    // Typing opens a closed port on demand. OpenPort may fail, so the state is asked again before
    // writing.
    if (!port.IsOpen())
        m_doc->OpenPort();
    // Still closed: the byte is lost ("Can't Open COM" has been shown).
    if (port.IsOpen())
        port.Write(&byte, 1);
    RefreshUi();
}

void CMainFrame::ShowNotice(std::string_view text)
{
    // Trimmed before the replacement, so a final line break does not leave a dangling dash: "Line
    // busy\nRetry\n" becomes "Line busy - Retry".
    QString line = FromLatin1(text).trimmed();
    line.replace(QLatin1Char('\n'), QStringLiteral(" - "));
    statusBar()->showMessage(line, kNoticeMs);
}

// ---------------------------------------------------------------------------
// File dialogs and the port settings dialog.

std::optional<std::string> CMainFrame::AskSaveAsPath(std::string_view currentPath)
{
    // As in ShowMessage, no dialog may open while ending; the caller sees a cancelled one.
    if (m_ending)
        return std::nullopt;
    QString proposal = QFile::decodeName(QByteArray(currentPath.data(), static_cast<qsizetype>(currentPath.size())));
    if (proposal.isEmpty())
        proposal = QDir::home().filePath(DocTemplateText(kDocNewName) + DocTemplateText(kDocExtension));
    QFileDialog dialog(this, QStringLiteral("Save As"), proposal, DocumentFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension carries its dot, as the proposal above joins it straight to the name; mid(1)
    // drops that dot for the suffix.
    dialog.setDefaultSuffix(DocTemplateText(kDocExtension).mid(1));
    dialog.selectFile(proposal);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    RefreshUi();
    if (!accepted)
        return std::nullopt;
    return ToLocalPath(dialog.selectedFiles().first());
}

std::optional<std::string> CMainFrame::AskLogFilePath()
{
    if (m_ending)
        return std::nullopt;
    QFileDialog dialog(this, QStringLiteral("Open Log File"), QString(),
                       QStringLiteral("Log Files (*.log);;All Files (*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    RefreshUi();
    if (!accepted)
        return std::nullopt;
    return ToLocalPath(dialog.selectedFiles().first());
}

bool CMainFrame::EditPortSettings(CPortSettings& settings)
{
    if (m_ending)
        return false;
    CPortSettingsDlg dlg(this);
    dlg.m_portNumber = settings.portNumber;
    dlg.m_baudRate = static_cast<int>(settings.baudRate);
    dlg.m_dataBits = settings.dataBits;
    dlg.m_parity = settings.parity;
    dlg.m_stopBits = settings.stopBits;
    dlg.m_devices = m_routing.EffectiveDevices();
    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (accepted) {
        settings.portNumber = dlg.m_portNumber;
        settings.baudRate = static_cast<uint32_t>(dlg.m_baudRate);
        settings.dataBits = dlg.m_dataBits;
        settings.parity = dlg.m_parity;
        settings.stopBits = dlg.m_stopBits;
        if (m_routing.ApplyEdited(dlg.m_devices)) {
            QSettings stored;
            m_routing.Stored().Save(stored);
        }
    }
    RefreshUi();
    return accepted;
}

// ---------------------------------------------------------------------------
// The flows' dialogs, modal over the main window.

bool CMainFrame::EditParameters(CParamSheetData& sheet)
{
    if (m_ending)
        return false;
    const bool ok = RunParamSheet(this, sheet);
    RefreshUi();
    return ok;
}

bool CMainFrame::EditMonitor(CMonitorData& monitor)
{
    if (m_ending)
        return false;
    const bool ok = RunMonitorDialog(this, monitor);
    RefreshUi();
    return ok;
}

bool CMainFrame::ComposeMessage(ComposedMessage& message)
{
    if (m_ending)
        return false;
    const bool ok = RunMessageDialog(this, message, *this);
    RefreshUi();
    return ok;
}

bool CMainFrame::ComposeReport(ComposedReport& report)
{
    if (m_ending)
        return false;
    const bool ok = RunReportDialog(this, report);
    RefreshUi();
    return ok;
}

bool CMainFrame::ComposeGlobalGram(ComposedGlobalGram& globalGram)
{
    if (m_ending)
        return false;
    const bool ok = RunGlobalGramDialog(this, globalGram, *this);
    RefreshUi();
    return ok;
}

bool CMainFrame::EditMhaRefNum(uint8_t& value)
{
    if (m_ending)
        return false;
    const bool ok = RunMhaRefNumDialog(this, value);
    RefreshUi();
    return ok;
}

std::optional<std::string> CMainFrame::AskMailBodyPath()
{
    if (m_ending)
        return std::nullopt;
    QFileDialog dialog(this, QStringLiteral("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    RefreshUi();
    if (!accepted)
        return std::nullopt;
    return ToLocalPath(dialog.selectedFiles().first());
}

// ---------------------------------------------------------------------------
// The port.

std::unique_ptr<CSerialDevice> CMainFrame::MakePortDevice(uint8_t portNumber)
{
    // A line without a receive thread is looked at from the event loop as
    // soon as the port is open, even while the connection set-up waits.
    QMetaObject::invokeMethod(
        this, [this] { if (m_poller) m_poller->Update(); }, Qt::QueuedConnection);
    // The queued call above cannot run before this returns, so the caller has the device, which it
    // now owns, before the poller looks at the line.
    return m_routing.MakeDevice(portNumber);
}

void CMainFrame::OnSerialMessage(uint32_t message, size_t count)
{
    if (!m_doc)
        return;
    // The document handles the notice first; the refresh then reads the lamp, count and command
    // states it left.
    m_doc->OnSerialNotification(message, count);
    // The lamp follows the carrier at once.
    RefreshUi();
}
