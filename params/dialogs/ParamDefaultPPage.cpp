/*
 * Builds the page for the default message and report settings, fills its controls from the record
 * and reads them back. The constructor only creates controls and layouts; Load puts the values in,
 * so it has to run before Validate can read anything meaningful. Validate works on m_read and
 * leaves m_fields alone until the inherited Store copies the result over. The number edits are
 * held between the same bounds twice, by the arrows in Load and by the check in Validate.
 */
#include "params/dialogs/ParamDefaultPPage.h"

#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/MailTypeLists.h"
#include "ui/widgets/SpinButton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// An O/R indicator edit with its arrows, in one row of the grid.
QLineEdit* AddIndicatorRow(QGridLayout* grid, QWidget* parent, int row, const QString& label,
                           int editId, CSpinButton*& spin)
{
    QLineEdit* edit = MakeNumberEdit(parent, editId, 2);
    spin = new CSpinButton(parent);
    // The arrows take the id after their edit: 1024 gives 1025 for the report row, 1026 gives 1027
    // for the message row. Keep that next id free when adding a row.
    SetControlId(spin, editId + 1);
    spin->SetBuddy(edit);
    QHBoxLayout* pair = EditWithArrows(edit, spin);
    pair->addStretch();
    grid->addWidget(MakeLabel(parent, label, edit), row, 0);
    grid->addLayout(pair, row, 1);
    return edit;
}

// Adding the list to the layout reparents it to the box, so it may be created on the page first
// and is then owned by the box.
QGroupBox* ListBox(QWidget* parent, const QString& title, QComboBox* list)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(list, 1);
    return box;
}

} // namespace

// The page keeps a reference to fields, not a copy, so the record must outlive the page.
CParamDefaultPPage::CParamDefaultPPage(CParamSheetData::DefaultPage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("Default"), fields, parent)
{
    auto* polledBox = new QGroupBox(QStringLiteral("Default &Polled(Message and Report)"), this);
    // The id arguments are spaced by the number of choices: 1012 plus two is 1014, and 1014 plus
    // four is 1018. Adding a choice to a group therefore needs a look at the ids that follow.
    m_polled = MakeRadioColumn(polledBox,
                               {QStringLiteral("Transfer immediately"),
                                QStringLiteral("Msg/Rep are queued in SC to be polled")},
                               1012);
    auto* priorityBox = new QGroupBox(QStringLiteral("Default P&riority(Message)"), this);
    m_priority = MakeRadioColumn(priorityBox,
                                 {QStringLiteral("Non-urgent"), QStringLiteral("Normal"),
                                  QStringLiteral("Urgent"), QStringLiteral("Special delivery")},
                                 1014);
    auto* ackBox = new QGroupBox(QStringLiteral("Default &Acknowledgment(Message)"), this);
    m_ackLevel = MakeRadioColumn(ackBox,
                                 {QStringLiteral("No Acknowledgment expected"),
                                  QStringLiteral("Only non-delivery to Gwy acknowledgment"),
                                  QStringLiteral("Delivery to Gwy acknowledged"),
                                  QStringLiteral("Only non-delivery to recipient acknowledged"),
                                  QStringLiteral("Delivery to recipient acknowledged")},
                                 1018);

    auto* orBox = new QGroupBox(QStringLiteral("Default O/R Indicator"), this);
    auto* orGrid = new QGridLayout(orBox);
    m_reportOrInd = AddIndicatorRow(orGrid, orBox, 0, QStringLiteral("R&eport :"), 1024,
                                    m_reportSpin);
    m_messageOrInd = AddIndicatorRow(orGrid, orBox, 1, QStringLiteral("&Message :"), 1026,
                                     m_messageSpin);
    orGrid->setColumnStretch(1, 1);

    m_bodyType = MakeList(this, 1029);
    m_servType = MakeList(this, 1028);

    // Left: the radio groups; right: the indicators and the lists.
    auto* left = new QVBoxLayout;
    left->addWidget(polledBox);
    left->addWidget(priorityBox);
    left->addWidget(ackBox);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(orBox);
    right->addWidget(
        ListBox(this, QStringLiteral("Default Message &Body Type (Message)"), m_bodyType));
    right->addWidget(ListBox(this, QStringLiteral("Default &Service Type (Report)"), m_servType));
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
}

void CParamDefaultPPage::Load()
{
    LoadRadio(m_polled, m_fields.polled);
    LoadRadio(m_priority, m_fields.priority);
    LoadRadio(m_ackLevel, m_fields.ackLevel);
    // These bounds are repeated in Validate; change both together, or the arrows could step to a
    // number that Validate refuses.
    m_reportSpin->SetRange(0, 3);
    m_messageSpin->SetRange(0, 15);
    // setText does not clamp, so a record value outside the range is shown as it is and meets the
    // range check in Validate.
    m_reportOrInd->setText(QString::number(m_fields.reportOrInd));
    m_messageOrInd->setText(QString::number(m_fields.messageOrInd));
    FillBodyTypeList(m_bodyType, m_fields.bodyType);
    FillServiceTypeList(m_servType, m_fields.servType);
}

bool CParamDefaultPPage::Validate()
{
    // Starting from the whole record keeps whatever has no control on this page, because Store
    // writes back the complete group.
    m_read = m_fields;
    m_read.polled = ReadRadio(m_polled, m_fields.polled);
    m_read.priority = ReadRadio(m_priority, m_fields.priority);
    m_read.ackLevel = ReadRadio(m_ackLevel, m_fields.ackLevel);
    // A failure here leaves m_read half filled. That does no harm to the record as long as Store
    // runs only after Validate has returned true.
    if (!ReadByteField(m_reportOrInd, 0, 3, m_read.reportOrInd))
        return false;
    if (!ReadByteField(m_messageOrInd, 0, 15, m_read.messageOrInd))
        return false;
    if (!ComboGetValue(m_bodyType, m_read.bodyType))
        return Refuse(m_bodyType, QStringLiteral("Can't read Message Body Type"));
    if (!ComboGetValue(m_servType, m_read.servType))
        return Refuse(m_servType, QStringLiteral("Can't read Service Type"));
    return true;
}
