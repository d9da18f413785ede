#pragma once
// CTestUi: the windows as a test sees them. Timers run on a virtual clock;
// a scripted user answers message boxes and progress dialogs. The modal
// calls run the harness's message loop (set with SetModalLoop), so data and
// timers are processed while a box or the progress dialog is open.
//
// The virtual clock tells the time too: its millisecond 0 is the wall time
// kTestWallStart (2024-03-07 09:05:03 UTC), and wall time and the steady
// clock advance with it. A test program that finds no TZ runs in UTC, as
// CTest runs it, so that local-time texts do not depend on the machine.

#include "document/DocumentUi.h"
#include "document/TimerTable.h"
#include "mail/ComposedMail.h"
#include "monitor/MonitorData.h"
#include "params/ParamSheetData.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The wall time at virtual millisecond 0: 2024-03-07 09:05:03 UTC.
inline constexpr std::time_t kTestWallStart = 1709802303;

class CTestUi : public CDocumentUi {
public:
    struct Message {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
        uint64_t atMs;
    };
    // A notice of what changed in a list, as the views heard it.
    struct ListNotice {
        enum Kind { kAppended, kChanged, kReset, kDisplayOptions } kind;
        int list = -1;
        size_t row = 0;    // the first appended, or the row changed
        size_t count = 0;  // rows appended
        bool operator==(const ListNotice&) const = default;
    };
    struct Progress {
        std::string title;
        int total = 0;
        int steps = 0;
        bool ok = false;
        // What the dialog said it waited for, in turn.
        std::vector<std::string> details;
    };
    // Runs the message loop until done() or the virtual time deadlineMs.
    using ModalLoop = std::function<void(uint64_t deadlineMs, const std::function<bool()>& done)>;

    explicit CTestUi(const uint64_t& nowMs) : m_now(nowMs) {}

    void SetModalLoop(ModalLoop loop) { m_modalLoop = std::move(loop); }

    // --- CDocumentUi -------------------------------------------------------
    bool StartTimer(int id, unsigned milliseconds) override;
    void StopTimer(int id) override;
    // kTestWallStart plus the whole virtual seconds gone.
    std::time_t WallTime() const override { return kTestWallStart + static_cast<std::time_t>(m_now / 1000); }
    // The virtual time itself.
    uint64_t MonotonicMs() const override { return m_now; }
    MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons) override;
    bool RunProgress(std::string_view title, int total) override;
    void StepProgress() override;
    bool IsProgressOpen() const override { return m_progressOpen; }
    void SetProgressDetail(std::string_view text) override;
    // As the user's Cancel: the open run ends, not OK.
    void CancelProgress() override;
    void UpdateAllViews(int hint) override { m_viewUpdates.push_back(hint); }
    void RowsAppended(int list, size_t first, size_t count) override
    {
        m_listNotices.push_back({ListNotice::kAppended, list, first, count});
    }
    void RowChanged(int list, size_t row) override { m_listNotices.push_back({ListNotice::kChanged, list, row, 0}); }
    void ListReset(int list) override { m_listNotices.push_back({ListNotice::kReset, list, 0, 0}); }
    void DisplayOptionsChanged() override { m_listNotices.push_back({ListNotice::kDisplayOptions, -1, 0, 0}); }
    int GetViewMode() const override { return m_viewMode; }
    void ShowTerminalText(std::string_view text) override { m_terminalText += text; }
    void ShowNotice(std::string_view text) override { m_notices.emplace_back(text); }
    std::optional<std::string> AskSaveAsPath(std::string_view currentPath) override;
    std::optional<std::string> AskLogFilePath() override;
    bool EditPortSettings(CPortSettings& settings) override;
    bool EditParameters(CParamSheetData& sheet) override;
    bool EditMonitor(CMonitorData& monitor) override;
    bool ComposeMessage(ComposedMessage& message) override;
    bool ComposeReport(ComposedReport& report) override;
    bool ComposeGlobalGram(ComposedGlobalGram& globalGram) override;
    bool EditMhaRefNum(uint8_t& value) override;
    std::optional<std::string> AskMailBodyPath() override;

    // --- timers ------------------------------------------------------------
    bool IsTimerRunning(int id) const { return m_timers.IsRunning(id); }
    // When the running timer fires next.
    std::optional<uint64_t> TimerDue(int id) const;
    std::optional<uint64_t> NextTimerDue() const;
    // The timer due first at nowMs, restarted for its next period; 0 when
    // none is due.
    int TakeDueTimer(uint64_t nowMs);
    // StartTimer fails for this id from now on.
    void FailTimer(int id) { m_failingTimers.insert(id); }

    // --- the scripted user ---------------------------------------------------
    // The answer to the next box (Ok for every box unscripted), given after
    // delayMs of virtual time during which the loop runs.
    void QueueAnswer(MsgAnswer answer, uint64_t delayMs = 0) { m_answers.push_back({answer, delayMs}); }
    // The user cancels a progress dialog that is still open after this long.
    void SetProgressPatience(uint64_t ms) { m_progressPatienceMs = ms; }
    void QueueSaveAsPath(std::optional<std::string> path) { m_saveAsPaths.push_back(std::move(path)); }
    void QueueLogFilePath(std::optional<std::string> path) { m_logPaths.push_back(std::move(path)); }
    // The next port settings dialog is closed with OK and these values;
    // unscripted it is cancelled.
    void QueuePortSettings(CPortSettings settings) { m_portSettings.push_back(settings); }
    void SetViewMode(int mode) { m_viewMode = mode; }

    // The flows' dialogs. Each scripted step acts on the record as the user
    // would and returns true for OK, false for Cancel; it runs with the
    // message loop available (its message boxes run it). A dialog opened
    // with nothing scripted is cancelled. Every dialog keeps a copy of the
    // record as it was seeded.
    template <class Record>
    using DialogStep = std::function<bool(Record& record, CTestUi& ui)>;
    void QueueParamSheet(DialogStep<CParamSheetData> step) { m_paramSteps.push_back(std::move(step)); }
    void QueueMonitor(DialogStep<CMonitorData> step) { m_monitorSteps.push_back(std::move(step)); }
    void QueueMessage(DialogStep<ComposedMessage> step) { m_messageSteps.push_back(std::move(step)); }
    void QueueReport(DialogStep<ComposedReport> step) { m_reportSteps.push_back(std::move(step)); }
    void QueueGlobalGram(DialogStep<ComposedGlobalGram> step) { m_globalGramSteps.push_back(std::move(step)); }
    // The next Setting Mha_ref_num dialog: OK with this value, or Cancel.
    void QueueMhaRefNum(std::optional<uint8_t> value) { m_mhaRefNums.push_back(value); }
    void QueueMailBodyPath(std::optional<std::string> path) { m_bodyPaths.push_back(std::move(path)); }

    // --- what was shown -----------------------------------------------------
    const std::vector<Message>& Messages() const { return m_messages; }
    // How many boxes showed exactly this text.
    int CountMessages(std::string_view text) const;
    // Every box's text, each in brackets: "[first] [second] ", for a
    // failure's explanation.
    std::string MessageTexts() const;
    void ClearMessages() { m_messages.clear(); }
    const std::vector<Progress>& Progresses() const { return m_progresses; }
    const std::vector<int>& ViewUpdates() const { return m_viewUpdates; }
    const std::vector<ListNotice>& ListNotices() const { return m_listNotices; }
    void ClearListNotices() { m_listNotices.clear(); }
    const std::string& TerminalText() const { return m_terminalText; }
    const std::vector<std::string>& Notices() const { return m_notices; }
    int SaveAsRequests() const { return m_saveAsRequests; }
    // The records as each dialog was opened with them.
    const std::vector<CParamSheetData>& ParamSheetsShown() const { return m_paramSheets; }
    const std::vector<CMonitorData>& MonitorsShown() const { return m_monitors; }
    const std::vector<ComposedMessage>& MessagesShown() const { return m_composedMessages; }
    const std::vector<ComposedReport>& ReportsShown() const { return m_composedReports; }
    const std::vector<ComposedGlobalGram>& GlobalGramsShown() const { return m_composedGlobalGrams; }
    const std::vector<uint8_t>& MhaRefNumsShown() const { return m_mhaRefNumsShown; }

private:
    struct Answer {
        MsgAnswer answer;
        uint64_t delayMs;
    };

    void RunModal(uint64_t deadlineMs, const std::function<bool()>& done);
    template <class Record>
    bool RunDialog(std::deque<DialogStep<Record>>& steps, std::vector<Record>& shown, Record& record);

    const uint64_t& m_now;
    ModalLoop m_modalLoop;
    CTimerTable m_timers;
    std::set<int> m_failingTimers;
    std::deque<Answer> m_answers;
    std::deque<std::optional<std::string>> m_saveAsPaths;
    std::deque<std::optional<std::string>> m_logPaths;
    std::deque<CPortSettings> m_portSettings;
    uint64_t m_progressPatienceMs = 10 * 60 * 1000;
    std::string m_nextDetail;
    bool m_progressCancelled = false;
    bool m_progressOpen = false;
    int m_viewMode = kViewReceiveLog;
    std::vector<Message> m_messages;
    std::vector<Progress> m_progresses;
    std::vector<int> m_viewUpdates;
    std::vector<ListNotice> m_listNotices;
    std::string m_terminalText;
    std::vector<std::string> m_notices;
    int m_saveAsRequests = 0;
    std::deque<DialogStep<CParamSheetData>> m_paramSteps;
    std::deque<DialogStep<CMonitorData>> m_monitorSteps;
    std::deque<DialogStep<ComposedMessage>> m_messageSteps;
    std::deque<DialogStep<ComposedReport>> m_reportSteps;
    std::deque<DialogStep<ComposedGlobalGram>> m_globalGramSteps;
    std::deque<std::optional<uint8_t>> m_mhaRefNums;
    std::deque<std::optional<std::string>> m_bodyPaths;
    std::vector<CParamSheetData> m_paramSheets;
    std::vector<CMonitorData> m_monitors;
    std::vector<ComposedMessage> m_composedMessages;
    std::vector<ComposedReport> m_composedReports;
    std::vector<ComposedGlobalGram> m_composedGlobalGrams;
    std::vector<uint8_t> m_mhaRefNumsShown;
};
