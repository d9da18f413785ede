#pragma once
// The serial device of the platform the program runs on, for the port map:
// CPosixSerialDevice on Linux (serial/PosixPlatformDevice.cpp),
// CWin32SerialDevice on Windows (serial/Win32PlatformDevice.cpp).

#include "serial/SerialDevice.h"

#include <cstdint>
#include <memory>
#include <string>

// The device behind COM portNumber when the user has named none:
// "/dev/ttyS0" for COM1 on Linux, "COM1" on Windows.
std::string GetPlatformDefaultDevice(uint8_t portNumber);

// A new, closed device for the name the user gave (a path on Linux, a
// COM port or \\.\ name on Windows), writing a trace after slow writes
// when traceWrites is on, and waited for to come back after it was lost
// when reconnectWhenBack is on.
std::unique_ptr<CSerialDevice> MakePlatformSerialDevice(const std::string& name, bool traceWrites,
                                                        bool reconnectWhenBack);
