#pragma once
// Raw bytes as tests build and compare them.

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;
