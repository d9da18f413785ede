/*
 * Keeps a device path for each port and moves the paths between memory and the settings section.
 * Ports count from 1 and the array from 0, so each access subtracts one after a range check or
 * within a loop over valid ports. A path enters only as a default or through SetDevice, which
 * checks and trims it.
 */
#include "ui/PortDeviceSettings.h"

#include "ui/AppSettings.h"

#include <QSettings>

namespace {

bool InRange(int portNumber)
{
    return portNumber >= 1 && portNumber <= CPortDeviceSettings::kPortCount;
}

QString FullKey(int portNumber)
{
    return QString::fromLatin1(kSettingsSection) + QLatin1Char('/')
           + CPortDeviceSettings::SettingsKey(portNumber);
}

} // namespace

CPortDeviceSettings::CPortDeviceSettings()
{
    for (int port = 1; port <= kPortCount; ++port)
        m_devices[static_cast<size_t>(port - 1)] = DefaultDevice(port);
}

QString CPortDeviceSettings::DefaultDevice(int portNumber)
{
    if (!InRange(portNumber))
        return {};
    // Device numbers start at 0: port 1 gets /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QString CPortDeviceSettings::SettingsKey(int portNumber)
{
    return QStringLiteral("Port%1_device").arg(portNumber);
}

bool CPortDeviceSettings::IsValidDevicePath(const QString& path)
{
    const QString trimmed = path.trimmed();
    // The limit counts encoded bytes, not characters, since one character may take several. The
    // check is of form only; whether the device exists is not asked.
    if (!trimmed.startsWith(QLatin1Char('/')) || trimmed.toLocal8Bit().size() > 4095)
        return false;
    for (QChar c : trimmed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString CPortDeviceSettings::GetDevice(int portNumber) const
{
    return InRange(portNumber) ? m_devices[static_cast<size_t>(portNumber - 1)] : QString();
}

bool CPortDeviceSettings::SetDevice(int portNumber, const QString& path)
{
    if (!InRange(portNumber) || !IsValidDevicePath(path))
        return false;
    m_devices[static_cast<size_t>(portNumber - 1)] = path.trimmed();
    return true;
}

void CPortDeviceSettings::Load(QSettings& settings)
{
    for (int port = 1; port <= kPortCount; ++port) {
        const QString stored = settings.value(FullKey(port)).toString();
        // A missing key reads as an empty string, which fails the check for a leading slash, so
        // absent and unusable entries both end in the default.
        if (!SetDevice(port, stored))
            m_devices[static_cast<size_t>(port - 1)] = DefaultDevice(port);
    }
}

void CPortDeviceSettings::Save(QSettings& settings) const
{
    for (int port = 1; port <= kPortCount; ++port)
        settings.setValue(FullKey(port), m_devices[static_cast<size_t>(port - 1)]);
}
