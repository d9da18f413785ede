#pragma once
// Shared by the mail dialog tests: the windows' side of the document as the
// dialogs see it, finding the dialogs' controls, the modal dialog driver and
// the warnings recorded instead of shown.

#include "ModalDriver.h"
#include "WarningLog.h"

#include "document/DocumentUi.h"
#include "mail/dialogs/MailFields.h"

#include <QtTest>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Message boxes are recorded and answered from a queue (OK when it is
// empty); the body file chooser answers bodyPath.
class CMailTestUi : public CDocumentUi {
public:
    struct Box {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
    };
    std::vector<Box> boxes;
    std::deque<MsgAnswer> answers;
    std::optional<std::string> bodyPath;
    int pathRequests = 0;

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const Box& box : boxes)
            texts << QString::fromStdString(box.text);
        return texts;
    }

    MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons) override
    {
        boxes.push_back({std::string(text), icon, buttons});
        if (answers.empty())
            return MsgAnswer::Ok;
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> AskMailBodyPath() override
    {
        ++pathRequests;
        return bodyPath;
    }

    bool StartTimer(int, unsigned) override { return true; }
    void StopTimer(int) override {}
    bool RunProgress(std::string_view, int) override { return false; }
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
};

// The control with the id; a test that names a control the dialog lacks
// stops at once.
template <class T>
T& Control(const QWidget* dialog, int id)
{
    T* control = FindControl<T>(dialog, id);
    if (!control)
        qFatal("no control %d of the expected kind", id);
    return *control;
}
