#include "monitor/dialogs/IntervalDlg.h"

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

namespace {

constexpr int kMaxIntervalMinutes = 44640;  // 31 days

} // namespace

CIntervalDlg::CIntervalDlg(const CIntervalCond& cond, bool gpsPresent, QWidget* parent)
    : QDialog(parent)
    , m_cond(cond)
{
    setWindowTitle(QStringLiteral("Detect required Interval Settings"));

    m_interval = MakeIntEdit(this, 1173, 5);
    m_hour = MakeIntEdit(this, 1160, 2);
    m_minute = MakeIntEdit(this, 1161, 2);
    m_zone = MakeZoneList(this, cond.m_zone);
    m_condition = MakeConditionList(this, cond.m_condition, gpsPresent);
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
    int hour = 0;
    int minute = 0;
    int interval = 0;
    if (!ReadIntField(m_hour, 0, 23, hour) || !ReadIntField(m_minute, 0, 59, minute))
        return;
    uint8_t to = 0;
    if (!ReadOrIndicator(m_to, to))
        return;
    if (!ReadIntField(m_interval, 0, kMaxIntervalMinutes, interval))
        return;
    uint8_t zone = 0;
    if (!ComboGetValue(m_zone, zone)) {
        RefuseField(m_zone, QStringLiteral("Can't read Time Zone"));
        return;
    }
    CIntervalCond edited = m_cond;
    if (!ReadConditionList(m_condition, edited.m_condition)) {
        RefuseField(m_condition, QStringLiteral("Can't read Detect Condition"));
        return;
    }
    edited.m_hour = static_cast<uint8_t>(hour);
    edited.m_minute = static_cast<uint8_t>(minute);
    edited.m_interval = interval;
    edited.m_to = to;
    edited.m_zone = zone;
    edited.m_data = m_data->Read();
    m_cond = edited;
    QDialog::accept();
}
