#pragma once
// The user's texts for the serial layer's results: the one place where a
// SerialStatus becomes words. The desktop program and the command-line tools
// show the same texts.

#include "serial/SerialStatus.h"

#include <string>

// The short reason: "device not found", "busy, held by another program", ...
// Empty for Ok.
const char* DescribeSerialStatus(SerialStatus status);

// "<device>: <reason>", and for a refused permission the device's owner,
// group and mode with what to do about it. Empty when the status is Ok.
std::string FormatOpenError(const CSerialOpenError& error);

// "crw-rw----" for a character device with mode 0660.
std::string FormatDeviceMode(bool characterDevice, unsigned mode);
