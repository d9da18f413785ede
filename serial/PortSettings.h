#pragma once
// The five settings a serial port is opened with, as the connection document
// keeps and saves them.

#include <cstdint>

struct CPortSettings {
    uint8_t portNumber = 1;   // 1 .. 4, shown as "COM" and the number
    uint32_t baudRate = 4800; // 300, 600, 1200, 2400, 4800, 9600
    uint8_t dataBits = 8;     // 7, 8
    uint8_t parity = 0;       // 0 none, 1 odd, 2 even (3 mark, 4 space)
    uint8_t stopBits = 0;     // 0 one, 1 one and a half, 2 two

    // Back to 4800 baud, 8 data bits, no parity, one stop bit; the port
    // number stays.
    void SetLineDefaults()
    {
        baudRate = 4800;
        dataBits = 8;
        parity = 0;
        stopBits = 0;
    }

    bool operator==(const CPortSettings&) const = default;
};
