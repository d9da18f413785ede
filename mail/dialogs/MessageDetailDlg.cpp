/*
 * Shows four one-byte settings as a number field and three radio groups, and turns them back into
 * bytes on OK. The position of a radio button is the value it stands for, so the order of the
 * texts in the constructor is part of the record's meaning. accept checks the number before it
 * writes anything, so a refused OK leaves m_values as it was.
 */
#include "mail/dialogs/MessageDetailDlg.h"

#include "mail/dialogs/MailFields.h"
#include "ui/widgets/ChoiceControls.h"
#include "ui/widgets/DialogChecks.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A group box of radio buttons, the i-th standing for the value i, with the
// button of value selected (none when there is no such button).
QButtonGroup* AddRadioGroup(QGroupBox* box, const QStringList& texts, int value)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], box);
        // The explicit id matters: without it QButtonGroup hands out negative ids of its own,
        // which match no stored value.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    LoadRadio(group, value);
    return group;
}

uint8_t GroupValue(const QButtonGroup* group, uint8_t opened)
{
    // A priority of 7 selects none of the four buttons; with none chosen by OK, the fallback gives
    // 7 back.
    return static_cast<uint8_t>(ReadRadio(group, opened));
}

} // namespace

CMessageDetailDlg::CMessageDetailDlg(const MessageDetail& values, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    setWindowTitle(QStringLiteral("Message Detail"));

    auto* gwyBox = new QGroupBox(QStringLiteral("&Gwy ID"), this);
    m_gwyId = MakeByteEdit(gwyBox, kIdGwyId);
    m_gwyId->setText(QString::number(values.gwyId));
    auto* gwyLayout = new QVBoxLayout(gwyBox);
    gwyLayout->addWidget(m_gwyId);
    gwyLayout->addStretch(1);

    auto* polledBox = new QGroupBox(QStringLiteral("&Polled"), this);
    m_polled = AddRadioGroup(polledBox, {"Transfer immediately", "Msg/Rep are queued in SC to be polled"},
                             values.polled);
    auto* priorityBox = new QGroupBox(QStringLiteral("P&riority"), this);
    // "Urgent" is the third text, so it is stored as 2. A new text belongs at the end, or the
    // later values shift.
    m_priority = AddRadioGroup(priorityBox, {"Non-urgent", "Normal", "Urgent", "Special delivery"},
                               values.priority);
    auto* ackBox = new QGroupBox(QStringLiteral("&Acknowledgment"), this);
    m_ackLevel = AddRadioGroup(ackBox,
                               {"No Acknowledgment expected", "Only non-delivery to Gwy acknowledgment",
                                "Delivery to Gwy acknowledged", "Only non-delivery to recipient acknowledged",
                                "Delivery to recipient acknowledged"},
                               values.ackLevel);

    auto* grid = new QGridLayout;
    grid->addWidget(gwyBox, 0, 0);
    grid->addWidget(polledBox, 0, 1);
    grid->addWidget(priorityBox, 1, 0);
    grid->addWidget(ackBox, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeOkCancelRow(this));
}

void CMessageDetailDlg::accept()
{
    int gwyId = 0;
    // The range makes the cast to uint8_t below lossless. On a refusal the dialog stays open
    // because QDialog::accept is not reached.
    if (!ReadIntField(m_gwyId, 0, 255, gwyId))
        return;
    m_values.gwyId = static_cast<uint8_t>(gwyId);
    m_values.polled = GroupValue(m_polled, m_values.polled);
    m_values.priority = GroupValue(m_priority, m_values.priority);
    m_values.ackLevel = GroupValue(m_ackLevel, m_values.ackLevel);
    QDialog::accept();
}
