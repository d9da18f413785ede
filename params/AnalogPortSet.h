#pragma once
// CAnalogPortSet: "Select Analog Port" (S55), which of the SC's seven analog
// ports are reported; non-zero = selected.
//
// Text form: the numbers of the selected ports, ascending, joined with ",";
// empty when none is selected.

#include "params/TextPrimitives.h"

#include <array>
#include <cstdint>
#include <string>

class CAnalogPortSet {
public:
    static constexpr int kPortCount = 7;

    CAnalogPortSet() { Reset(); }
    virtual ~CAnalogPortSet() = default;
    CAnalogPortSet(const CAnalogPortSet&) = default;
    CAnalogPortSet& operator=(const CAnalogPortSet&) = default;
    bool operator==(const CAnalogPortSet&) const = default;

    // Ports 1 and 2 selected, the others not.
    void Reset();
    void CopyFrom(const CAnalogPortSet& other);
    std::string ToText() const;
    // Starts from an empty set and reads at most seven port numbers; a
    // number outside 1 ... 7 stops it with false (the ports before it stay
    // selected). Otherwise the result is HasAny.
    bool FromText(CTextCursor& c);

    // Some port non-zero.
    bool HasAny() const;

    // Ports 1 ... 7 at indexes 0 ... 6.
    std::array<int32_t, kPortCount> m_ports{};
};
