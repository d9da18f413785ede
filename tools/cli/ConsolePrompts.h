#pragma once
// CConsolePrompts: the seam's prompts role for the console — message boxes
// as lines on standard error with the desktop's texts, the progress dialog
// as a progress line (only when standard error is a terminal), and the file
// choosers answered from the command line.
//
// A box that asks (OK/Cancel) takes the answer a script wants: Cancel, the
// answer that sends nothing and waits for nothing, unless --yes was given.
// A modal call waits on the loop until it is done, the overall deadline
// passes or a stop is requested; the progress line also ends (cancelled) when
// a failure box is shown while it runs, as a user at the desktop would give
// up on an SC that does not answer.

#include "document/DocumentUi.h"
#include "tools/cli/CliLoop.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class CConsolePrompts {
public:
    struct Shown {
        std::string text;
        MsgIcon icon;
    };

    CConsolePrompts(CCliLoop& loop, std::FILE* err);

    void SetDeadline(uint64_t deadlineMs) { m_deadline = deadlineMs; }
    uint64_t GetDeadline() const { return m_deadline; }
    void SetAnswerYes(bool yes) { m_yes = yes; }
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    void SetLogPath(std::optional<std::string> path) { m_logPath = std::move(path); }
    // Whether the progress line is drawn (the program: standard error is a
    // terminal).
    void SetShowProgress(bool show) { m_showProgress = show; }

    MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons);
    bool RunProgress(std::string_view title, int total);
    void StepProgress();
    bool IsProgressOpen() const { return m_progressOpen; }
    // Shown after the count on the progress line.
    void SetProgressDetail(std::string_view text)
    {
        m_progressDetail = std::string(text);
        if (m_progressOpen)
            DrawProgress();
    }
    // The device went away: the open progress ends as a Cancel would.
    void CancelProgress()
    {
        if (m_progressOpen)
            m_progressCancelled = true;
    }
    std::optional<std::string> AskSaveAsPath(std::string_view) { return std::nullopt; }
    std::optional<std::string> AskLogFilePath() { return m_logPath; }
    std::optional<std::string> AskMailBodyPath() { return std::nullopt; }

    // A line of the program's own on standard error (not silenced by --quiet).
    void Error(std::string_view text);
    // Every box shown so far.
    const std::vector<Shown>& Messages() const { return m_messages; }
    // A progress dialog ended because the deadline passed.
    bool TimedOut() const { return m_timedOut; }

private:
    void DrawProgress();

    CCliLoop& m_loop;
    std::FILE* m_err;
    uint64_t m_deadline = UINT64_MAX;
    bool m_yes = false;
    bool m_quiet = false;
    bool m_showProgress = false;
    std::optional<std::string> m_logPath;
    bool m_progressOpen = false;
    std::string m_progressTitle;
    std::string m_progressDetail;
    int m_progressTotal = 0;
    int m_progressSteps = 0;
    bool m_progressCancelled = false;
    bool m_timedOut = false;
    std::vector<Shown> m_messages;
};
