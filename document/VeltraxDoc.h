#pragma once
// CVeltraxDoc: the connection document. One per running program; it stands
// for one connection to one SC.
//
// It owns the serial port and everything the link needs (frame assembler,
// link state, send queue, hold list), the SC's reported status, the three
// packet lists the views show (Receive Log, Send Log, IB Queue) with the
// record lists that run parallel to the first two, the message reference
// counter and the traffic log. It reaches the windows only through
// CDocumentUi.
//
// The operations live in several files by concern:
//   VeltraxDoc.cpp     lists, counters, timers, status-bar texts
//   DocLink.cpp        receiving, acknowledging and sending packets
//   DocConnection.cpp  connection set-up, status polling, SC answers
//   DocCommands.cpp    Port, Edit and View commands
//   DocLifecycle.cpp   New, Open, Save, the document file, the traffic log
//   params/DocScCommands.cpp  SC text queries and settings, the read phase
//   params/ParamFlow.cpp      Tool > Parameter Settings
//   monitor/MonitorFlow.cpp   Tool > Monitor
//   mail/MailFlow.cpp         Mail > Message, Report, Global Gram; Setting Mha_ref_num
//
// Every operation runs on the user-interface thread. Modal calls into the UI
// (message boxes, the progress dialog) keep dispatching received data and
// timers, which re-enter the document; the operations are written for that.

#include "document/DocCommandStates.h"
#include "document/DocLogs.h"
#include "document/DocumentUi.h"
#include "document/JournalReceipts.h"
#include "document/LinkStatistics.h"
#include "packets/PacketList.h"
#include "document/RcvLog.h"
#include "document/ReceiveJournal.h"
#include "document/ScStatus.h"
#include "document/SendLog.h"
#include "document/TrafficLog.h"
#include "params/ScParamCache.h"
#include "serial/FrameAssembler.h"
#include "serial/Link.h"
#include "serial/LinkClient.h"
#include "serial/LinkState.h"
#include "serial/PortSettings.h"
#include "serial/SerialPort.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArchive;
struct CDocumentFileData;
class CFunctionCmdPkt;
class CStatusPkt;
class CSysAnnouncePkt;
class CSysResponsePkt;

// The document's handle on the modal progress dialog, which the flows run
// while a batch of queued packets is acknowledged and which the link steps
// once per acknowledgment that retires, holds or discards the head packet.
class CDocProgress {
public:
    explicit CDocProgress(CDocPrompts& ui) : m_ui(ui) {}
    // True when it closed with OK at its total, false when cancelled.
    bool RunProgress(std::string_view title, int total)
    {
        ++m_running;
        const bool ok = m_ui.RunProgress(title, total);
        --m_running;
        return ok;
    }
    // A run has not yet returned to its caller (it may be closed already).
    bool IsRunning() const { return m_running > 0; }
    void Cancel()
    {
        if (IsOpen())
            m_ui.CancelProgress();
    }
    void StepProgress() { m_ui.StepProgress(); }
    bool IsOpen() const { return m_ui.IsProgressOpen(); }
    void SetDetail(std::string_view text)
    {
        if (IsOpen())
            m_ui.SetProgressDetail(text);
    }

private:
    CDocPrompts& m_ui;
    int m_running = 0;
};

// The message reference number that stands for none; never given out.
inline constexpr uint8_t kNoMhaRefNum = 255;

// Told when a flow's dialog closes on a connection that has ended meanwhile.
inline constexpr char kConnectionEndedText[] =
    "Nothing was sent: the connection to the SC ended while the dialog was open.";


class CVeltraxDoc : private CLinkClient {
public:
    explicit CVeltraxDoc(CDocumentUi& ui);
    ~CVeltraxDoc() override;

    CVeltraxDoc(const CVeltraxDoc&) = delete;
    CVeltraxDoc& operator=(const CVeltraxDoc&) = delete;

    CDocumentUi& GetUi() const { return m_ui; }
    // The seam's wall clock as the records keep it: what a record made now
    // is stamped with.
    uint32_t RecordTimeNow() const;

    // ---- Receiving and sending (DocLink.cpp) ----------------------------
    // The one entry point for the port's notifications (SerialNotify):
    // WM_SERIAL_DATA goes to OnDataReceived, or to OnTerminalData in Terminal
    // mode; WM_SERIAL_LOST to OnSerialLost; WM_SERIAL_LINE needs nothing
    // more than the status bar's next look at the carrier.
    void OnSerialNotification(uint32_t message, size_t count);
    // WM_SERIAL_DATA outside Terminal mode: consumes count bytes of the
    // port's receive buffer, then frees the buffer for the next chunk.
    void OnDataReceived(size_t count);
    // The frame assembler; true when b completed a frame.
    bool PutRxByte(uint8_t b);
    // Back to waiting for a start byte; the receive buffer is freed.
    void ResetReceiver();
    // Tests, acknowledges and files or dispatches the frame just completed,
    // then offers the head of the send queue to the link again. False when
    // the frame's checksum failed.
    bool OnFrameReceived();
    // Transmits the head of the send queue when the link allows it;
    // retransmit = true only when timer 2 expired.
    void SendNextPacket(bool retransmit);
    // Timer 3: the held packets rejoin the end of the send queue.
    void ReleaseHeldPackets();
    // Writes a Link Level Acknowledgment with the code straight to the port.
    void SendLinkAck(uint8_t code);
    // WM_SERIAL_DATA in Terminal mode: the chunk goes to the terminal view.
    void OnTerminalData(size_t count);
    // The main window's timer handler: 1 poll, 2 retransmission, 3 release
    // of the hold list; other ids are ignored.
    void OnTimer(int id);

    // ---- Connection (DocConnection.cpp) ----------------------------------
    // Connection set-up after the port was opened outside Terminal mode, or
    // when Terminal mode is left with the port open. False when the user
    // gave up (the port is then closed).
    bool StartConnection();
    // Timer 1: a status request unless one is already last in the queue.
    void OnPollTimer();
    void QueueStatusRequest();
    void OnStatus(const CStatusPkt& status);
    // Empties the IB Queue list and asks the SC for its references again.
    void RefreshIbQueue();
    void QueueObRequest();
    // Queues again the Send Log submissions the SC never accepted.
    void RequeueUnaccepted();
    // The SC's (Q)Function Command answers: the SC text-command layer
    // reads them into the parameter cache.
    void OnScAnswer(const CFunctionCmdPkt& answer);
    void OnSysAnnouncement(const CSysAnnouncePkt& announcement);
    // What the link waits for from the SC now: "the acknowledgment of
    // <packet>, transmission n of 6"; empty when nothing is in flight.
    std::string DescribeAwaited() const;
    // "Sysytem Announce\n" and the announcement's meaning.
    static std::string ComposeAnnouncementText(uint8_t announceCode, uint8_t destOrInd);
    const std::string& GetLastAnnouncement() const { return m_lastAnnouncement; }
    // The SC took the submission of the Send Log record with this identity
    // (CSendLog::m_id, carried by the queued packet); an unknown identity (the
    // record was deleted) changes nothing.
    void AcceptSubmission(uint64_t submissionId);
    // The SC refused it (codes 3, 5, 6): marked refused, never requeued.
    void RefuseSubmission(uint64_t submissionId);
    // A delivery notification for the Send Log.
    void OnSysResponse(const CSysResponsePkt& response);

    // ---- SC text commands (params/DocScCommands.cpp) ----------------------
    // One (Q)Function Command per query text, in order, at the end of the
    // send queue.
    void QueueQueries(const std::vector<std::string>& texts);
    // A setting text (FormatSetting form) as a (Q)Function Command with the
    // "$" prefix, at the end of the send queue.
    void QueueSetting(std::string_view text);
    void QueueDefaultsQueries();
    void QueueParamQueries();
    // B05 or A05 first, by the cache's dual-port flag as it stands now.
    void QueueMonitorQueries();
    void QueueVersionQuery();
    void QueuePortQuery();
    // The read phase of the flows: the poll stops, the queries are queued,
    // the poll restarts with a status request after them, and the progress
    // dialog waits for every packet now queued to be acknowledged. False
    // when the user cancelled: the send queue is then empty.
    bool ReadFromSc(std::string_view caption, const std::vector<std::string>& queries);

    // ---- Tool and Mail commands (params/, monitor/, mail/) ----------------
    void OnToolParameterSettings();
    void OnToolMonitor();
    void OnMailMessage();
    void OnMailReport();
    void OnMailGlobalGram();
    void OnSettingMhaRefNum();
    // What a composer's OK does: a copy into the Send Log with its record, the
    // packet (carrying the record's identity) and a status request into the
    // send queue, and sending starts.
    void QueueAndRecord(std::unique_ptr<CPkt> packet, uint8_t mhaRef, uint8_t requestedLevel);

    // ---- Port, Edit and View commands (DocCommands.cpp) ----------------
    // Opens the port with the document's settings; outside Terminal mode the
    // connection is set up. False (after "Can't Open COM %d") on failure.
    bool OpenPort();
    void ClosePort();
    void TogglePort();
    // WM_SERIAL_LOST: the device went away while open. The port is closed
    // and the user told once; a notice from an earlier connection is ignored.
    // When the device asks for it (ReconnectsWhenBack) the document then
    // waits for it: timer 4 tries to open it once a second, and when it
    // opens the connection is set up as at Port Open.
    void OnSerialLost();
    // The port is closed and waits for its lost device to come back.
    bool IsWaitingForDevice() const { return !m_waitingDevice.empty(); }
    // Port > Port Close while waiting, New, Open and Exit: no more waiting.
    void StopWaitingForDevice();
    // Timer 4: one attempt to open the lost device again.
    void OnReconnectTimer();
    // True when the port is closed, or the user agreed to disconnect and it
    // has been closed.
    bool ConfirmDisconnect();
    // Stops the timers and empties the send queue, the hold list and the IB
    // Queue; the logs remain and the port stays as it is.
    void TearDownLink();
    // Tells the SC that Terminal mode ends (0x11 0x79).
    void LeaveTerminalMode();
    void OnPortSettings();
    void OnDelete();
    void OnDeleteAll();
    void OnDisplayAllContent();
    void OnDisplayHex();
    // A flow's dialog has closed: true when the connection it was opened on
    // is still the one in use (the port may have gone, or come back as a new
    // connection, while the dialog was open). Otherwise the user is told
    // that nothing was sent.
    bool ConnectionOutlivedDialog(uint64_t connection);
    // Changes at every connection set-up and tear-down.
    uint64_t GetConnectionSerial() const { return m_connectionSerial; }

    // ---- Command states (DocCommandStates.cpp) ----------------------------
    // What the menus, the toolbar and corvane-cli ask about a command; a
    // command that refuses itself (Delete, Delete All, Port Settings, the
    // flows) checks the same answer.
    // All of them at once, for the menus and the toolbar.
    CDocCommandStates GetCommandStates() const;
    // "&Port Close" while open or waiting for the device, "&Port Open"
    // while closed.
    const char* GetPortToggleText() const;
    // Port > Settings: only while the port is closed.
    bool CanChangePortSettings() const;
    // Parameter, Monitor and the Mail commands: the port open, outside
    // Terminal mode.
    bool CanUseConnection() const;
    // A packet is selected in the Receive Log or the Send Log, or an IB
    // Queue entry with a reference number other than 255.
    bool CanDeleteSelection() const;
    // The list shown has entries (never in Terminal mode).
    bool CanDeleteAll() const;
    // Display all content / Display Hex: a packet selected outside Terminal
    // mode.
    bool CanToggleDisplay() const;
    bool IsDisplayingAllContent() const;
    bool IsDisplayingHex() const;
    // File > Export List: a list is shown (an empty one too).
    bool CanExportList() const;
    // Log > Open Log File while none is open, Log > Close Log File while one is.
    bool CanOpenLogFile() const;
    bool CanCloseLogFile() const;
    // The view mode shown is this one (kViewReceiveLog .. kViewTerminal).
    bool IsShowingView(int viewMode) const;

    // ---- Status bar (VeltraxDoc.cpp) --------------------------------------
    // Pane 59143: 0 carrier off, 1 carrier on, 2 port closed.
    int GetLampState() { return m_port.GetCarrierState(); }
    // Pane 59144: the SC status line while open (its state "No answer" once
    // the link gave up on a packet), "Disconnect" while closed, "Waiting for
    // <device>" while waiting for a lost device.
    std::string GetStatusPaneText() const;
    // Pane 59145: the current list's element count; empty in Terminal mode.
    std::string GetMessageCountText() const;
    static std::string FormatMessageCount(size_t count);

    // ---- Lists, counters, timers (VeltraxDoc.cpp) ---------------------------
    uint8_t PeekMhaRefNum() const { return m_mhaRefNum; }
    // The next number, 0 .. 254 round; marks the document modified.
    uint8_t NextMhaRefNum();
    // 255 is never given out: refused (false, nothing changed).
    bool SetMhaRefNum(uint8_t value);
    // The list the view mode shows; nullptr in Terminal mode.
    const PacketList* GetCurrentList() const;
    // The Receive Log, the Send Log and the IB Queue with their records.
    const CDocLogs& GetLogs() const { return m_logs; }
    // A seeded entry (screenshots, benchmarks, tests): the views told, no journal.
    void SeedReceiveLog(std::unique_ptr<CPkt> packet, CRcvLog record = CRcvLog())
    {
        m_logs.AppendReceived(std::move(packet), record);
    }
    // The same for the Send Log; the record's identity.
    uint64_t SeedSendLog(std::unique_ptr<CPkt> packet, CSendLog record)
    {
        return m_logs.AppendSent(std::move(packet), std::move(record));
    }
    // The packet selected in the list view; nullptr when none.
    const CPkt* GetSelection() const { return m_selection; }
    // The list view's selection changed (nullptr: none).
    void SetSelection(const CPkt* packet) { m_selection = packet; }
    bool StartTimer(int id, unsigned milliseconds) { return m_ui.StartTimer(id, milliseconds); }
    void StopTimer(int id) { m_ui.StopTimer(id); }
    void ClearList(int index);
    void ClearSendQueue();
    void ClearHoldList();

    // ---- Document (DocLifecycle.cpp) --------------------------------------
    // File > New. False when the user declined to disconnect.
    bool OnNewDocument();
    // File > Open. False when the user declined to disconnect or the file
    // could not be read; the document is then as it was.
    bool OnOpenDocument(const std::string& path);
    // A new document to be saved at path, where there is no file yet
    // (corvane-cli's --document naming a new file): empty, named path from
    // the start, so that its changes are journaled beside that name and a
    // journal left there by a program that did not close normally is offered
    // back, as for a file opened. False when the user declined to disconnect.
    bool OnNewDocumentAt(const std::string& path);
    // Empties every list unless the user declines to disconnect.
    bool DeleteContents();
    // Before New, Open and exit: a modified document is saved without
    // asking. True when nothing needed saving or the save succeeded.
    bool SaveModified();
    // File > Save: to the document's path, through "Save As" without one or
    // when the file cannot be written.
    bool DoFileSave();
    // File > Save As.
    bool DoSaveAs();
    // Writes the document file; true on success (the path is then taken).
    bool OnSaveDocument(const std::string& path);
    // The document file through an archive: stores the members, or loads
    // them (only when the whole file could be read).
    bool Serialize(CArchive& ar);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetPathName() const { return m_pathName; }

    // ---- Receive journal (DocJournal.cpp) ----------------------------------
    // After a document was opened: when its journal holds changes made after
    // the file was last saved and no running program holds it, the user is
    // asked whether to recover them (Yes: they are made again and the
    // document is modified; No: the journal is moved aside).
    void OfferJournalRecovery();
    // At start-up without a document: the same for the newest journal an
    // untitled document left behind.
    void OfferUntitledRecovery();
    const CReceiveJournal& GetJournal() const { return m_journal; }
    // A simulated run's untitled document keeps no journal.
    void SetUntitledJournal(bool on) { m_journal.SetUntitledJournal(on); }
    // The front end's name for its untitled journals, NAME-PID.crv.journal,
    // and the only ones OfferUntitledRecovery offers: the desktop program's
    // are "untitled" (the default), corvane-cli's "cli-untitled". Given
    // before the first change.
    void SetUntitledJournalName(const std::string& name) { m_journal.SetUntitledName(name); }
    // An untitled document the front end does not keep (corvane-cli's at its
    // end): its journal is removed, and nothing after is journaled.
    void DiscardUntitledJournal();

    // ---- Traffic log (DocLifecycle.cpp) -----------------------------------
    void OnOpenLogFile();
    void OnCloseLogFile();
    bool IsLogFileOpen() const { return m_logFile.IsOpen(); }
    // One traffic-log entry when a traffic log is open; the packet listener
    // (when set) sees every packet in and out as well.
    void LogPacket(const CPkt& packet, bool incoming);
    void SetPacketListener(std::function<void(const CPkt& packet, bool incoming)> listener)
    {
        m_packetListener = std::move(listener);
    }
    void LogText(std::string_view text);
    // The traffic log at path (the one open before is closed); false with the reason.
    bool OpenLogFile(const std::string& path, std::string* error) { return m_logFile.Open(path, error); }
    // The traffic log as it stands (its path, its write error).
    const CTrafficLog& GetTrafficLog() const { return m_logFile; }

    // ---- Port (VeltraxDoc.cpp) ----------------------------------------------
    // The settings the port is opened with, saved in the document file.
    CPortSettings GetPortSettings() const;
    void SetPortSettings(const CPortSettings& settings);
    // The serial port, for the front ends' notifications and line polling.
    CSerialPort& GetPort() { return m_port; }

    // ---- What the windows and the tools show --------------------------------
    // The link's state: numbering, sequence numbers, the packet in flight.
    const CLinkState& GetLinkState() const { return m_link; }
    // Packets waiting for the SC; the head is the packet in flight.
    const PacketList& GetSendQueue() const { return m_sendQueue; }
    // Packets the SC refused with "Buffer unavailable", waiting for timer 3.
    const PacketList& GetHoldList() const { return m_holdList; }
    // The SC's status as it last reported it.
    const CScStatus& GetScStatus() const { return m_scStatus; }
    // The SC's parameters as it last answered them.
    const CScParamCache& GetScParams() const { return m_scParams; }
    // This session's link statistics (View > Link Statistics).
    const CLinkStatistics& GetLinkStats() const { return m_linkStats; }
    // The Link Statistics window's Reset: a new session from now.
    void ResetLinkStats() { m_linkStats.Reset(); }
    // The next Parameter Settings reads the defaults and parameters again.
    void ForgetParamsRead();
    // The next Monitor reads the conditions again, from their reset state.
    void ForgetMonitorRead();

private:
    // The tests' set-up where no operation offers it (tests/support).
    friend class CDocTestAccess;

    // The flows of params/, monitor/ and mail/ are the document's own
    // member functions and use these directly.
    CTrafficLog m_logFile;
    CSerialPort m_port;
    // The link: the frame assembler, the link state, the send queue and the
    // hold list are its own; the references below name them.
    CLink m_linkCore;
    CFrameAssembler& m_rxAssembler;
    CLinkState& m_link;
    CScStatus m_scStatus;
    bool m_displayHex = false;
    bool m_displayAllContent = false;
    // The SC's parameters as it last answered them (reset at every
    // connection; filled only by the SC's answers).
    CScParamCache m_scParams;
    // This session's link statistics (View > Link Statistics).
    CLinkStatistics m_linkStats;
    CDocProgress m_progressDlg;
    // Packets waiting for the SC; the head is the packet in flight.
    PacketList& m_sendQueue;
    // Packets the SC refused with "Buffer unavailable", waiting for timer 3.
    PacketList& m_holdList;
    // The Receive Log, the Send Log and the IB Queue with their records.
    CDocLogs m_logs;
    uint8_t m_mhaRefNum = 0;
    const CPkt* m_selection = nullptr;
    // The settings the port is opened with, saved in the document file.
    CPortSettings m_portSettings;

    // DocLink.cpp: what the link hands up.
    void OnChunkBegin() override;
    void OnChunkEnd() override;
    void OnLinkTraffic(const CPkt& packet, bool incoming) override;
    // The link statistics of a frame in or out.
    void CountLinkTraffic(const CPkt& packet, bool incoming);
    AcceptedAs OnPacketAccepted(const CPkt& packet) override;
    bool CommitAccepted() override;
    void OnPacketReceived(std::unique_ptr<CPkt> packet, bool acknowledged) override;
    void OnSubmissionAccepted(uint64_t submissionId) override;
    void OnSubmissionRefused(uint64_t submissionId) override;
    void OnHeadAnswered(bool awaitsReply) override;
    void OnHeadSent(const CPkt& head) override;
    void OnHeadGivenUp() override;
    void TellUser(std::string_view text, LinkAlert alert) override;
    void OnTerminalText(std::string_view text) override;
    void FilePacket(std::unique_ptr<CPkt> packet);
    // The progress step of a packet that awaited a reply, once the reply (or
    // the poll, giving up on it) has come.
    void StepProgressForReply();
    // mail/MailFlow.cpp
    // Reads S01 ... S08 unless this connection already has them; false when
    // the user cancelled the reading.
    bool EnsureDefaultsRead();
    // DocCommands.cpp
    // The port opened with the document's settings, nothing more.
    bool OpenDevice();
    void QueueCommCommand(uint8_t typeCode, const uint8_t* value4 = nullptr);
    // VeltraxDoc.cpp
    // Forgets the selection when it points into the list.
    void DropSelectionIn(const PacketList& list);
    void RefreshViewsIf(int viewMode, int hint);
    // DocJournal.cpp
    // Tells the user, once, that the journal could not be written (and once
    // that it can be again), without holding anything up.
    void ReportJournalTrouble();
    // The document is replaced or goes: its journal ends, or stays when the
    // document is modified (its save failed).
    void LeaveJournal();
    void RecoverJournal(const std::string& path);
    // DocLifecycle.cpp
    void ResetForNewDocument();
    // The persistent members, moved into the file layer's record and back.
    void LendFileData(CDocumentFileData& data);
    void TakeFileData(CDocumentFileData& data);

    CDocumentUi& m_ui;
    CReceiveJournal m_journal;
    // The received packets between the journal and their acknowledgments.
    CJournalReceipts m_receipts;
    // When the packet being received arrived (taken before its
    // acknowledgment, kept by its record).
    uint32_t m_arrivedAt = 0;
    std::string m_pathName;
    bool m_modified = false;
    std::string m_lastAnnouncement;
    uint64_t m_connectionSerial = 0;
    // The last packet retired awaited a reply, and its progress step waits
    // for it.
    bool m_stepOnReply = false;
    // The lost device waited for; empty when not waiting.
    std::string m_waitingDevice;
    // Counts the devices lost: a set-up whose dialog ended because its
    // device went away says nothing more.
    unsigned m_devicesLost = 0;
    std::function<void(const CPkt&, bool)> m_packetListener;
};
