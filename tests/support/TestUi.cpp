/*
 * Plays the user from a script: a test queues answers, paths and dialog steps, requests take the
 * next one from their queue, and much of what was shown is recorded for later checks. With an
 * empty queue a box is answered OK and a dialog is cancelled. Delayed boxes and the progress
 * dialog run the installed modal loop, through which the document's work goes on while they are
 * open. Before main, static initialisers set the environment that the tests depend on.
 */
#include "support/TestUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Each test program keeps the journals of its untitled documents in a folder
// of its own beside it (test programs run side by side under one wine
// prefix).
const bool kStateFolderSet = [] {
    char exe[MAX_PATH + 1];
    const DWORD n = ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // A length of MAX_PATH means the path was cut short and 0 that the call failed; the variable
    // is then left alone.
    if (n > 0 && n < MAX_PATH)
        ::_putenv_s("LOCALAPPDATA", (std::string(exe, n) + ".state").c_str());
    return true;
}();
#else
// A test program run by hand (CTest sets XDG_STATE_HOME itself) never
// leaves the journals of its untitled documents in the user's own state
// folder.
const bool kStateFolderSet = [] {
    if (!std::getenv("XDG_STATE_HOME")) {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset: user 1000 then gets /tmp/corvane-test-state-1000, and
        // another user a different folder.
        const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-test-state-" +
                                   std::to_string(static_cast<long>(::getuid()));
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    return true;
}();
#endif

// Local-time texts (the log records' times, the traffic log's stamps) in UTC
// when the test program is run by hand, as CTest runs it.
const bool kTimeZoneSet = [] {
    // A zone that is already set is kept. After a change, tzset makes the C library read the new
    // value.
    if (!std::getenv("TZ")) {
#ifdef _WIN32
        ::_putenv_s("TZ", "UTC");
        ::_tzset();
#else
        ::setenv("TZ", "UTC", 0);
        ::tzset();
#endif
    }
    return true;
}();

} // namespace

bool CTestUi::StartTimer(int id, unsigned milliseconds)
{
    // The refusal leaves a timer already running under this id as it was.
    if (m_failingTimers.count(id))
        return false;
    m_timers.Start(id, milliseconds, m_now);
    return true;
}

void CTestUi::StopTimer(int id)
{
    m_timers.Stop(id);
}

std::optional<uint64_t> CTestUi::TimerDue(int id) const
{
    return m_timers.Due(id);
}

std::optional<uint64_t> CTestUi::NextTimerDue() const
{
    return m_timers.NextDue();
}

int CTestUi::TakeDueTimer(uint64_t nowMs)
{
    return m_timers.TakeDue(nowMs);
}

void CTestUi::RunModal(uint64_t deadlineMs, const std::function<bool()>& done)
{
    // Without a loop the wait is over at once and no time passes.
    if (m_modalLoop)
        m_modalLoop(deadlineMs, done);
}

MsgAnswer CTestUi::ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons)
{
    // Recorded before the delay, so the time is that of opening and code run by the modal loop can
    // already see the box.
    m_messages.push_back(Message{std::string(text), icon, buttons, m_now});
    Answer a{MsgAnswer::Ok, 0};
    // The answer leaves the queue before the delay, so a box opened meanwhile takes the next one.
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    }
    // The condition never holds, so the box stays up for its whole delay: opened at 2000 with 500,
    // it closes at 2500.
    if (a.delayMs)
        RunModal(m_now + a.delayMs, [] { return false; });
    // A box with just an OK button ignores the scripted answer but still uses it up.
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : a.answer;
}

void CTestUi::CancelProgress()
{
    if (!m_progressOpen)
        return;
    // Closing the dialog ends the loop in RunProgress; the second flag tells it that this was a
    // cancel and not completion.
    m_progressOpen = false;
    m_progressCancelled = true;
}

void CTestUi::SetProgressDetail(std::string_view text)
{
    // Text that comes before the dialog opens is held as the first detail of the next one; a later
    // text replaces it.
    if (m_progressOpen && !m_progresses.empty())
        m_progresses.back().details.emplace_back(text);
    else
        m_nextDetail = std::string(text);
}

bool CTestUi::RunProgress(std::string_view title, int total)
{
    EXPECT_FALSE(m_progressOpen) << "progress dialog opened twice";
    m_progresses.push_back(Progress{std::string(title), total, 0, false, {}});
    if (!m_nextDetail.empty())
        m_progresses.back().details.push_back(m_nextDetail);
    m_nextDetail.clear();
    // An index stays good if the list grows while the modal loop runs, where a reference might
    // not.
    const size_t index = m_progresses.size() - 1;
    m_progressOpen = true;
    m_progressCancelled = false;
    if (total <= 0) {
        // Nothing to wait for.
    } else {
        RunModal(m_now + m_progressPatienceMs, [this] { return !m_progressOpen; });
    }
    // A dialog still open here ran out of patience, which counts as failure just as a cancel does.
    // A total of zero or less succeeds without a wait.
    const bool ok = (!m_progressOpen && !m_progressCancelled) || total <= 0;
    m_progressOpen = false;
    m_progressCancelled = false;
    m_progresses[index].ok = ok;
    return ok;
}

void CTestUi::StepProgress()
{
    if (!m_progressOpen || m_progresses.empty())
        return;
    Progress& p = m_progresses.back();
    ++p.steps;
    // With a total of 3 the third step closes the dialog, which ends the wait in RunProgress;
    // further steps are then ignored.
    if (p.steps >= p.total)
        m_progressOpen = false;
}

std::optional<std::string> CTestUi::AskSaveAsPath(std::string_view)
{
    // Counted before the queue is looked at, so declined requests are included.
    ++m_saveAsRequests;
    if (m_saveAsPaths.empty())
        return std::nullopt;
    auto p = m_saveAsPaths.front();
    m_saveAsPaths.pop_front();
    return p;
}

std::optional<std::string> CTestUi::AskLogFilePath()
{
    if (m_logPaths.empty())
        return std::nullopt;
    auto p = m_logPaths.front();
    m_logPaths.pop_front();
    return p;
}

bool CTestUi::EditPortSettings(CPortSettings& settings)
{
    if (m_portSettings.empty())
        return false;
    settings = m_portSettings.front();
    m_portSettings.pop_front();
    return true;
}

std::string CTestUi::MessageTexts() const
{
    std::string all;
    for (const Message& m : m_messages)
        all += "[" + m.text + "] ";
    return all;
}

int CTestUi::CountMessages(std::string_view text) const
{
    int n = 0;
    // The whole text must match; a fragment does not count.
    for (const Message& m : m_messages)
        n += m.text == text;
    return n;
}

template <class Record>
bool CTestUi::RunDialog(std::deque<DialogStep<Record>>& steps, std::vector<Record>& shown, Record& record)
{
    // Kept as the document offered it, before the step edits the record.
    shown.push_back(record);
    if (steps.empty())
        return false;
    // Taken off the queue before it runs, so a dialog of the same kind opened by the step gets the
    // following one. An empty step cancels.
    DialogStep<Record> step = std::move(steps.front());
    steps.pop_front();
    return step ? step(record, *this) : false;
}

bool CTestUi::EditParameters(CParamSheetData& sheet)
{
    return RunDialog(m_paramSteps, m_paramSheets, sheet);
}

bool CTestUi::EditMonitor(CMonitorData& monitor)
{
    return RunDialog(m_monitorSteps, m_monitors, monitor);
}

bool CTestUi::ComposeMessage(ComposedMessage& message)
{
    return RunDialog(m_messageSteps, m_composedMessages, message);
}

bool CTestUi::ComposeReport(ComposedReport& report)
{
    return RunDialog(m_reportSteps, m_composedReports, report);
}

bool CTestUi::ComposeGlobalGram(ComposedGlobalGram& globalGram)
{
    return RunDialog(m_globalGramSteps, m_composedGlobalGrams, globalGram);
}

bool CTestUi::EditMhaRefNum(uint8_t& value)
{
    m_mhaRefNumsShown.push_back(value);
    if (m_mhaRefNums.empty())
        return false;
    // An entry without a value cancels this one request and leaves the number unchanged, while
    // later entries still wait their turn.
    const std::optional<uint8_t> v = m_mhaRefNums.front();
    m_mhaRefNums.pop_front();
    if (!v)
        return false;
    value = *v;
    return true;
}

std::optional<std::string> CTestUi::AskMailBodyPath()
{
    if (m_bodyPaths.empty())
        return std::nullopt;
    auto p = m_bodyPaths.front();
    m_bodyPaths.pop_front();
    return p;
}
