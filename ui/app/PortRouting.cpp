/*
 * Lays the replacements of this run over the stored devices. m_run holds an entry only for a
 * replaced port; lookups try it first and fall back to m_stored. ApplyEdited is the step that
 * turns an edit into a stored device and drops the replacement.
 */
#include "ui/app/PortRouting.h"

#include <QFile>

namespace {

bool InRange(int portNumber)
{
    return portNumber >= 1 && portNumber <= CPortDeviceSettings::kPortCount;
}

} // namespace

bool CPortRouting::SetRunDevice(int portNumber, const QString& path)
{
    if (!InRange(portNumber) || !CPortDeviceSettings::IsValidDevicePath(path))
        return false;
    // The empty factory marks this as a plain path, and any earlier replacement of the port is
    // overwritten.
    m_run[portNumber] = RunDevice{path.trimmed(), {}};
    return true;
}

void CPortRouting::SetRunFactory(int portNumber, SerialDeviceFactory factory, const QString& name)
{
    if (InRange(portNumber))
        m_run[portNumber] = RunDevice{name, std::move(factory)};
}

bool CPortRouting::HasRunDevice(int portNumber) const
{
    return m_run.count(portNumber) != 0;
}

QString CPortRouting::EffectiveDevice(int portNumber) const
{
    const auto it = m_run.find(portNumber);
    return it != m_run.end() ? it->second.path : m_stored.GetDevice(portNumber);
}

CPortDeviceSettings CPortRouting::EffectiveDevices() const
{
    CPortDeviceSettings shown = m_stored;
    for (const auto& [port, device] : m_run)
        shown.SetDevice(port, device.path); // a name that is not a path keeps the stored one
    return shown;
}

bool CPortRouting::ApplyEdited(const CPortDeviceSettings& edited)
{
    // Edits are measured against what the dialog showed, not against what is stored. With
    // /dev/ttyS0 stored and /dev/ttyUSB0 for this run, an untouched port stays replaced and
    // nothing is stored; changing it back to /dev/ttyS0 ends the replacement, yet the stored
    // device is unchanged.
    const CPortDeviceSettings shown = EffectiveDevices();
    bool storedChanged = false;
    for (int port = 1; port <= CPortDeviceSettings::kPortCount; ++port) {
        if (edited.GetReconnect(port) != shown.GetReconnect(port)) {
            m_stored.SetReconnect(port, edited.GetReconnect(port));
            storedChanged = true;
        }
        const QString path = edited.GetDevice(port);
        if (path == shown.GetDevice(port))
            continue;
        m_run.erase(port);
        if (path != m_stored.GetDevice(port)) {
            m_stored.SetDevice(port, path);
            storedChanged = true;
        }
    }
    return storedChanged;
}

std::unique_ptr<CSerialDevice> CPortRouting::MakeDevice(uint8_t portNumber) const
{
    const auto it = m_run.find(portNumber);
    if (it != m_run.end() && it->second.factory)
        return it->second.factory(portNumber);
    // Works on a copy, so the path for this run does not reach the stored map.
    CPortDeviceMap map = m_stored.Map();
    if (it != m_run.end())
        map.SetDevicePath(portNumber, QFile::encodeName(it->second.path).toStdString());
    return map.MakeFactory()(portNumber);
}
