/*
 * Edits the distance, area, speed and time limits, each a number field, most with a choice of
 * units. Load writes the public values into the controls, Validate reads them into the m_read
 * members, and Store copies those members to the public values. Validate must have succeeded
 * before Store runs, since Store does not look at the controls. The numbers are never converted
 * between units; a unit is stored beside its number.
 */
#include "monitor/dialogs/MonitorDetectPPage.h"

#include "monitor/dialogs/MonitorControls.h"
#include "ui/widgets/DialogChecks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Used for both the distance and the radius, whatever unit is chosen: 5000 is the upper limit in
// Km as well as in NM.
constexpr double kMinDistance = 0.1;
constexpr double kMaxDistance = 5000;

void AddButtons(QBoxLayout* layout, QButtonGroup* group)
{
    for (QAbstractButton* button : group->buttons())
        layout->addWidget(button);
}

QGroupBox* ValueWithUnits(QWidget* parent, const QString& title, QLineEdit* edit, QButtonGroup* units,
                          const QString& after = QString())
{
    auto* box = new QGroupBox(title, parent);
    // The box title is not tied to the edit as a label, so the edit gets it as its accessible
    // name.
    edit->setAccessibleName(title);
    auto* row = new QHBoxLayout(box);
    row->addWidget(edit);
    if (!after.isEmpty())
        row->addWidget(new QLabel(after, box));
    // The time field passes no unit group and shows the fixed text "min." through after instead.
    if (units) {
        row->addSpacing(12);
        AddButtons(row, units);
    }
    row->addStretch(1);
    return box;
}

} // namespace

CMonitorDetectPPage::CMonitorDetectPPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Detect"), parent)
{
    // Created top to bottom, which is the tab order.
    m_distanceEdit = MakeRealEdit(this, 1138, 10);
    m_distanceUnit = MakeRadioGroup(this, {"Km", "mile", "NM"}, 1139);
    m_latitude = MakeRealEdit(this, 1053, 12);
    m_longitude = MakeRealEdit(this, 1054, 12);
    m_radius = MakeRealEdit(this, 1142, 10);
    m_areaUnit = MakeRadioGroup(this, {"Km", "mile", "NM"}, 1143);
    m_speedEdit = MakeIntEdit(this, 1146, 3);
    m_speedUnit = MakeRadioGroup(this, {"Km/h", "mile/s", "knot"}, 1147);
    m_time = MakeIntEdit(this, 1150, 2);

    auto* area = new QGroupBox(QStringLiteral("Area"), this);
    auto* areaForm = new QFormLayout;
    auto addRow = [&](const char* text, QLineEdit* edit) {
        auto* label = new QLabel(QString::fromLatin1(text), area);
        // Ties the label to its edit, which lets assistive tools name the field.
        label->setBuddy(edit);
        areaForm->addRow(label, edit);
    };
    addRow("Latitude", m_latitude);
    addRow("Longitude", m_longitude);
    addRow("Radius", m_radius);
    auto* areaUnits = new QVBoxLayout;
    AddButtons(areaUnits, m_areaUnit);
    areaUnits->addStretch(1);
    auto* areaRow = new QHBoxLayout(area);
    areaRow->addLayout(areaForm);
    areaRow->addSpacing(12);
    areaRow->addLayout(areaUnits);
    areaRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ValueWithUnits(this, QStringLiteral("Distance"), m_distanceEdit, m_distanceUnit));
    layout->addWidget(area);
    layout->addWidget(ValueWithUnits(this, QStringLiteral("Speed"), m_speedEdit, m_speedUnit));
    layout->addWidget(ValueWithUnits(this, QStringLiteral("Time"), m_time, nullptr, QStringLiteral("min.")));
    layout->addStretch(1);
}

void CMonitorDetectPPage::Load()
{
    // The values go in through LoadEditText and are not range-checked here, so a stored number
    // outside the limits is shown as it is and is caught by Validate.
    LoadEditText(m_distanceEdit, RealText(m_distance.m_distance));
    LoadRadio(m_distanceUnit, m_distance.m_unit);
    LoadEditText(m_latitude, RealText(m_area.m_latitude));
    LoadEditText(m_longitude, RealText(m_area.m_longitude));
    LoadEditText(m_radius, RealText(m_area.m_radius));
    LoadRadio(m_areaUnit, m_area.m_unit);
    LoadEditText(m_speedEdit, QString::number(m_speed.m_speed));
    LoadRadio(m_speedUnit, m_speed.m_unit);
    LoadEditText(m_time, QString::number(m_detectTime));
}

bool CMonitorDetectPPage::Validate()
{
    int time = 0;
    int speed = 0;
    // Reading goes into locals first. If the radius fails, for example, the distance and latitude
    // already read are dropped with them, and the m_read members keep their earlier values.
    CDistanceSetting distance = m_distance;
    CAreaSetting area = m_area;
    // The chain stops at the first field that fails, so its order decides which error the user
    // sees. Time is checked first although it stands last on the page.
    if (!ReadIntField(m_time, 5, 20, time)
        || !ReadRealField(m_distanceEdit, kMinDistance, kMaxDistance, distance.m_distance)
        || !ReadRealField(m_latitude, -90, 90, area.m_latitude)
        || !ReadRealField(m_longitude, -180, 180, area.m_longitude)
        || !ReadRealField(m_radius, kMinDistance, kMaxDistance, area.m_radius)
        || !ReadIntField(m_speedEdit, 1, 255, speed))
        return false;
    distance.m_unit = ReadRadio(m_distanceUnit, distance.m_unit);
    area.m_unit = ReadRadio(m_areaUnit, area.m_unit);
    m_readSpeed = m_speed;
    // The edit accepts three digits, up to 999, but the check above allows at most 255, so the
    // cast to eight bits loses nothing. The same holds for the time, which is at most 20.
    m_readSpeed.m_speed = static_cast<uint8_t>(speed);
    m_readSpeed.m_unit = ReadRadio(m_speedUnit, m_speed.m_unit);
    m_readTime = static_cast<uint8_t>(time);
    m_readDistance = distance;
    m_readArea = area;
    return true;
}

void CMonitorDetectPPage::Store()
{
    m_detectTime = m_readTime;
    m_speed = m_readSpeed;
    m_area = m_readArea;
    m_distance = m_readDistance;
}
