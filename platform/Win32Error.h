#pragma once
// The system's own text for a Win32 error code (GetLastError), for messages
// to the user: "The system cannot find the file specified." Windows only.

#include <cstdint>
#include <string>

std::string DescribeWin32Error(uint32_t code);
