/*
 * Edits one number in a dialog: the constructor fills the field from the given byte, and accept
 * reads it back, closing only when it is between 0 and 254.
 */
#include "mail/dialogs/MhaRefNumDlg.h"

#include "mail/dialogs/MailFields.h"
#include "ui/widgets/CaptionWidth.h"
#include "ui/widgets/DialogChecks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kMaxRefNum = 254;

} // namespace

CMhaRefNumDlg::CMhaRefNumDlg(uint8_t value, QWidget* parent) : QDialog(parent), m_value(value)
{
    setWindowTitle(QStringLiteral("Setting Mha_ref_num"));
    m_edit = MakeByteEdit(this, kIdRefNum);
    m_edit->setText(QString::number(value));
    m_edit->selectAll();
    auto* label = new QLabel(QStringLiteral("&Mha_ref_num: "), this);
    label->setBuddy(m_edit);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(MakeOkCancelRow(this));
    // In a vertical layout a strut sets a minimum width, here one taken from the caption. The size
    // is fixed on the next line, so the user could not widen the dialog to read a cut title.
    layout->addStrut(CaptionWidth(windowTitle()));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CMhaRefNumDlg::accept()
{
    int value = 0;
    if (!ReadIntField(m_edit, 0, kMaxRefNum, value))
        return;
    m_value = static_cast<uint8_t>(value);
    QDialog::accept();
}
