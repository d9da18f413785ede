#pragma once
// CSerialPortFinder: the serial ports this machine has now, and news when one
// is plugged in or pulled out. The platform's finder is made by
// MakeSerialPortFinder (Linux: serial/UdevPortFinder.cpp, on libudev).
//
// The list comes in the order the user picks from: the stable names first
// (Linux: /dev/serial/by-id/..., with the USB product and serial number),
// then the USB adapters (ttyUSB, ttyACM) and the built-in ports (ttyS) that
// are present, each group by name.

#include <memory>
#include <string>
#include <vector>

struct CSerialPortInfo {
    std::string path;    // what a port opens: /dev/serial/by-id/usb-..., /dev/ttyUSB0
    std::string target;  // for a stable name, the device it stands for now; else empty
    std::string product; // the USB product, when known
    std::string serial;  // the USB serial number, when known
    bool stableName = false;
    bool usb = false;
};

class CSerialPortFinder {
public:
    virtual ~CSerialPortFinder() = default;
    // The ports present now, in the order above.
    virtual std::vector<CSerialPortInfo> List() = 0;
    // A descriptor that becomes readable when a serial device was added or
    // removed; -1 when the platform cannot tell.
    virtual int GetChangeDescriptor() const = 0;
    // Takes the news waiting on the descriptor; true when serial ports came
    // or went.
    virtual bool TakeChanges() = 0;
};

// The finder of this platform; never nullptr (one that finds nothing when
// the platform offers no way).
std::unique_ptr<CSerialPortFinder> MakeSerialPortFinder();

// Puts ports in the order above and drops repeated paths.
void OrderSerialPorts(std::vector<CSerialPortInfo>& ports);
// What the device list shows for a port: the path, then the product and the
// serial number when known ("/dev/ttyUSB0 - FT232R USB UART, serial A50285BI").
std::string DescribeSerialPort(const CSerialPortInfo& port);
// A path that usually names a USB adapter (ttyUSB, ttyACM, a by-id name of a
// USB device): such a port waits for its device by default when it goes.
bool IsUsbAdapterPath(const std::string& path);
