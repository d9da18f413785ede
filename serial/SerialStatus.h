#pragma once
// SerialStatus: what every call on a serial device answers, on every
// platform; and what an open that failed knows about the device, for the
// user's text (FormatOpenError, serial/SerialStatusText.h).
//
// Each platform's device maps its system's error codes to these in one
// function of its own file (Linux: StatusFromErrno in PosixSerialDevice.cpp).

#include <string>

enum class SerialStatus {
    Ok,
    NotFound,         // no such device, or it has no hardware behind it
    PermissionDenied, // the user may not open it
    Busy,             // held by another program, or already open here
    NotSerial,        // the name is something other than a serial device
    Unsupported,      // the device cannot do what was asked (a baud rate, modem lines)
    Lost,             // the device went away while open (unplugged, hung up)
    TimedOut,         // a write ran out of time with bytes still unsent
    Closed,           // the device is not open
    Failed,           // any other error of the system; the detail says which
};

// Who may open a device, as the system told it when an open was refused.
struct CDeviceAccess {
    bool known = false;           // the device could be looked at (stat)
    bool characterDevice = false; // a device node rather than a file
    std::string owner;            // user name (or number) of the owner
    std::string group;            // group name (or number) of the device
    unsigned mode = 0;            // permission bits, 0777 at most
    std::string user;             // the user this program runs as
    bool userIsOwner = false;
    bool userInGroup = false;     // the group database lists the user in the group
    bool sessionHasGroup = false; // this process runs with the group now
};

// Why an open failed.
struct CSerialOpenError {
    SerialStatus status = SerialStatus::Ok;
    // The device as the user named it; empty when it has no name.
    std::string device;
    // More precise than the status ("230400 baud not supported", the
    // system's own text for Failed); empty when the status says it all.
    std::string detail;
    // For PermissionDenied: the device's owner, group and mode.
    CDeviceAccess access;
};
