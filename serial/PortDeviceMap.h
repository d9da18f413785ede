#pragma once
// CPortDeviceMap: which Linux device stands behind each of the ports the
// user picks as COM1 to COM4.
//
// By default COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3; the user can point
// any of them at another device (/dev/ttyUSB0, /dev/serial/by-id/..., the
// pseudo-terminal of a simulated SC). The desktop program keeps the paths in
// its per-user settings and fills the map from them; the map itself knows
// nothing of where they are stored.

#include "serial/SerialDevice.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CPortDeviceMap {
public:
    static constexpr uint8_t kFirstPort = 1;
    static constexpr uint8_t kLastPort = 4;

    CPortDeviceMap();

    // "/dev/ttyS0" for COM1 .. "/dev/ttyS3" for COM4; empty for other ports.
    static std::string GetDefaultPath(uint8_t portNumber);

    // The device of COM portNumber; empty outside 1 .. 4.
    std::string GetDevicePath(uint8_t portNumber) const;
    // Points COM portNumber at path; an empty path restores the default.
    // False (nothing changed) outside 1 .. 4.
    bool SetDevicePath(uint8_t portNumber, const std::string& path);
    // Every port back to its default.
    void ResetToDefaults();

    // Whether COM portNumber waits for its device to come back after it
    // was lost: the user's choice, or by default yes for a USB adapter
    // (IsUsbAdapterPath). False outside 1 .. 4.
    bool GetReconnect(uint8_t portNumber) const;
    // The user's choice; nothing: back to the default of the device path.
    void SetReconnect(uint8_t portNumber, std::optional<bool> on);
    // The user's choice, when one was made.
    std::optional<bool> GetReconnectChoice(uint8_t portNumber) const;

    // The write trace of the devices made from now on (standard error).
    void SetTraceWrites(bool on) { m_traceWrites = on; }
    bool GetTraceWrites() const { return m_traceWrites; }

    // The device factory for a CSerialPort: a closed CPosixSerialDevice on
    // the path the port number maps to now (later changes need a new
    // factory), nullptr for a port outside 1 .. 4.
    SerialDeviceFactory MakeFactory() const;

private:
    std::array<std::string, kLastPort> m_paths;
    std::array<std::optional<bool>, kLastPort> m_reconnect;
    bool m_traceWrites = false;
};
