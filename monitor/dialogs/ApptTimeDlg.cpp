#include "monitor/dialogs/ApptTimeDlg.h"

#include "monitor/MonitorRules.h"
#include "monitor/dialogs/ConditionEditorParts.h"
#include "monitor/dialogs/ConditionSentence.h"
#include "monitor/dialogs/MonitorControls.h"
#include "ui/ComboHelpers.h"
#include "ui/DialogButtons.h"
#include "ui/DialogChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
    m_to = to.edit;
    m_toRow = to.row;
    m_data = new CTxDataChecks(this);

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
    int hour = 0;
    int minute = 0;
    if (!ReadIntField(m_hour, 0, 23, hour) || !ReadIntField(m_minute, 0, 59, minute))
        return;
    uint8_t to = 0;
    if (!ReadOrIndicator(m_to, to))
        return;
    uint8_t zone = 0;
    if (!ComboGetValue(m_zone, zone)) {
        RefuseField(m_zone, QStringLiteral("Can't read Time Zone"));
        return;
    }

    CApptTimeCond edited = m_cond;
    edited.m_hour = static_cast<uint8_t>(hour);
    edited.m_minute = static_cast<uint8_t>(minute);
    edited.m_to = to;
    edited.m_zone = zone;
    edited.m_data = m_data->Read();
    if (!IsApptTimeSpaced(edited, m_keys)) {
        RefuseField(m_hour, QString::fromStdString(TimerSpacingErrorText()));
        return;
    }
    if (!ReadConditionList(m_condition, edited.m_condition)) {
        RefuseField(m_condition, QStringLiteral("Can't read Detect Condition"));
        return;
    }
    m_cond = edited;
    QDialog::accept();
}
