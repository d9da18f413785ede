#pragma once
// Shared by the mail dialog tests: the windows' side of the document as the
// dialogs see it, finding the dialogs' controls, the modal dialog driver and
// the warnings recorded instead of shown.

#include "ModalDriver.h"
#include "WarningLog.h"

#include "tests/support/SilentUi.h"
#include "mail/dialogs/MailFields.h"

#include <QtTest>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Message boxes are recorded and answered from a queue (OK when it is
// empty); the body file chooser answers bodyPath.
class CMailTestUi : public CSilentUi {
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

    // No progress dialog closes with OK here.
    bool RunProgress(std::string_view, int) override { return false; }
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
