#pragma once
// CMainFrame: the program's main window and the connection document's
// windows.
//
// It carries the menu, the toolbar and the status bar, and shows the
// document in one of four view modes: the list of the Receive Log, the Send
// Log or the IB Queue over the detail of the selected packet (in a splitter),
// or the terminal alone. It implements everything the document needs of the
// windows (CDocumentUi): the three link timers, message boxes, the progress
// dialog, view refreshes, the file dialogs and the port settings dialog.
//
// The serial port's notifications arrive on the receive thread and become
// queued calls on the user-interface thread, where the received data goes to
// the document (or, in Terminal mode, to the terminal view). The status bar
// and the commands' enabling follow the document after every event and on a
// short timer.
//
// The work is spread over three files:
//   MainFrame.cpp          construction, layout, view modes, closing
//   MainFrameUi.cpp        the document's side (CDocumentUi), serial events
//   MainFrameCommands.cpp  the commands, their enabling, the status bar
//   MainFrameExport.cpp    File > Export, View > Link Statistics

#include "document/DocumentUi.h"
#include "packets/PacketList.h"
#include "ui/lists/ListColumns.h"
#include "ui/app/PortRouting.h"
#include "ui/app/RecentFileList.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class CCommandActions;
class CLinkStatisticsView;
class CListPane;
class CLinePoller;
class CMainStatusBar;
class CSendingDlg;
class CVeltraxDoc;
class CVeltraxMsgView;
class CVeltraxTerminalView;
class CVeltraxView;
class QSplitter;
class QToolBar;

class CMainFrame : public QMainWindow, public CDocumentUi {
    Q_OBJECT
public:
    // How often the status bar and the commands follow the document when
    // nothing else happens.
    static constexpr int kRefreshPeriodMs = 200;
    // How long a notice stays in the status bar's message pane.
    static constexpr int kNoticeMs = 15000;

    // Reads the view mode, the window placement and the recent files from the
    // settings and builds the window in that mode.
    explicit CMainFrame(QWidget* parent = nullptr);
    // Stores the view mode, the window placement, the list pane's height and
    // the column widths.
    ~CMainFrame() override;

    // Joins the document (one at a time): its port opens the devices of
    // Routing() and its notifications come here. Detach before the document
    // is destroyed.
    void AttachDocument(CVeltraxDoc& doc);
    void DetachDocument();
    CVeltraxDoc* Document() const { return m_doc; }

    CPortRouting& Routing() { return m_routing; }
    CRecentFileList& RecentFiles() { return m_recent; }

    // ---- Commands (MainFrameCommands.cpp) ----------------------------------
    // A menu or toolbar command by its id.
    void OnCommand(int id);
    // The view mode commands: 0 Receive Log, 1 Send Log, 2 IB Queue, 3
    // Terminal (see the transitions in MainFrame.cpp).
    void OnViewMode(int mode);
    // WM_OPEN_PORT: the document opens its port once the window is shown.
    void OnOpenPort();
    // Opens a document file as File > Open does once a path is chosen; true
    // when it was opened.
    bool OpenDocumentFile(const QString& path);
    // Brings the status bar, the commands' states and the caption up to date.
    void RefreshUi();
    // Asked before the window closes. An untitled modified document first
    // asks Save, Don't Save or Cancel (while the connection is still up);
    // then the disconnect question, then the save of a modified document.
    // False keeps the window open.
    bool CanClose();
    // A second start of the program: the window comes forward and the
    // document named (if any) is opened as File > Open does, as soon as no
    // dialog of the program is open.
    void OnSecondStart(const QString& documentPath);
    // Ending without a question, as File > Exit with the disconnect answered
    // yes, in two steps. BeginEnding closes the open boxes and dialogs (they
    // answer as when the program is ending, below) and the port; from then on
    // every question the document asks is answered at once (OK/Cancel with
    // Cancel, Yes/No with Yes) and every dialog and file chooser is
    // cancelled. Once the flows under those boxes have returned (the event
    // loops ended), FinishEnding saves a modified document; an untitled one
    // as recoveryPath, or not at all when that is empty. It returns what
    // became of the document, for the terminal.
    void BeginEnding();
    QString FinishEnding(const QString& recoveryPath);
    bool IsEnding() const { return m_ending; }
    // Each message box's text also goes to standard error as it opens (the
    // program does this; the tests of the window do not).
    void SetEchoMessages(bool echo) { m_echoMessages = echo; }

    // ---- The receive side (MainFrameUi.cpp) ----------------------------------
    // A notification of the port, on the user-interface thread.
    void OnSerialMessage(uint32_t message, size_t count);

    // ---- CDocumentUi (MainFrameUi.cpp) ---------------------------------------
    bool StartTimer(int id, unsigned milliseconds) override;
    void StopTimer(int id) override;
    MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons) override;
    bool RunProgress(std::string_view title, int total) override;
    void StepProgress() override;
    bool IsProgressOpen() const override;
    void UpdateAllViews(int hint) override;
    // The shown list's rows follow these; notices for another list are
    // ignored (its rows are read when its mode is shown).
    void RowsAppended(int list, size_t first, size_t count) override;
    void RowChanged(int list, size_t row) override;
    void ListReset(int list) override;
    void DisplayOptionsChanged() override;
    int GetViewMode() const override { return m_viewMode; }
    void ShowTerminalText(std::string_view text) override;
    void ShowNotice(std::string_view text) override;
    std::optional<std::string> AskSaveAsPath(std::string_view currentPath) override;
    std::optional<std::string> AskLogFilePath() override;
    bool EditPortSettings(CPortSettings& settings) override;
    void SetProgressDetail(std::string_view text) override;
    void CancelProgress() override;
    // The flows' dialogs: the parameter sheet, the Monitor dialog, the mail
    // composition dialogs and "Setting Mha_ref_num".
    bool EditParameters(CParamSheetData& sheet) override;
    bool EditMonitor(CMonitorData& monitor) override;
    bool ComposeMessage(ComposedMessage& message) override;
    bool ComposeReport(ComposedReport& report) override;
    bool ComposeGlobalGram(ComposedGlobalGram& globalGram) override;
    bool EditMhaRefNum(uint8_t& value) override;
    std::optional<std::string> AskMailBodyPath() override;

    // ---- The window's parts ---------------------------------------------------
    // The list and detail panes exist in the list modes, the terminal view in
    // Terminal mode; the others are nullptr.
    CVeltraxView* ListView() const { return m_list; }
    // The filter field over the list (list modes only).
    CListPane* ListPane() const { return m_listPane; }
    CVeltraxMsgView* DetailView() const { return m_detail; }
    CVeltraxTerminalView* TerminalView() const { return m_terminal; }
    QSplitter* Splitter() const { return m_splitter; }
    CMainStatusBar* MainStatusBar() const { return m_status; }
    CCommandActions* Actions() const { return m_actions; }
    QToolBar* ToolBar() const { return m_toolbar; }
    CSendingDlg* ProgressDialog() const { return m_progress; }
    // The Link Statistics window once it has been opened, else nullptr.
    CLinkStatisticsView* StatisticsView() const { return m_statistics; }
    bool IsTimerRunning(int id) const;
    // The timer's period while it runs, else 0.
    int TimerPeriod(int id) const;
    // The port's receive loop for devices without a thread of their own.
    CLinePoller* LinePoller() const { return m_poller.get(); }

    // The window's normal (restored) rectangle with its frame: what the
    // placement settings store and restore.
    QRect OuterNormalGeometry() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // MainFrame.cpp
    void BuildViewArea();
    void BuildSplitLayout();
    void BuildTerminalLayout();
    // The list pane's height and the column widths, as the list pane goes.
    void SaveListPaneSettings();
    void DestroyViewArea();
    void SaveFrameSettings();
    void OpenPendingDocument();
    // The window frame becomes known once the window is shown: the stored
    // outer rectangle is applied again with it, once.
    void FollowFrameMargins();
    // MainFrameUi.cpp
    void OnTimerExpired(int id);
    void OnListSelection(long long position);
    void RefreshListView();
    // list (kReceiveLog .. kIbQueue) is the one the list view shows.
    bool ShowsList(int list) const;
    void RefreshDetailView();
    void OnTerminalInput(uint8_t byte);
    std::unique_ptr<CSerialDevice> MakePortDevice(uint8_t portNumber);
    // MainFrameCommands.cpp
    void OnFileNew();
    void OnFileOpen();
    void OnFileSaveAs();
    void OnRecentFile(int index);
    void FollowDocumentPath();
    void RefreshStatusBar();
    void RefreshCommands();
    // MainFrameExport.cpp
    void OnExportList();
    void OnExportCapture();
    void OnLinkStatistics();
    // A save dialog as Save As shows it, proposing stem.suffix in the
    // document's folder; the path chosen in the file system's encoding.
    std::optional<std::string> AskExportPath(const QString& title, const QString& stem, const QString& filter,
                                             const QString& suffix);
    void ReportExportError(const std::string& error);

    CVeltraxDoc* m_doc = nullptr;
    int m_viewMode = kViewReceiveLog;
    CCommandActions* m_actions = nullptr;
    QToolBar* m_toolbar = nullptr;
    CMainStatusBar* m_status = nullptr;
    CSendingDlg* m_progress = nullptr;
    CLinkStatisticsView* m_statistics = nullptr;
    QSplitter* m_splitter = nullptr;
    CListPane* m_listPane = nullptr;
    CVeltraxView* m_list = nullptr;
    CVeltraxMsgView* m_detail = nullptr;
    CVeltraxTerminalView* m_terminal = nullptr;
    // The document list the list pane shows.
    const PacketList* m_shownList = nullptr;
    CColumnWidths m_widths;
    bool m_widthsLoaded = false;
    CPortRouting m_routing;
    CRecentFileList m_recent;
    QString m_shownPath;
    QMap<int, QTimer*> m_timers;
    QTimer m_refresh;
    std::unique_ptr<CLinePoller> m_poller;
    bool m_settingsSaved = false;
    bool m_ending = false;
    bool m_echoMessages = false;
    QRect m_placement;
    QMargins m_frameMargins;
    bool m_placementFinal = false;
    // Messages the document showed while the program was ending.
    QStringList m_endingMessages;
    // Documents a second start asked for, opened once no dialog is open.
    QStringList m_pendingOpen;
    QTimer m_pendingTimer;
};
