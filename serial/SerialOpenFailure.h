#pragma once
// Why a serial device could not be opened, on every platform, and the text
// the user reads for it.

// Why an Open failed.
enum class SerialOpenFailure {
    None,
    NotFound,         // no such device (or it has gone)
    PermissionDenied, // usually: the user is not in the dialout group
    Busy,             // held by another program, or already open here
    NotSerial,        // the path is not a serial device (a terminal)
    Settings,         // the line settings have no equivalent or were refused
    Other,
};

// The reason text for a failure ("busy, held by another program").
const char* DescribeSerialOpenFailure(SerialOpenFailure failure);
