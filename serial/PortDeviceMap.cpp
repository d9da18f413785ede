/*
 * Keeps a device path and an optional reconnect choice for each port, at index port number minus
 * one, and turns them into a device factory. Methods given a port number check it with IsMapped
 * first.
 */
#include "serial/PortDeviceMap.h"

#include "serial/PlatformSerialDevice.h"
#include "serial/SerialPortFinder.h"

namespace {

bool IsMapped(uint8_t portNumber)
{
    return portNumber >= CPortDeviceMap::kFirstPort && portNumber <= CPortDeviceMap::kLastPort;
}

} // namespace

CPortDeviceMap::CPortDeviceMap()
{
    ResetToDefaults();
}

std::string CPortDeviceMap::GetDefaultPath(uint8_t portNumber)
{
    return IsMapped(portNumber) ? GetPlatformDefaultDevice(portNumber) : std::string();
}

std::string CPortDeviceMap::GetDevicePath(uint8_t portNumber) const
{
    return IsMapped(portNumber) ? m_paths[portNumber - kFirstPort] : std::string();
}

bool CPortDeviceMap::SetDevicePath(uint8_t portNumber, const std::string& path)
{
    if (!IsMapped(portNumber))
        return false;
    // The reconnect choice is left as it is: one the user made outlives a new path, while an unset
    // one follows the new path.
    m_paths[portNumber - kFirstPort] = path.empty() ? GetDefaultPath(portNumber) : path;
    return true;
}

void CPortDeviceMap::ResetToDefaults()
{
    for (uint8_t n = kFirstPort; n <= kLastPort; ++n) {
        m_paths[n - kFirstPort] = GetDefaultPath(n);
        m_reconnect[n - kFirstPort].reset();
    }
}

bool CPortDeviceMap::GetReconnect(uint8_t portNumber) const
{
    if (!IsMapped(portNumber))
        return false;
    const std::optional<bool>& choice = m_reconnect[portNumber - kFirstPort];
    // Worked out at each call, so an unset choice is never stored as if the user had made it.
    return choice ? *choice : IsUsbAdapterPath(m_paths[portNumber - kFirstPort]);
}

void CPortDeviceMap::SetReconnect(uint8_t portNumber, std::optional<bool> on)
{
    if (IsMapped(portNumber))
        m_reconnect[portNumber - kFirstPort] = on;
}

std::optional<bool> CPortDeviceMap::GetReconnectChoice(uint8_t portNumber) const
{
    return IsMapped(portNumber) ? m_reconnect[portNumber - kFirstPort] : std::nullopt;
}

SerialDeviceFactory CPortDeviceMap::MakeFactory() const
{
    // Unset choices are settled here, and the factory holds copies of everything it needs, so it
    // does not depend on the map's lifetime.
    std::array<bool, kLastPort> reconnect{};
    for (uint8_t n = kFirstPort; n <= kLastPort; ++n)
        reconnect[n - kFirstPort] = GetReconnect(n);
    return [paths = m_paths, reconnect, trace = m_traceWrites](uint8_t portNumber) -> std::unique_ptr<CSerialDevice> {
        if (!IsMapped(portNumber))
            return nullptr;
        return MakePlatformSerialDevice(paths[portNumber - kFirstPort], trace, reconnect[portNumber - kFirstPort]);
    };
}
