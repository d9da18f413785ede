/*
 * Answers each call at once with a fixed value and keeps no state, so a document can run with
 * nobody at the windows. Declined dialogs return false or no path and leave the caller's record as
 * it was.
 */
#pragma once
// Windows that do nothing: no timer ever fires, every box is answered OK,
// every dialog is declined, the view shows the Receive Log.

#include "document/DocumentUi.h"

class CSilentUi : public CDocumentUi {
public:
    // True keeps the caller off its path for a timer that could not be started.
    bool StartTimer(int, unsigned) override { return true; }
    void StopTimer(int) override {}
    MsgAnswer ShowMessage(std::string_view, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
    // Reports a completed run without waiting for a step, in keeping with IsProgressOpen, which
    // stays false throughout.
    bool RunProgress(std::string_view, int) override { return true; }
    void StepProgress() override {}
    bool IsProgressOpen() const override { return false; }
    void UpdateAllViews(int) override {}
    int GetViewMode() const override { return kViewReceiveLog; }
    void ShowTerminalText(std::string_view) override {}
    void ShowNotice(std::string_view) override {}
    std::optional<std::string> AskSaveAsPath(std::string_view) override { return std::nullopt; }
    std::optional<std::string> AskLogFilePath() override { return std::nullopt; }
    bool EditPortSettings(CPortSettings&) override { return false; }
    bool EditParameters(CParamSheetData&) override { return false; }
    bool EditMonitor(CMonitorData&) override { return false; }
    bool ComposeMessage(ComposedMessage&) override { return false; }
    bool ComposeReport(ComposedReport&) override { return false; }
    bool ComposeGlobalGram(ComposedGlobalGram&) override { return false; }
    bool EditMhaRefNum(uint8_t&) override { return false; }
    std::optional<std::string> AskMailBodyPath() override { return std::nullopt; }
};
