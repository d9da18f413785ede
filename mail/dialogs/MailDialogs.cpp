/*
 * Four modal runners of one shape: the dialog is built on the stack from the caller's record, run
 * with exec(), and its result assigned back only after Accepted. That assignment must come before
 * the return, as the dialog and its values are destroyed there.
 */
#include "mail/dialogs/MailDialogs.h"

#include "mail/dialogs/GlobalGramDlg.h"
#include "mail/dialogs/MessageDlg.h"
#include "mail/dialogs/MhaRefNumDlg.h"
#include "mail/dialogs/ReportDlg.h"

bool RunMessageDialog(QWidget* parent, ComposedMessage& message, CDocumentUi& ui)
{
    // The dialog edits its own copy, so settings changed through "Detail" are lost with it when
    // the user then cancels.
    CMessageDlg dlg(message, ui, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    message = dlg.Message();
    return true;
}

bool RunReportDialog(QWidget* parent, ComposedReport& report)
{
    CReportDlg dlg(report, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    report = dlg.Report();
    return true;
}

bool RunGlobalGramDialog(QWidget* parent, ComposedGlobalGram& globalGram, CDocumentUi& ui)
{
    CGlobalGramDlg dlg(globalGram, ui, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    globalGram = dlg.GlobalGram();
    return true;
}

bool RunMhaRefNumDialog(QWidget* parent, uint8_t& value)
{
    CMhaRefNumDlg dlg(value, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.Value();
    return true;
}
