#pragma once
// CWarningLog: for as long as it lives, the dialogs' warnings are recorded
// in texts instead of opening a message box.

#include "ui/widgets/DialogChecks.h"

#include <QStringList>

class CWarningLog {
public:
    CWarningLog()
    {
        SetDialogWarningSink([this](QWidget*, const QString& text) { texts << text; });
    }
    ~CWarningLog() { SetDialogWarningSink(nullptr); }
    CWarningLog(const CWarningLog&) = delete;
    CWarningLog& operator=(const CWarningLog&) = delete;

    QStringList texts;
};
