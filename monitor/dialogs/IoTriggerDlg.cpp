/*
 * Turns a trigger condition into a form that reads as a sentence, and on OK turns the form back
 * into a condition. The constructor fills the controls from the condition passed in, while accept
 * gathers the raw entries and leaves checking them to TakeIoTriggerEntry, which works on the
 * dialog's own copy. The caller's condition is not touched; the caller takes the result from Cond
 * after an accepted run.
 */
#include "monitor/dialogs/IoTriggerDlg.h"

#include "monitor/dialogs/ConditionEditorParts.h"
#include "monitor/dialogs/ConditionSentence.h"
#include "monitor/dialogs/MonitorControls.h"
#include "params/SettingNames.h"
#include "ui/widgets/ComboHelpers.h"
#include "ui/widgets/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kApplicationModeItem = 7;

} // namespace

CIoTriggerDlg::CIoTriggerDlg(const CIoTriggerCond& cond, QWidget* parent)
    : QDialog(parent)
    , m_cond(cond)
{
    setWindowTitle(QStringLiteral("Detect I/O changes Settings"));

    const OrIndicatorField to = MakeOrIndicatorField(this, cond.m_to);
    m_to = to.edit;
    m_toRow = to.row;
    m_trigger = new QComboBox(this);
    SetControlId(m_trigger, 1174);
    // Codes run from 0 to kTriggerCodeCount - 1, both included, and each is shown by its
    // TriggerName.
    ComboAddStringRange(
        m_trigger, 0, kTriggerCodeCount - 1,
        [](int code) { return QString::fromLatin1(TriggerName(code)); }, 0, cond.m_trigger);
    m_data = new CTxDataChecks(this);
    m_data->Load(cond.m_data);
    m_data->ItemBox(kApplicationModeItem)->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(SentenceRow(
        this, {{QStringLiteral("The SC will perform function and transmit data to O/R indicator "), m_toRow}}));
    layout->addLayout(SentenceRow(this, {{QStringLiteral("when port changes "), m_trigger}}));
    layout->addWidget(m_data);
    layout->addWidget(MakeOkCancelRow(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CIoTriggerDlg::accept()
{
    CConditionEntry entry;
    entry.orIndicator = TypedNumber(m_to);
    entry.trigger = ChosenItem(m_trigger);
    entry.data = m_data->Read();
    // A refusal skips QDialog::accept, so the dialog stays open for correction. The cast gives the
    // two control pointers, which are of different classes, a common type.
    if (const auto refusal = TakeIoTriggerEntry(entry, m_cond)) {
        RefuseEntry(refusal->field == ConditionField::Trigger ? static_cast<QWidget*>(m_trigger) : m_to, *refusal);
        return;
    }
    QDialog::accept();
}
