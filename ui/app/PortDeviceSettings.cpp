/*
 * Translates between port numbers, settings keys and the serial layer's device map. Load passes
 * every stored path through SetDevice, so what comes from the settings meets the same checks as
 * what the user enters, and Save writes the map's present state back. Paths cross between QString
 * and the map's byte strings with QFile's encodeName and decodeName.
 */
#include "ui/app/PortDeviceSettings.h"

#include "ui/app/AppSettings.h"

#include <QFile>
#include <QSettings>

namespace {

bool InRange(int portNumber)
{
    // Must be checked before the number is narrowed to uint8_t: 257 would otherwise turn into port
    // 1.
    return portNumber >= 1 && portNumber <= CPortDeviceSettings::kPortCount;
}

QString FullKey(int portNumber)
{
    return QString::fromLatin1(kSettingsSection) + QLatin1Char('/')
           + CPortDeviceSettings::SettingsKey(portNumber);
}

QString FullReconnectKey(int portNumber)
{
    return QString::fromLatin1(kSettingsSection) + QLatin1Char('/')
           + CPortDeviceSettings::ReconnectKey(portNumber);
}

} // namespace

CPortDeviceSettings::CPortDeviceSettings() = default;

QString CPortDeviceSettings::DefaultDevice(int portNumber)
{
    if (!InRange(portNumber))
        return {};
    return QFile::decodeName(CPortDeviceMap::GetDefaultPath(static_cast<uint8_t>(portNumber)).c_str());
}

QString CPortDeviceSettings::SettingsKey(int portNumber)
{
    return QStringLiteral("Port%1_device").arg(portNumber);
}

QString CPortDeviceSettings::ReconnectKey(int portNumber)
{
    return QStringLiteral("Port%1_reconnect").arg(portNumber);
}

bool CPortDeviceSettings::GetReconnect(int portNumber) const
{
    // A port outside the range reads as no reconnect.
    return InRange(portNumber) && m_map.GetReconnect(static_cast<uint8_t>(portNumber));
}

void CPortDeviceSettings::SetReconnect(int portNumber, bool on)
{
    if (InRange(portNumber))
        m_map.SetReconnect(static_cast<uint8_t>(portNumber), on);
}

bool CPortDeviceSettings::IsValidDevicePath(const QString& path)
{
    const QString trimmed = path.trimmed();
    // The limit counts encoded bytes, not characters: in UTF-8 an accented letter may take two.
    if (!trimmed.startsWith(QLatin1Char('/')) || trimmed.toLocal8Bit().size() > 4095)
        return false;
    // Runs on the trimmed text, so a line break at the end is tolerated while one inside the path
    // is refused.
    for (QChar c : trimmed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString CPortDeviceSettings::GetDevice(int portNumber) const
{
    if (!InRange(portNumber))
        return {};
    return QFile::decodeName(m_map.GetDevicePath(static_cast<uint8_t>(portNumber)).c_str());
}

bool CPortDeviceSettings::SetDevice(int portNumber, const QString& path)
{
    if (!InRange(portNumber) || !IsValidDevicePath(path))
        return false;
    // Trimmed again because the check looked at a trimmed copy and left path itself as it was.
    return m_map.SetDevicePath(static_cast<uint8_t>(portNumber), QFile::encodeName(path.trimmed()).toStdString());
}

void CPortDeviceSettings::Load(QSettings& settings)
{
    for (int port = 1; port <= kPortCount; ++port) {
        const QString stored = settings.value(FullKey(port)).toString();
        // A missing key reads as an empty string, which fails the check for a leading slash; the
        // empty path then puts the port back to its default, replacing whatever was set before.
        if (!SetDevice(port, stored))
            m_map.SetDevicePath(static_cast<uint8_t>(port), std::string());
        // Missing must be told apart from false: toBool on a missing value gives false, which
        // would be kept as the user's refusal. No value clears any earlier choice.
        const QVariant reconnect = settings.value(FullReconnectKey(port));
        m_map.SetReconnect(static_cast<uint8_t>(port),
                           reconnect.isValid() ? std::optional<bool>(reconnect.toBool()) : std::nullopt);
    }
}

void CPortDeviceSettings::Save(QSettings& settings) const
{
    for (int port = 1; port <= kPortCount; ++port) {
        settings.setValue(FullKey(port), GetDevice(port));
        // Only a choice the user made is stored: the default follows the device.
        if (const std::optional<bool> choice = m_map.GetReconnectChoice(static_cast<uint8_t>(port)))
            settings.setValue(FullReconnectKey(port), *choice);
        else
            settings.remove(FullReconnectKey(port));
    }
}

bool CPortDeviceSettings::operator==(const CPortDeviceSettings& other) const
{
    for (int port = 1; port <= kPortCount; ++port) {
        // Compares the resulting answers, not how they came about: an explicit reconnect choice
        // equal to the default counts as equal to no choice.
        if (GetDevice(port) != other.GetDevice(port) || GetReconnect(port) != other.GetReconnect(port))
            return false;
    }
    return true;
}
