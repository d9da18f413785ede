#pragma once
// The write timeout of a serial port, the same on every platform: how long a
// write may take before it is given up, and how long closing the port waits
// for the bytes still queued to go out.

#include <algorithm>
#include <cstdint>

// 19,200 / baud milliseconds per byte: 4 at 4,800 baud, 64 at 300; 0 (no
// limit) when the baud rate is 0.
inline constexpr uint32_t kWriteTimeoutBaudMs = 19200;

constexpr uint32_t WriteTimeoutPerByteMs(uint32_t baudRate)
{
    return baudRate ? kWriteTimeoutBaudMs / baudRate : 0;
}

// Closing waits for the queued bytes within their write timeout and 10 ms
// more, never longer than a second.
constexpr uint64_t DrainTimeoutMs(uint32_t baudRate, uint64_t queuedBytes)
{
    return std::min<uint64_t>(uint64_t{WriteTimeoutPerByteMs(baudRate)} * queuedBytes + 10, 1000);
}
