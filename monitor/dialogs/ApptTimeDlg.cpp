/*
 * Runs the editor of one appointed time on a private copy of the condition. The constructor builds
 * the controls, fills them from the condition and lays them out as a sentence. On OK, accept
 * gathers the controls into a CConditionEntry and lets TakeApptTimeEntry check it against the time
 * keys given at construction. A refusal keeps the dialog open at the control concerned; otherwise
 * the copy is replaced and the dialog closes.
 */
#include "monitor/dialogs/ApptTimeDlg.h"

#include "monitor/dialogs/ConditionEditorParts.h"
#include "monitor/dialogs/ConditionSentence.h"
#include "monitor/dialogs/MonitorControls.h"
#include "ui/widgets/DialogButtons.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CApptTimeDlg::CApptTimeDlg(const CApptTimeCond& cond, bool gpsPresent, const TimeKeys& keys,
                           QWidget* parent)
    : QDialog(parent)
    , m_cond(cond)
    , m_keys(keys)
{
    setWindowTitle(QStringLiteral("Detect at Appointed Time Settings"));

    // Created in the order of the sentence, which is also the tab order.
    m_hour = MakeIntEdit(this, 1160, 2);
    m_minute = MakeIntEdit(this, 1161, 2);
    m_zone = MakeZoneList(this, cond.m_zone);
    m_condition = MakeConditionList(this, cond.m_condition, gpsPresent);
    const OrIndicatorField to = MakeOrIndicatorField(this, cond.m_to);
    // The edit is kept for reading the number, the row widget for the layout, since the row also
    // holds the arrows.
    m_to = to.edit;
    m_toRow = to.row;
    m_data = new CTxDataChecks(this);

    // The lists and the O/R indicator were filled when they were made; only these edits and the
    // check boxes still need their values.
    LoadEditText(m_hour, QString::number(cond.m_hour));
    LoadEditText(m_minute, QString::number(cond.m_minute));
    m_data->Load(cond.m_data);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(SentenceRow(this, {{QStringLiteral("The SC will wake up at "), m_hour},
                                         {QStringLiteral(":"), m_minute},
                                         {QStringLiteral("(Time Zone "), m_zone},
                                         {QStringLiteral(")"), nullptr}}));
    AddEventAndTransmitRows(this, layout, m_condition, m_toRow, m_data);
}

void CApptTimeDlg::accept()
{
    CConditionEntry entry;
    entry.hour = TypedNumber(m_hour);
    entry.minute = TypedNumber(m_minute);
    entry.orIndicator = TypedNumber(m_to);
    entry.zone = ChosenItem(m_zone);
    entry.condition = ChosenItem(m_condition);
    // The list is disabled when the dialog was opened without GPS, so the checks are told that the
    // user could not change this choice.
    entry.conditionFixed = !m_condition->isEnabled();
    entry.data = m_data->Read();
    // The checks fill a second copy, so a refused entry leaves m_cond as it was.
    CApptTimeCond edited = m_cond;
    if (const auto refusal = TakeApptTimeEntry(entry, m_keys, edited)) {
        RefuseEntry(FieldControl(refusal->field), *refusal);
        return;
    }
    m_cond = edited;
    QDialog::accept();
}

QWidget* CApptTimeDlg::FieldControl(ConditionField field) const
{
    switch (field) {
    case ConditionField::Hour:
    case ConditionField::Spacing: return m_hour;
    case ConditionField::Minute: return m_minute;
    case ConditionField::OrIndicator: return m_to;
    case ConditionField::Zone: return m_zone;
    case ConditionField::Condition: return m_condition;
    // Interval, for one, has no control in this dialog.
    default: return nullptr;
    }
}
