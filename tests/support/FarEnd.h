#pragma once
// CFarEnd: whatever sits at the far end of the in-memory line in a test: a
// scripted byte source or a simulated SC. The harness hands it what the DTE
// wrote and the virtual time; it answers by writing to the line.

#include <cstddef>
#include <cstdint>
#include <optional>

class CFarEnd {
public:
    virtual ~CFarEnd() = default;
    // Bytes the DTE wrote, in order.
    virtual void OnDteBytes(const uint8_t* bytes, size_t count) = 0;
    // The virtual clock moved on to nowMs.
    virtual void AdvanceTo(uint64_t nowMs) = 0;
    // When the far end next has something to do on its own, if ever.
    virtual std::optional<uint64_t> NextDueMs() const = 0;
};
