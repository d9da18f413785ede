#pragma once
// Whether a rendering is the short-packet notice for a packet that needs
// `needed` bytes to show every field.

#include "packets/Formatters.h"

#include <cstdint>
#include <string>

inline bool IsShortText(const std::string& s, uint32_t needed)
{
    return s.find("too short") != std::string::npos &&
           s.find(StrPrintf(", %u needed", needed)) != std::string::npos;
}
