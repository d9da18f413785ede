// The serial ports of Windows, as the system lists them in the registry
// (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: one value per port, its
// data the port's name, COM3). Windows tells no news of ports that come and
// go through a descriptor: the list is read again each time.

#include "serial/SerialPortFinder.h"

#include <windows.h>

namespace {

class CWin32PortFinder final : public CSerialPortFinder {
public:
    std::vector<CSerialPortInfo> List() override
    {
        std::vector<CSerialPortInfo> ports;
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return ports;
        for (DWORD index = 0;; ++index) {
            char name[256];
            DWORD nameSize = sizeof name;
            BYTE data[256];
            DWORD dataSize = sizeof data - 1;
            DWORD type = 0;
            const LONG rc = ::RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
            if (rc == ERROR_NO_MORE_ITEMS)
                break;
            if (rc != ERROR_SUCCESS || type != REG_SZ)
                continue;
            data[dataSize] = 0;
            CSerialPortInfo port;
            port.path = reinterpret_cast<const char*>(data);
            // The value's name is the driver's device (\Device\VCP0 for many
            // USB adapters, \Device\Serial0 for built-in ports).
            const std::string device = name;
            port.usb = device.find("VCP") != std::string::npos || device.find("USB") != std::string::npos;
            if (!port.path.empty())
                ports.push_back(port);
        }
        ::RegCloseKey(key);
        OrderSerialPorts(ports);
        return ports;
    }
    int GetChangeDescriptor() const override { return -1; }
    bool TakeChanges() override { return false; }
};

} // namespace

std::unique_ptr<CSerialPortFinder> MakeSerialPortFinder()
{
    return std::make_unique<CWin32PortFinder>();
}
