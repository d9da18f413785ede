#pragma once
// CPortDeviceSettings: which device file stands behind each of the ports COM1 to
// COM4. The connection document keeps only the port number; the device each
// number opens is the user's own choice, kept in the per-user settings
// ("Settings" / "Port1_device" ... "Port4_device"), so that a document moves
// between machines and each machine opens its own line. By default COM1 to
// COM4 are /dev/ttyS0 to /dev/ttyS3; any device path may be given, such as
// /dev/ttyUSB0 or a /dev/serial/by-id/... link.
//
// The paths are held in the serial layer's own map (CPortDeviceMap), which
// makes the devices; this class reads it from the settings and writes it back.

#include "serial/PortDeviceMap.h"

#include <QString>

class QSettings;

class CPortDeviceSettings {
public:
    static constexpr int kPortCount = 4;

    // Every port at its default device.
    CPortDeviceSettings();

    // "/dev/ttyS0" for port 1 ... "/dev/ttyS3" for port 4; empty outside 1..4.
    static QString DefaultDevice(int portNumber);
    // "Port1_device" ... "Port4_device".
    static QString SettingsKey(int portNumber);
    // An absolute path without control characters, at most 4095 bytes.
    static bool IsValidDevicePath(const QString& path);

    // Empty outside 1..4.
    QString GetDevice(int portNumber) const;
    // Stores the path with surrounding blanks removed; false, changing
    // nothing, for a port outside 1..4 or a path that is not valid.
    bool SetDevice(int portNumber, const QString& path);

    // Whether the port waits for its device after it was lost: the user's
    // choice ("Port1_reconnect" ...), or yes for a USB adapter by default.
    bool GetReconnect(int portNumber) const;
    // The user's choice for the port.
    void SetReconnect(int portNumber, bool on);
    // "Port1_reconnect" ... "Port4_reconnect".
    static QString ReconnectKey(int portNumber);

    // Reads the keys of "Settings"; a missing or invalid entry gives the
    // default device.
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // The map the serial port's devices are made from.
    const CPortDeviceMap& Map() const { return m_map; }

    bool operator==(const CPortDeviceSettings& other) const;

private:
    CPortDeviceMap m_map;
};
