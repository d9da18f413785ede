/*
 * Builds a form for one report and turns it back into a record. The constructor creates the
 * controls, lays them out, fills them from the report and only then listens to the Default box.
 * From there OnDefaultToggled swaps in the default values and ApplyRules greys out the fields they
 * govern. On OK, accept reads the fields in a fixed order, greyed ones included, into a copy that
 * replaces m_report once all of them have been read.
 */
#include "mail/dialogs/ReportDlg.h"

#include "mail/dialogs/MailFields.h"
#include "ui/widgets/ChoiceControls.h"
#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/MailTypeLists.h"
#include "ui/widgets/SpinButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The arrows of To stop at 3; the field itself takes any byte.
constexpr int kToStepMax = 3;

} // namespace

CReportDlg::CReportDlg(const ComposedReport& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Report"));

    m_default = new QCheckBox(QStringLiteral("&Default"), this);
    SetControlId(m_default, kIdDefault);

    m_to = MakeByteEdit(this, kIdIndicator);
    m_toArrows = MakeUpDown(this, m_to, kToStepMax);
    auto* toLabel = new QLabel(QStringLiteral("&To :"), this);
    toLabel->setBuddy(m_to);

    auto* userDataBox = new QGroupBox(QStringLiteral("&User Data"), this);
    auto* userDataRow = new QHBoxLayout(userDataBox);
    // The ids are kIdUserData1 plus the index, so the ids of these fields must stay consecutive.
    for (int i = 0; i < kUserDataBytes; ++i) {
        m_userData[static_cast<size_t>(i)] = MakeByteEdit(userDataBox, kIdUserData1 + i);
        userDataRow->addWidget(m_userData[static_cast<size_t>(i)]);
    }
    userDataRow->addStretch(1);

    auto* servTypeBox = new QGroupBox(QStringLiteral("&Service Type"), this);
    m_servType = new QComboBox(servTypeBox);
    SetControlId(m_servType, kIdServType);
    m_servType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    (new QVBoxLayout(servTypeBox))->addWidget(m_servType);

    // The reference number is only shown: no member keeps the field and accept does not read it,
    // so the record keeps the shownRef it came with.
    auto* refBox = new QGroupBox(QStringLiteral("mha ref num"), this);
    (new QVBoxLayout(refBox))->addWidget(MakeRefNumField(refBox, report.shownRef));

    auto* polledBox = new QGroupBox(QStringLiteral("&Polled"), this);
    m_polledBox = polledBox;
    auto* immediately = new QRadioButton(QStringLiteral("Transfer immediately"), polledBox);
    SetControlId(immediately, kIdPolledImmediately);
    auto* queued = new QRadioButton(QStringLiteral("Msg/Rep are queued in SC to be polled"), polledBox);
    SetControlId(queued, kIdPolledQueued);
    m_polled = new QButtonGroup(this);
    // The button ids are the values of the record's polled member: LoadRadio gets that value when
    // the form is filled, and accept stores checkedId. Renumbering the buttons would change what
    // the report says.
    m_polled->addButton(immediately, 0);
    m_polled->addButton(queued, 1);
    auto* polledLayout = new QVBoxLayout(polledBox);
    polledLayout->addWidget(immediately);
    polledLayout->addWidget(queued);

    auto* gwyBox = new QGroupBox(QStringLiteral("&Gwy ID"), this);
    m_gwyId = MakeByteEdit(gwyBox, kIdGwyId);
    auto* gwyLayout = new QVBoxLayout(gwyBox);
    gwyLayout->addWidget(m_gwyId);
    gwyLayout->addStretch(1);

    // The row hands back its OK button because the tab chain below has to end on it.
    QPushButton* ok = nullptr;
    QWidget* okCancel = MakeOkCancelRow(this, &ok);

    auto* toRow = new QHBoxLayout;
    toRow->addWidget(toLabel);
    toRow->addLayout(EditWithArrows(m_to, m_toArrows));
    toRow->addStretch(1);
    toRow->addWidget(refBox);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(polledBox, 1);
    lowerRow->addWidget(gwyBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_default);
    layout->addLayout(toRow);
    layout->addWidget(userDataBox);
    layout->addWidget(servTypeBox);
    layout->addLayout(lowerRow);
    layout->addStretch(1);
    layout->addWidget(okCancel);

    // The six user data fields are spelled out as 0 to 5, so a change of kUserDataBytes means
    // changing this list too.
    SetTabChain({m_default, m_to, m_userData[0], m_userData[1], m_userData[2], m_userData[3], m_userData[4],
                 m_userData[5], m_servType, immediately, queued, m_gwyId, ok});

    // The fields as seeded.
    m_default->setChecked(report.useDefaults);
    m_to->setText(QString::number(report.to));
    for (size_t i = 0; i < m_userData.size(); ++i)
        m_userData[i]->setText(QString::number(report.userData[i]));
    FillServiceTypeList(m_servType, report.servType);
    LoadRadio(m_polled, report.polled);
    m_gwyId->setText(QString::number(report.gwyId));

    // Connected after the fields are filled, so ticking the box above does not run
    // OnDefaultToggled. A report that opens with Default ticked therefore shows its own stored
    // values, not the default ones. For the same reason ApplyRules has to be called by hand once,
    // to set which fields are enabled.
    connect(m_default, &QCheckBox::toggled, this, &CReportDlg::OnDefaultToggled);
    ApplyRules();
}

void CReportDlg::ApplyRules()
{
    // The user data (and OK) stay enabled: a default report carries them.
    const bool composing = !m_default->isChecked();
    m_to->setEnabled(composing);
    m_servType->setEnabled(composing);
    m_gwyId->setEnabled(composing);
    // Disabling the group box disables both radio buttons inside it.
    m_polledBox->setEnabled(composing);
}

void CReportDlg::OnDefaultToggled(bool ticked)
{
    // Only ticking writes to the fields. Unticking enables them again with the defaults still
    // showing; what was typed before the tick is not brought back.
    if (ticked) {
        m_to->setText(QString::number(m_report.defaultOrInd));
        m_gwyId->setText(QString::number(m_report.defaultGwyId));
        LoadRadio(m_polled, m_report.defaultPolled);
        // When the list has no item for the default type, findData gives -1 and the combo box is
        // left with no choice.
        m_servType->setCurrentIndex(m_servType->findData(static_cast<int>(m_report.defaultServType)));
    }
    ApplyRules();
}

void CReportDlg::accept()
{
    // All reading goes into this copy, so a refusal halfway leaves Report() as it was. With 256 in
    // the fourth user data field, the three bytes already read are dropped along with the copy.
    ComposedReport out = m_report;
    int value = 0;
    if (!ReadIntField(m_to, 0, 255, value))
        return;
    out.to = static_cast<uint8_t>(value);
    for (size_t i = 0; i < m_userData.size(); ++i) {
        if (!ReadIntField(m_userData[i], 0, 255, value))
            return;
        out.userData[i] = static_cast<uint8_t>(value);
    }
    if (!ComboGetValue(m_servType, out.servType))
        return (void)RefuseField(m_servType, QStringLiteral("Can't read Serv Type"));
    out.polled = m_polled->checkedId();
    if (!ReadIntField(m_gwyId, 0, 255, value))
        return;
    out.gwyId = static_cast<uint8_t>(value);
    out.useDefaults = m_default->isChecked();
    m_report = out;
    QDialog::accept();
}
