#pragma once
// CDocumentUi: everything the connection document needs from the windows.
//
// The document, the link and the flows never touch a window directly: they
// reach the main window's timers, message boxes, the progress dialog, the
// views and the file dialogs through this interface. The desktop program
// implements it on its main frame; the test harness implements it on a
// virtual clock with a scripted user.
//
// Every call is made on the user-interface thread. The modal calls
// (ShowMessage, RunProgress and the dialogs) keep dispatching the main
// window's messages while they are open, so received data, acknowledgments
// and timers are handled meanwhile and may re-enter the document.

#include "serial/PortSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CParamSheetData;
struct CMonitorData;
struct ComposedMessage;
struct ComposedReport;
struct ComposedGlobalGram;

// The link's three window timers.
constexpr int kPollTimer = 1;   // 10000 ms status poll, repeating
constexpr int kRetryTimer = 2;  // 5000 ms retransmission of the head packet
constexpr int kHoldTimer = 3;   // 30000 ms release of the hold list
// Not a link timer: while the port waits for a lost device to come back,
// one attempt to open it each period.
constexpr int kReconnectTimer = 4;

constexpr unsigned kPollPeriodMs = 10000;
constexpr unsigned kRetryPeriodMs = 5000;
constexpr unsigned kHoldPeriodMs = 30000;
constexpr unsigned kReconnectPeriodMs = 1000;

// View modes of the main window; 0 .. 2 select the document's current list.
constexpr int kViewReceiveLog = 0;
constexpr int kViewSendLog = 1;
constexpr int kViewIbQueue = 2;
constexpr int kViewTerminal = 3;

// Hints passed when all views are refreshed.
constexpr int kHintListContents = 0;
constexpr int kHintDisplayOptions = 1;

// None: a plain box without an icon.
enum class MsgIcon { Exclamation, Information, None };
enum class MsgButtons { Ok, OkCancel };
enum class MsgAnswer { Ok, Cancel };

class CDocumentUi {
public:
    virtual ~CDocumentUi() = default;

    // Window timers of the main window by id. A timer repeats until it is
    // stopped; starting a running timer restarts its period. StartTimer is
    // false when the platform has no timer to give.
    virtual bool StartTimer(int id, unsigned milliseconds) = 0;
    virtual void StopTimer(int id) = 0;

    // A modal message box; the answer is Ok for a box with only OK.
    virtual MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons) = 0;

    // The modal progress dialog: title and total steps. True when it closed
    // with OK (the steps reached the total), false when the user cancelled.
    virtual bool RunProgress(std::string_view title, int total) = 0;
    // One step; at the total the dialog closes with OK. Ignored when closed.
    virtual void StepProgress() = 0;
    virtual bool IsProgressOpen() const = 0;
    // What the progress dialog waits for, shown under its bar ("Waiting for
    // the SC to acknowledge (Q)Function Command $QZS43, transmission 2 of
    // 6"): for the run that is open, or else the next one. A run that ends
    // forgets it.
    virtual void SetProgressDetail(std::string_view text) {}
    // Ends the open progress dialog as the user's Cancel would (the device
    // it waits on has gone); nothing when none is open.
    virtual void CancelProgress() {}

    // Refresh every view of the document (kHintListContents,
    // kHintDisplayOptions).
    virtual void UpdateAllViews(int hint) = 0;
    // kViewReceiveLog .. kViewTerminal.
    virtual int GetViewMode() const = 0;

    // Text the SC sent in Terminal mode: the terminal view shows it and
    // copies it to the traffic log (the document's LogText).
    virtual void ShowTerminalText(std::string_view text) = 0;
    // A line of news for the user that needs no answer (a System
    // Announcement): shown without interrupting, for example in the status
    // bar's message pane.
    virtual void ShowNotice(std::string_view text) = 0;

    // The "Save As" dialog for a document file (*.crv), proposing
    // currentPath; nothing when the user cancels.
    virtual std::optional<std::string> AskSaveAsPath(std::string_view currentPath) = 0;
    // The save-style dialog for a traffic log file (*.log), confirming before
    // an existing file is overwritten; nothing when the user cancels.
    virtual std::optional<std::string> AskLogFilePath() = 0;
    // The port settings dialog on a copy of the settings; true (and the copy
    // changed) when the user pressed OK.
    virtual bool EditPortSettings(CPortSettings& settings) = 0;

    // The flows' dialogs. Each works on the record it is given, seeded by
    // the flow; true (and the record holding the user's values) when the
    // user pressed OK, false for Cancel. The dialogs check their input
    // themselves and never touch the document.
    //
    // Tool > Parameter Settings: the parameter sheet (caption "Parameter"),
    // with its "User Application" page when sheet.hasUserAppPage is set.
    virtual bool EditParameters(CParamSheetData& sheet) = 0;
    // Tool > Monitor: the Monitor dialog with its condition editors and the
    // "Monitor Condition" sheet.
    virtual bool EditMonitor(CMonitorData& monitor) = 0;
    // Mail > Message, Report, Global Gram. On OK the record is complete: the
    // recipients encoded (EncodeRecipients) and the body loaded
    // (LoadMailBody, which may keep the dialog open).
    virtual bool ComposeMessage(ComposedMessage& message) = 0;
    virtual bool ComposeReport(ComposedReport& report) = 0;
    virtual bool ComposeGlobalGram(ComposedGlobalGram& globalGram) = 0;
    // Tool > Setting Mha_ref_num: value is the counter; the dialog accepts
    // 0 ... 254 only.
    virtual bool EditMhaRefNum(uint8_t& value) = 0;
    // The "..." button of the Message and Global Gram dialogs: an open-file
    // dialog for a file holding the body (existing files only, no filter);
    // nothing when the user cancels.
    virtual std::optional<std::string> AskMailBodyPath() = 0;
};
