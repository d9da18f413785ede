/*
 * Supplies the Windows versions of two platform functions: the default device name, COM3 for port
 * number 3, and a CWin32SerialDevice that gets both flags through its options.
 */
#include "serial/PlatformSerialDevice.h"

#include "packets/Formatters.h"
#include "serial/Win32SerialDevice.h"

std::string GetPlatformDefaultDevice(uint8_t portNumber)
{
    return StrPrintf("COM%d", portNumber);
}

std::unique_ptr<CSerialDevice> MakePlatformSerialDevice(const std::string& name, bool traceWrites,
                                                        bool reconnectWhenBack)
{
    CWin32SerialDevice::Options options;
    options.traceWrites = traceWrites;
    options.reconnectWhenBack = reconnectWhenBack;
    return std::make_unique<CWin32SerialDevice>(name, options);
}
