#pragma once
// CPortRouting: which device each of COM1 to COM4 opens in this run.
//
// The user's own choice is kept in the per-user settings (CPortDeviceSettings).
// For one run it may be replaced: by --port-device N=PATH, or by the simulated
// SC the program starts with --simulate. Those replacements are never
// stored; a device the user changes in the port settings dialog is stored and
// ends the replacement of that port.

#include "serial/SerialDevice.h"
#include "ui/app/PortDeviceSettings.h"

#include <QString>

#include <map>

class CPortRouting {
public:
    // The stored devices.
    const CPortDeviceSettings& Stored() const { return m_stored; }
    void SetStored(const CPortDeviceSettings& stored) { m_stored = stored; }

    // COM port opens path in this run. False for a port outside 1..4 or a
    // path that is not a full path.
    bool SetRunDevice(int portNumber, const QString& path);
    // COM port opens the devices this factory makes (a line inside the
    // program); name is what the port settings dialog shows for it.
    void SetRunFactory(int portNumber, SerialDeviceFactory factory, const QString& name);
    bool HasRunDevice(int portNumber) const;

    // The device COM port opens now: the run's replacement or the stored one.
    QString EffectiveDevice(int portNumber) const;
    // The devices as the port settings dialog shows them.
    CPortDeviceSettings EffectiveDevices() const;
    // The dialog closed with OK: every port whose device the user changed
    // is stored (and no longer replaced in this run). True when the stored
    // devices changed.
    bool ApplyEdited(const CPortDeviceSettings& edited);

    // A new, closed device for the port; nullptr when there is none to open.
    std::unique_ptr<CSerialDevice> MakeDevice(uint8_t portNumber) const;

private:
    struct RunDevice {
        QString path;
        SerialDeviceFactory factory; // set for a line inside the program
    };

    CPortDeviceSettings m_stored;
    std::map<int, RunDevice> m_run;
};
