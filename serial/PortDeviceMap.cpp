#include "serial/PortDeviceMap.h"

#include "serial/PlatformSerialDevice.h"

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
    m_paths[portNumber - kFirstPort] = path.empty() ? GetDefaultPath(portNumber) : path;
    return true;
}

void CPortDeviceMap::ResetToDefaults()
{
    for (uint8_t n = kFirstPort; n <= kLastPort; ++n)
        m_paths[n - kFirstPort] = GetDefaultPath(n);
}

SerialDeviceFactory CPortDeviceMap::MakeFactory() const
{
    return [paths = m_paths, trace = m_traceWrites](uint8_t portNumber) -> std::unique_ptr<CSerialDevice> {
        if (!IsMapped(portNumber))
            return nullptr;
        return MakePlatformSerialDevice(paths[portNumber - kFirstPort], trace);
    };
}
