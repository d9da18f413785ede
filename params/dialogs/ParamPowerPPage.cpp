/*
 * Edits power down, power save and the daily work time in three boxes of one page. Two check boxes
 * govern other controls: each toggle calls EnableControls, which recomputes the enabled state of
 * all dependent controls from the boxes alone. Validate reads field by field into m_read and tests
 * the time window as a whole at the end. It stops at the first refusal, so later fields are then
 * not read.
 */
#include "params/dialogs/ParamPowerPPage.h"

#include "params/TimeZone.h"
#include "ui/widgets/ComboHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CParamPowerPPage::CParamPowerPPage(CParamSheetData::PowerPage& fields, QWidget* parent)
    : CParamPage(QStringLiteral("Power"), fields, parent)
{
    auto* downBox = new QGroupBox(QStringLiteral("Power Down"), this);
    m_powerDown = MakeCheck(downBox, 1043, QStringLiteral("Power &Down Mode"));
    // Five digits are enough for the upper limit of 86400 used in Validate.
    m_minutes = MakeNumberEdit(downBox, 1050, 5);
    auto* minutesRow = new QHBoxLayout;
    // The label, the edit and the closing word form one sentence, with the number typed in the
    // middle.
    minutesRow->addWidget(MakeLabel(downBox, QStringLiteral("SC will power down &for"), m_minutes));
    minutesRow->addWidget(m_minutes);
    minutesRow->addWidget(new QLabel(QStringLiteral("minutes."), downBox));
    minutesRow->addStretch();
    auto* downLayout = new QVBoxLayout(downBox);
    downLayout->addWidget(m_powerDown);
    downLayout->addWidget(
        new QLabel(QStringLiteral(" After unsuccessfully searching all down link channel, "),
                   downBox));
    downLayout->addLayout(minutesRow);

    auto* saveBox = new QGroupBox(QStringLiteral("Power Save"), this);
    m_powerSave = MakeCheck(saveBox, 1044,
                            QStringLiteral("Power &Save Mode (SC's RF works forn only the needed "
                                           "frames)"));
    auto* saveLayout = new QVBoxLayout(saveBox);
    saveLayout->addWidget(m_powerSave);

    auto* windowBox = new QGroupBox(QStringLiteral("Time Window"), this);
    m_timeWindow = MakeCheck(windowBox, 1049,
                             QStringLiteral("&Time Window Mode (SC works for only the set time)"));
    // The four edits read as start hour, start minute, end hour, end minute, and their ids 1045 to
    // 1048 follow the same order. Two digits fit the limits of 23 and 59.
    m_startHour = MakeNumberEdit(windowBox, 1045, 2);
    m_startMinute = MakeNumberEdit(windowBox, 1046, 2);
    m_endHour = MakeNumberEdit(windowBox, 1047, 2);
    m_endMinute = MakeNumberEdit(windowBox, 1048, 2);
    m_zone = MakeList(windowBox, 1101);
    auto* workTime = new QHBoxLayout;
    workTime->addWidget(m_startHour);
    workTime->addWidget(new QLabel(QStringLiteral(":"), windowBox));
    workTime->addWidget(m_startMinute);
    workTime->addWidget(new QLabel(QStringLiteral("-"), windowBox));
    workTime->addWidget(m_endHour);
    workTime->addWidget(new QLabel(QStringLiteral(":"), windowBox));
    workTime->addWidget(m_endMinute);
    workTime->addStretch();
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(m_zone);
    zoneRow->addStretch();
    auto* windowGrid = new QGridLayout;
    // One label serves all four time edits, and its mnemonic leads to the start hour, the first of
    // them.
    windowGrid->addWidget(MakeLabel(windowBox, QStringLiteral("&Work Time :"), m_startHour), 0, 0);
    windowGrid->addLayout(workTime, 0, 1);
    windowGrid->addWidget(MakeLabel(windowBox, QStringLiteral("Time &Zone :"), m_zone), 1, 0);
    windowGrid->addLayout(zoneRow, 1, 1);
    windowGrid->setColumnStretch(1, 1);
    auto* windowLayout = new QVBoxLayout(windowBox);
    windowLayout->addWidget(m_timeWindow);
    windowLayout->addLayout(windowGrid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(downBox);
    layout->addWidget(saveBox);
    layout->addWidget(windowBox);
    layout->addStretch();

    // Both boxes share one slot. It takes no argument and looks at both boxes again, so it does
    // not matter which one changed.
    connect(m_powerDown, &QCheckBox::toggled, this, &CParamPowerPPage::EnableControls);
    connect(m_timeWindow, &QCheckBox::toggled, this, &CParamPowerPPage::EnableControls);
}

void CParamPowerPPage::Load()
{
    const CTimeWindow& window = m_fields.timeWindow;
    LoadCheck(m_powerDown, m_fields.powerDown);
    m_minutes->setText(QString::number(m_fields.powerDownMinutes));
    LoadCheck(m_powerSave, m_fields.powerSave);
    LoadCheck(m_timeWindow, window.m_on);
    // Plain numbers without padding: a start of 8:05 is shown as 8 and 5.
    m_startHour->setText(QString::number(window.m_startHour));
    m_startMinute->setText(QString::number(window.m_startMinute));
    m_endHour->setText(QString::number(window.m_endHour));
    m_endMinute->setText(QString::number(window.m_endMinute));
    // The texts are produced on demand, one for an index, instead of being listed here. The index
    // is narrowed to a byte for TimeZoneName, so kLastZoneIndex must not exceed 255.
    ComboAddStringRange(
        m_zone, 0, kLastZoneIndex,
        [](int index) { return QString::fromStdString(TimeZoneName(static_cast<uint8_t>(index))); },
        0, window.m_zone);
    // Needed when neither box changed state while loading, since toggled is then not emitted and
    // the dependent controls would keep the enabled state they were created with.
    EnableControls();
}

void CParamPowerPPage::EnableControls()
{
    m_minutes->setEnabled(m_powerDown->isChecked());
    const bool window = m_timeWindow->isChecked();
    // The casts give the braced list one element type; line edits and a combo box together would
    // not let the compiler deduce it.
    for (QWidget* control : {static_cast<QWidget*>(m_startHour), static_cast<QWidget*>(m_startMinute),
                             static_cast<QWidget*>(m_endHour), static_cast<QWidget*>(m_endMinute),
                             static_cast<QWidget*>(m_zone)})
        control->setEnabled(window);
}

bool CParamPowerPPage::Validate()
{
    m_read = m_fields;
    // A reference into m_read, not a copy, so everything read through window lands in the values
    // that Store hands over.
    CTimeWindow& window = m_read.timeWindow;
    m_read.powerDown = ReadCheck(m_powerDown, m_fields.powerDown);
    // The minutes are checked even when power down is off, so a number outside 0 to 86400 holds
    // the page back in that case too.
    if (!ReadUintField(m_minutes, 0, 86400, m_read.powerDownMinutes))
        return false;
    m_read.powerSave = ReadCheck(m_powerSave, m_fields.powerSave);
    window.m_on = ReadCheck(m_timeWindow, m_fields.timeWindow.m_on);
    // The || chain runs left to right and ends at the first edit that fails, which leaves the
    // remaining times at their record values in m_read.
    if (!ReadByteField(m_startHour, 0, 23, window.m_startHour) ||
        !ReadByteField(m_startMinute, 0, 59, window.m_startMinute) ||
        !ReadByteField(m_endHour, 0, 23, window.m_endHour) ||
        !ReadByteField(m_endMinute, 0, 59, window.m_endMinute))
        return false;
    if (!ComboGetValue(m_zone, window.m_zone))
        return Refuse(m_zone, QStringLiteral("Can't read Time Zone"));
    // This has to come after the flag and the four times are read, because it judges them
    // together. With the mode on, 8:00 to 8:00 is refused although each number is within its
    // range. The refusal names the start hour to stand for the whole window.
    if (!window.IsValid())
        return Refuse(m_startHour, QStringLiteral("Start Time and End Time must differ"));
    return true;
}
