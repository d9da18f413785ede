/*
 * Builds the closing row as one button box owned by the dialog. The roles route the two buttons to
 * the box's accepted and rejected signals, which are connected to the dialog; placing the row in a
 * layout is left to the caller.
 */
#include "ui/widgets/DialogButtons.h"

#include "ui/widgets/ControlIds.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

constexpr int kIdOkButton = 1;
constexpr int kIdCancelButton = 2;

} // namespace

QDialogButtonBox* MakeOkCancelRow(QDialog* dialog, QPushButton** okOut, QPushButton** cancelOut)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(ok, kIdOkButton);
    SetControlId(cancel, kIdCancelButton);
    ok->setDefault(true);
    // accept and reject are virtual: a dialog's own checks on OK run.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The buttons belong to the box; callers only borrow them.
    if (okOut)
        *okOut = ok;
    if (cancelOut)
        *cancelOut = cancel;
    return buttons;
}
