/*
 * Shows four radio groups and a row of port boxes, and moves their state to and from the page's
 * public values. Load fills the controls, Validate checks the ports and keeps the result in
 * m_read, and Store then writes everything to the public values. Store relies on a successful
 * Validate before it, because it takes the ports from m_read and not from the boxes. Between those
 * steps UpdateEnabling keeps two choices that exclude each other from being picked together.
 */
#include "monitor/dialogs/MonitorDataPPage.h"

#include "monitor/dialogs/MonitorControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// These are button ids within their groups, and the same numbers are stored in m_txDataType and
// m_binaryMode. They follow the order of the labels given to MakeRadioGroup, so reordering the
// labels would change what is stored.
constexpr int kSixByteType = 2;
constexpr int kBundledMode = 1;
constexpr int kFirstPortId = 1179;

bool IsOn(int32_t port) { return port != 0; }

QGroupBox* RadioBox(QWidget* parent, const QString& title, QButtonGroup* group)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    // The buttons were created as children of the page and move into the box here. Their
    // membership in the group does not depend on the parent, so they still exclude each other.
    for (QAbstractButton* button : group->buttons()) {
        button->setParent(box);
        layout->addWidget(button);
    }
    return box;
}

} // namespace

CMonitorDataPPage::CMonitorDataPPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Data Format"), parent)
{
    m_txType = MakeRadioGroup(this, {"Text", "Binary (10Byte)", "Binary (6Byte)"}, 1129);
    m_binary = MakeRadioGroup(this, {"apart", "bundled"}, 1132);
    m_gps = MakeRadioGroup(this, {"Latitude/Longitude", "NMEA"}, 1134);
    m_typeChange = MakeRadioGroup(
        this, {"Auto change (Message or GlobalGram)", "Not change (Message only)"}, 1177);

    auto* ports = new QGroupBox(QStringLiteral("Select Analog Port"), this);
    auto* portGrid = new QGridLayout(ports);
    for (int i = 0; i < CAnalogPortSet::kPortCount; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Port%1").arg(i + 1), ports);
        SetControlId(box, kFirstPortId + i);
        m_ports[static_cast<size_t>(i)] = box;
        // Four boxes to a line: index 3 ends the first line and index 4 starts the second.
        portGrid->addWidget(box, i / 4, i % 4);
    }

    // Left: what is sent; right: how positions and types are given.
    auto* grid = new QGridLayout(this);
    grid->addWidget(RadioBox(this, QStringLiteral("Type of Transmission Data"), m_txType), 0, 0);
    grid->addWidget(RadioBox(this, QStringLiteral("Send Binary Data"), m_binary), 1, 0);
    grid->addWidget(RadioBox(this, QStringLiteral("GPS Information"), m_gps), 0, 1);
    grid->addWidget(RadioBox(this, QStringLiteral("Automatic Data Type Changing"), m_typeChange), 1, 1);
    grid->addWidget(ports, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);

    // The enabling follows the buttons, whether clicked, moved to with the
    // arrow keys or loaded.
    connect(m_txType, &QButtonGroup::idToggled, this, [this] { UpdateEnabling(); });
    connect(m_binary, &QButtonGroup::idToggled, this, [this] { UpdateEnabling(); });
}

void CMonitorDataPPage::Load()
{
    LoadRadio(m_txType, m_txDataType);
    LoadRadio(m_binary, m_binaryMode);
    LoadRadio(m_gps, m_gpsInfoFormat);
    LoadRadio(m_typeChange, m_typeChangeMode);
    for (size_t i = 0; i < m_ports.size(); ++i)
        m_ports[i]->setChecked(IsOn(m_analogPorts.m_ports[i]));
    // Loading a value that toggles no button sends no signal, so the enabling is brought up to
    // date explicitly.
    UpdateEnabling();
}

void CMonitorDataPPage::UpdateEnabling()
{
    // Each group looks at the other one's choice. With "Binary (6Byte)" checked (id 2) "bundled"
    // is disabled, and it becomes available again once another type is checked.
    m_binary->button(kBundledMode)->setEnabled(m_txType->checkedId() != kSixByteType);
    m_txType->button(kSixByteType)->setEnabled(m_binary->checkedId() != kBundledMode);
}

bool CMonitorDataPPage::Validate()
{
    // Works on a copy, so a refusal leaves both m_analogPorts and m_read as they were.
    CAnalogPortSet read = m_analogPorts;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const int32_t stored = m_analogPorts.m_ports[i];
        // The stored number is passed along with its on/off meaning, since any nonzero value
        // counts as on, not just 1.
        read.m_ports[i] = FlagFromBox(stored, IsOn(stored), m_ports[i]->isChecked());
    }
    if (!read.HasAny())
        return Refuse(m_ports[0], QStringLiteral("Please select Analog port"));
    m_read = read;
    return true;
}

void CMonitorDataPPage::Store()
{
    m_txDataType = static_cast<uint8_t>(ReadRadio(m_txType, m_txDataType));
    m_binaryMode = static_cast<uint8_t>(ReadRadio(m_binary, m_binaryMode));
    m_gpsInfoFormat = static_cast<uint8_t>(ReadRadio(m_gps, m_gpsInfoFormat));
    m_typeChangeMode = static_cast<uint8_t>(ReadRadio(m_typeChange, m_typeChangeMode));
    m_analogPorts = m_read;
}
