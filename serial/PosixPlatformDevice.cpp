/*
 * Names the Linux default devices and builds a POSIX device from the caller's switches.
 */
#include "serial/PlatformSerialDevice.h"

#include "packets/Formatters.h"
#include "serial/PosixSerialDevice.h"

std::string GetPlatformDefaultDevice(uint8_t portNumber)
{
    return StrPrintf("/dev/ttyS%d", portNumber - 1);
}

std::unique_ptr<CSerialDevice> MakePlatformSerialDevice(const std::string& name, bool traceWrites,
                                                        bool reconnectWhenBack)
{
    CPosixSerialDevice::Options options;
    // False does not force the trace off: the device's constructor can still turn it on from the
    // environment.
    options.traceWrites = traceWrites;
    options.reconnectWhenBack = reconnectWhenBack;
    return std::make_unique<CPosixSerialDevice>(name, options);
}
