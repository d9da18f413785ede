/*
 * Maps each failure reason to a string literal, so the caller never frees the result; Other, like
 * a value outside the enumeration, leaves the switch and gets the general text at the end.
 */
#include "serial/SerialOpenFailure.h"

const char* DescribeSerialOpenFailure(SerialOpenFailure failure)
{
    switch (failure) {
    case SerialOpenFailure::None: return "";
    case SerialOpenFailure::NotFound: return "device not found";
    case SerialOpenFailure::PermissionDenied:
        return "permission denied (the user is probably not in the dialout group)";
    case SerialOpenFailure::Busy: return "busy, held by another program";
    case SerialOpenFailure::NotSerial: return "not a serial device";
    case SerialOpenFailure::Settings: return "line settings not accepted";
    case SerialOpenFailure::Other: break;
    }
    return "cannot be opened";
}
