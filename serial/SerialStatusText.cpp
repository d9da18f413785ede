/*
 * Turns the result of a serial call into words for the user. FormatOpenError picks the reason: the
 * error's own detail wins, then a refused permission gets the advice built by DescribePermission,
 * and the rest get the fixed wording of DescribeSerialStatus. The advice rests only on the access
 * data carried in the error; the system is not asked again.
 */
#include "serial/SerialStatusText.h"

namespace {

// The device's basename, for the udev rule shown as an example.
std::string KernelName(const std::string& device)
{
    const size_t slash = device.find_last_of('/');
    return slash == std::string::npos ? device : device.substr(slash + 1);
}

std::string DescribePermission(const CSerialOpenError& error)
{
    const CDeviceAccess& a = error.access;
    std::string text = "permission denied";
    // When the device could not be looked at, there is no owner, group or mode to build advice on.
    if (!a.known)
        return text;
    text += " (owner " + a.owner + ", group " + a.group + ", mode " + FormatDeviceMode(a.characterDevice, a.mode) +
            ")";
    const std::string user = a.user.empty() ? std::string("this user") : a.user;
    // Both the read and the write bit of the group must be set: 0660 gives 060 and passes, 0640
    // gives 040 and does not, since joining that group would not be enough to open the port for
    // both.
    const bool groupMayUse = (a.mode & 060) == 060;
    if (groupMayUse && !a.userInGroup && !a.sessionHasGroup) {
        text += "\nThe user " + user + " is not in the group " + a.group + ": add it (sudo adduser " + user + " " +
                a.group + "), then log out and in again.";
    } else if (groupMayUse && a.userInGroup && !a.sessionHasGroup) {
        text += "\nThe user " + user + " is in the group " + a.group +
                ", but this session started before it was added: log out and in again.";
    } else {
        text += "\nNo group of the user " + user +
                " may open it: a udev rule can give the device to one (in /etc/udev/rules.d/: KERNEL==\"" +
                KernelName(error.device) + "\", GROUP=\"<group>\", MODE=\"0660\"), then add the user to that "
                "group and log in again.";
    }
    return text;
}

} // namespace

const char* DescribeSerialStatus(SerialStatus status)
{
    switch (status) {
    case SerialStatus::Ok: return "";
    case SerialStatus::NotFound: return "device not found";
    case SerialStatus::PermissionDenied: return "permission denied";
    case SerialStatus::Busy: return "busy, held by another program";
    case SerialStatus::NotSerial: return "not a serial device";
    case SerialStatus::Unsupported: return "line settings not accepted";
    case SerialStatus::Lost: return "the device was disconnected";
    case SerialStatus::TimedOut: return "timed out";
    case SerialStatus::Closed: return "not open";
    // Failed shares the text after the switch, which also answers a value outside the enumeration.
    // Without a default label a compiler can warn when a new status has no case.
    case SerialStatus::Failed: break;
    }
    return "cannot be opened";
}

std::string FormatOpenError(const CSerialOpenError& error)
{
    if (error.status == SerialStatus::Ok)
        return {};
    std::string reason;
    if (!error.detail.empty())
        reason = error.detail;
    else if (error.status == SerialStatus::PermissionDenied)
        reason = DescribePermission(error);
    else
        reason = DescribeSerialStatus(error.status);
    return error.device.empty() ? reason : error.device + ": " + reason;
}

std::string FormatDeviceMode(bool characterDevice, unsigned mode)
{
    std::string text(1, characterDevice ? 'c' : '-');
    static const char kLetters[] = "rwx";
    // Goes from bit 8, the owner's read, down to bit 0, execute for others, while (8 - bit) % 3
    // walks through rwx three times. Mode 0640 is 110 100 000 in binary and becomes rw-r-----.
    for (int bit = 8; bit >= 0; --bit)
        text += (mode >> bit) & 1 ? kLetters[(8 - bit) % 3] : '-';
    return text;
}
