/*
 * Runs the editor of the interval condition on a private copy. The constructor creates the
 * controls, loads the condition into them and arranges them as two sentence rows above the shared
 * event and data rows. On OK, accept collects the entry and passes it to TakeIntervalEntry. A
 * refusal leads back to the control of the refused field and leaves the dialog open, while success
 * replaces the copy and closes it. The monitor record is not touched here, so the exclusion of
 * appointed times is left to PutInterval.
 */
#include "monitor/dialogs/IntervalDlg.h"

#include "monitor/dialogs/ConditionEditorParts.h"
#include "monitor/dialogs/ConditionSentence.h"
#include "monitor/dialogs/MonitorControls.h"
#include "ui/widgets/DialogButtons.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CIntervalDlg::CIntervalDlg(const CIntervalCond& cond, bool gpsPresent, QWidget* parent)
    : QDialog(parent)
    , m_cond(cond)
{
    setWindowTitle(QStringLiteral("Detect required Interval Settings"));

    // Created before the hour because the sentence starts with it; Qt's default tab order follows
    // creation order.
    m_interval = MakeIntEdit(this, 1173, 5);
    m_hour = MakeIntEdit(this, 1160, 2);
    m_minute = MakeIntEdit(this, 1161, 2);
    m_zone = MakeZoneList(this, cond.m_zone);
    m_condition = MakeConditionList(this, cond.m_condition, gpsPresent);
    // Comes back with its number already loaded, so it is missing from the loading below.
    const OrIndicatorField to = MakeOrIndicatorField(this, cond.m_to);
    m_to = to.edit;
    m_toRow = to.row;
    m_data = new CTxDataChecks(this);

    LoadEditText(m_interval, QString::number(cond.m_interval));
    LoadEditText(m_hour, QString::number(cond.m_hour));
    LoadEditText(m_minute, QString::number(cond.m_minute));
    m_data->Load(cond.m_data);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(SentenceRow(this, {{QStringLiteral("The SC will wake up every "), m_interval},
                                         {QStringLiteral("min. "), nullptr}}));
    layout->addLayout(SentenceRow(this, {{QStringLiteral("begining at"), m_hour},
                                         {QStringLiteral(":"), m_minute},
                                         {QStringLiteral("(Time Zone "), m_zone},
                                         {QStringLiteral(")"), nullptr}}));
    AddEventAndTransmitRows(this, layout, m_condition, m_toRow, m_data);
}

void CIntervalDlg::accept()
{
    CConditionEntry entry;
    entry.hour = TypedNumber(m_hour);
    entry.minute = TypedNumber(m_minute);
    entry.orIndicator = TypedNumber(m_to);
    entry.interval = TypedNumber(m_interval);
    entry.zone = ChosenItem(m_zone);
    entry.condition = ChosenItem(m_condition);
    // A list disabled for lack of GPS still has a chosen item; this flag tells the checks that the
    // user had no way to change it.
    entry.conditionFixed = !m_condition->isEnabled();
    entry.data = m_data->Read();
    // Starts from the current condition and is assigned back only after the checks pass, so Cancel
    // after a refused OK still finds m_cond unchanged.
    CIntervalCond edited = m_cond;
    // Takes no time keys, unlike the appointed-time check: there is a single interval, with no
    // others to keep a distance from.
    if (const auto refusal = TakeIntervalEntry(entry, edited)) {
        RefuseEntry(FieldControl(refusal->field), *refusal);
        return;
    }
    m_cond = edited;
    QDialog::accept();
}

QWidget* CIntervalDlg::FieldControl(ConditionField field) const
{
    switch (field) {
    case ConditionField::Hour: return m_hour;
    case ConditionField::Minute: return m_minute;
    case ConditionField::OrIndicator: return m_to;
    case ConditionField::Interval: return m_interval;
    case ConditionField::Zone: return m_zone;
    case ConditionField::Condition: return m_condition;
    // Spacing ends up here, as it concerns appointed times only.
    default: return nullptr;
    }
}
