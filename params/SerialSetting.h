#pragma once
// CSerialSetting: one of the SC's serial ports (S43), as baud, parity, stop
// bits and data bits codes.
//
// Text form: "%d,%d,%d,%d" of baud, parity, stopBits, dataBits (4,2,1,8).

#include "params/TextPrimitives.h"

#include <cstdint>
#include <string>

class CSerialSetting {
public:
    CSerialSetting() { Reset(); }
    virtual ~CSerialSetting() = default;
    CSerialSetting(const CSerialSetting&) = default;
    CSerialSetting& operator=(const CSerialSetting&) = default;
    bool operator==(const CSerialSetting&) const = default;

    void Reset();
    void CopyFrom(const CSerialSetting& other);
    std::string ToText() const;
    // Baud, parity, stop bits, data bits; stops at the first missing field.
    // The cursor is left on the data bits.
    bool FromText(CTextCursor& c);

    uint8_t m_dataBits = 8;  // 7 or 8
    uint8_t m_baud = 4;      // 0 "300", 1 "600", 2 "1200", 3 "2400", 4 "4800", 5 "9600"
    uint8_t m_stopBits = 1;  // 1 or 2
    uint8_t m_parity = 2;    // 0 "Even", 1 "Odd", 2 "None"
};
