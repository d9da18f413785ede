#pragma once
// CRC-32 as zlib, PNG and Ethernet compute it (reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF): the check value of
// "123456789" is 0xCBF43926. The receive journal checksums its entries with it.

#include <cstddef>
#include <cstdint>

// The CRC of the bytes; crc continues an earlier call's result over the
// bytes that follow it (0 to start).
uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0);
