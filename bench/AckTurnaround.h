#pragma once
// Shared by the acknowledgment turnaround benchmarks: the User Command frames
// the SC's side writes, the DTE's answer to one, and the percentiles of the
// samples.

#include "packets/Pkt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A User Command from the SC, the n-th of a series; the data differ from one
// to the next so that none is taken for a repetition.
inline std::vector<uint8_t> UserCommand(uint32_t n)
{
    const uint8_t payload[6] = {130, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                static_cast<uint8_t>(n >> 16), 0x55, 0xAA};
    CPkt p(kScStart, 0x0D, 13, payload);
    p.SetStartAndSeq(kScStart, 0);
    return std::vector<uint8_t>(p.GetData(0), p.GetData(0) + 13);
}

// The DTE's Link Level Acknowledgment is 7 bytes: start, type 0x01, length,
// the code at byte 4 (0: "No error") and the checksum.
constexpr size_t kLinkAckLength = 7;
constexpr uint8_t kLinkAckType = 0x01;
inline bool IsLinkAck(const uint8_t* frame, size_t length)
{
    return length == kLinkAckLength && frame[1] == kLinkAckType;
}
inline uint8_t LinkAckCode(const uint8_t* frame) { return frame[4]; }

// The q-quantile (0.5 the median, 0.99 the 99th percentile) of the samples.
inline double Percentile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t i = std::min(samples.size() - 1, static_cast<size_t>(q * static_cast<double>(samples.size())));
    return samples[i];
}
