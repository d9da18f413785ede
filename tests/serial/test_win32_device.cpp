// The Windows serial device on its own: device names, the Win32 error codes
// an open can meet, opens that fail, and the list of the system's ports.

#include "serial/SerialPortFinder.h"
#include "serial/Win32SerialDevice.h"

#include <gtest/gtest.h>

#include <windows.h>

// Exercises the static helpers that build device paths and translate Win32 error codes, then real
// opens and the port finder on the running system. A failed open must leave a closed device that
// keeps its status and a text for the user, and calls made on it afterwards must return at once
// with a closed result or no events. No test here needs a serial port to be present.
TEST(Win32SerialDevice, PlainNamesGetTheDevicePrefix)
{
    EXPECT_EQ(CWin32SerialDevice::DevicePath("COM3"), "\\\\.\\COM3");
    // Windows opens COM10 and above only through the device prefix; the short form works just for
    // COM1 to COM9. Names that already carry a prefix pass unchanged, as the next two checks show.
    EXPECT_EQ(CWin32SerialDevice::DevicePath("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(CWin32SerialDevice::DevicePath("\\\\.\\COM12"), "\\\\.\\COM12");
    EXPECT_EQ(CWin32SerialDevice::DevicePath("\\\\?\\USB#VID_0403"), "\\\\?\\USB#VID_0403");
}

TEST(Win32SerialDevice, ErrorCodesMapToTheReasonsTheUserReads)
{
    struct Case {
        DWORD error;
        SerialStatus status;
    } cases[] = {
        {ERROR_SUCCESS, SerialStatus::Ok},
        {ERROR_FILE_NOT_FOUND, SerialStatus::NotFound},
        {ERROR_PATH_NOT_FOUND, SerialStatus::NotFound},
        {ERROR_INVALID_NAME, SerialStatus::NotFound},
        {ERROR_ACCESS_DENIED, SerialStatus::Busy}, // held by another program
        {ERROR_SHARING_VIOLATION, SerialStatus::Busy},
        {ERROR_BUSY, SerialStatus::Busy},
        {ERROR_PRIVILEGE_NOT_HELD, SerialStatus::PermissionDenied},
        {ERROR_INVALID_FUNCTION, SerialStatus::NotSerial},
        {ERROR_NOT_SUPPORTED, SerialStatus::Unsupported}, // no modem lines, no line events
        {ERROR_INVALID_PARAMETER, SerialStatus::Unsupported},
        {ERROR_SEM_TIMEOUT, SerialStatus::TimedOut},
        {ERROR_BROKEN_PIPE, SerialStatus::Lost},
        {ERROR_NOT_ENOUGH_MEMORY, SerialStatus::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWin32SerialDevice::StatusFromWin32Error(c.error), c.status) << c.error;
    EXPECT_TRUE(CWin32SerialDevice::IsLostWin32Error(ERROR_BROKEN_PIPE));
    EXPECT_TRUE(CWin32SerialDevice::IsLostWin32Error(ERROR_BAD_COMMAND));
    // An aborted operation is how cancelled I/O ends, and a timeout leaves the device in place, so
    // neither may be taken for a lost line.
    EXPECT_FALSE(CWin32SerialDevice::IsLostWin32Error(ERROR_OPERATION_ABORTED));
    EXPECT_FALSE(CWin32SerialDevice::IsLostWin32Error(ERROR_TIMEOUT));
}

TEST(Win32SerialDevice, OpensThatFailSayWhyAndLeaveTheDeviceClosed)
{
    struct Case {
        const char* name;
        SerialStatus status;
        const char* text;
    } cases[] = {
        {"COM250", SerialStatus::NotFound, "COM250: device not found"},
        {"NUL", SerialStatus::NotSerial, "NUL: not a serial device"},
    };
    // The first case relies on the machine having no COM250. NUL exists on every Windows system
    // but is no communications device, so it fails for a different reason.
    for (const Case& c : cases) {
        CWin32SerialDevice device(c.name);
        EXPECT_EQ(device.Open(CLineSettings{}), c.status) << c.name;
        EXPECT_FALSE(device.IsOpen()) << c.name;
        EXPECT_EQ(device.GetOpenError().status, c.status) << c.name;
        EXPECT_EQ(device.GetOpenErrorText(), c.text);
        // Nothing to read, write or wait for on a closed device.
        uint8_t byte = 0;
        // Starts at a value other than 0, so the check below passes only if Read itself resets the
        // count.
        size_t n = 7;
        EXPECT_EQ(device.Read(&byte, 1, n), SerialStatus::Closed);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(device.Write(&byte, 1, n), SerialStatus::Closed);
        EXPECT_EQ(device.WaitForEvent(0), unsigned{kLineEventNone});
        CModemLines lines;
        EXPECT_EQ(device.GetModemLines(lines), SerialStatus::Closed);
    }
    CLineSettings impossible;
    impossible.dataBits = 9;
    CWin32SerialDevice device("COM1");
    // The result must be the same on a machine without COM1, where opening the port first would
    // give NotFound; the settings therefore have to be rejected before that.
    EXPECT_EQ(device.Open(impossible), SerialStatus::Unsupported);
}

TEST(Win32SerialDevice, TheFinderListsThePortsTheRegistryNames)
{
    std::unique_ptr<CSerialPortFinder> finder = MakeSerialPortFinder();
    ASSERT_TRUE(finder);
    for (const CSerialPortInfo& port : finder->List()) {
        EXPECT_FALSE(port.path.empty());
        EXPECT_FALSE(port.stableName) << port.path;
    }
    // There is no descriptor to watch for changes here, and TakeChanges accordingly reports none.
    EXPECT_EQ(finder->GetChangeDescriptor(), -1);
    EXPECT_FALSE(finder->TakeChanges());
}
