/*
 * Lets the document run its timers, message boxes, progress and dialogs against a terminal. The
 * session and the commands first set up the roles through the accessors; after that the document
 * reaches the same objects through the CDocumentUi overrides. Timers started here land in the
 * table that the loop polls, and a progress call runs that loop from inside the prompts.
 */
#pragma once
// CConsoleUi: the document's seam for corvane-cli. It owns one small object
// per role (timers and clock, prompts, views, the flows' dialogs) and
// forwards each call of the interface to its role.

#include "document/DocumentUi.h"
#include "tools/cli/ConsoleDialogs.h"
#include "tools/cli/ConsolePrompts.h"
#include "tools/cli/ConsoleTimers.h"
#include "tools/cli/ConsoleViews.h"

#include <cstdio>

class CConsoleUi : public CDocumentUi {
public:
    // Timers and prompts keep a reference to the loop, so the loop must outlive this object.
    CConsoleUi(CCliLoop& loop, std::FILE* out, std::FILE* err)
        : m_timers(loop), m_prompts(loop, err), m_views(out, err)
    {
    }

    CConsoleTimers& Timers() { return m_timers; }
    CConsolePrompts& Prompts() { return m_prompts; }
    const CConsolePrompts& Prompts() const { return m_prompts; }
    CConsoleViews& Views() { return m_views; }
    CConsoleDialogs& Dialogs() { return m_dialogs; }

    bool StartTimer(int id, unsigned ms) override { return m_timers.StartTimer(id, ms); }
    void StopTimer(int id) override { m_timers.StopTimer(id); }
    MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons) override
    {
        return m_prompts.ShowMessage(text, icon, buttons);
    }
    // Blocks while the loop runs. With a total of 3 the third StepProgress closes the progress and
    // this returns true; a total of 0 never opens it and also returns true.
    bool RunProgress(std::string_view title, int total) override { return m_prompts.RunProgress(title, total); }
    void StepProgress() override { m_prompts.StepProgress(); }
    bool IsProgressOpen() const override { return m_prompts.IsProgressOpen(); }
    void SetProgressDetail(std::string_view text) override { m_prompts.SetProgressDetail(text); }
    void CancelProgress() override { m_prompts.CancelProgress(); }
    void UpdateAllViews(int hint) override { m_views.UpdateAllViews(hint); }
    // Gives back the mode set through Views(); CCliSession::Finish relies on it to decide whether
    // Terminal mode must be left.
    int GetViewMode() const override { return m_views.GetViewMode(); }
    void ShowTerminalText(std::string_view text) override { m_views.ShowTerminalText(text); }
    void ShowNotice(std::string_view text) override { m_views.ShowNotice(text); }
    std::optional<std::string> AskSaveAsPath(std::string_view path) override { return m_prompts.AskSaveAsPath(path); }
    std::optional<std::string> AskLogFilePath() override { return m_prompts.AskLogFilePath(); }
    bool EditPortSettings(CPortSettings& settings) override { return m_dialogs.EditPortSettings(settings); }
    // False unless a step was installed in Dialogs() beforehand and that step accepted the record.
    bool EditParameters(CParamSheetData& sheet) override { return m_dialogs.EditParameters(sheet); }
    bool EditMonitor(CMonitorData& monitor) override { return m_dialogs.EditMonitor(monitor); }
    bool ComposeMessage(ComposedMessage& message) override { return m_dialogs.ComposeMessage(message); }
    bool ComposeReport(ComposedReport& report) override { return m_dialogs.ComposeReport(report); }
    bool ComposeGlobalGram(ComposedGlobalGram& gram) override { return m_dialogs.ComposeGlobalGram(gram); }
    bool EditMhaRefNum(uint8_t& value) override { return m_dialogs.EditMhaRefNum(value); }
    std::optional<std::string> AskMailBodyPath() override { return m_prompts.AskMailBodyPath(); }

private:
    // Held by value, so references from the accessors last only as long as this object.
    CConsoleTimers m_timers;
    CConsolePrompts m_prompts;
    CConsoleViews m_views;
    CConsoleDialogs m_dialogs;
};
