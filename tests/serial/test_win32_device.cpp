// The Windows serial device on its own: device names, the Win32 error codes
// an open can meet, and opens that fail.

#include "serial/Win32SerialDevice.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(Win32SerialDevice, PlainNamesGetTheDevicePrefix)
{
    EXPECT_EQ(CWin32SerialDevice::DevicePath("COM3"), "\\\\.\\COM3");
    EXPECT_EQ(CWin32SerialDevice::DevicePath("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(CWin32SerialDevice::DevicePath("\\\\.\\COM12"), "\\\\.\\COM12");
    EXPECT_EQ(CWin32SerialDevice::DevicePath("\\\\?\\USB#VID_0403"), "\\\\?\\USB#VID_0403");
}

TEST(Win32SerialDevice, ErrorCodesMapToTheReasonsTheUserReads)
{
    struct Case {
        DWORD error;
        SerialOpenFailure failure;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, SerialOpenFailure::NotFound},
        {ERROR_PATH_NOT_FOUND, SerialOpenFailure::NotFound},
        {ERROR_INVALID_NAME, SerialOpenFailure::NotFound},
        {ERROR_ACCESS_DENIED, SerialOpenFailure::Busy}, // held by another program
        {ERROR_SHARING_VIOLATION, SerialOpenFailure::Busy},
        {ERROR_BUSY, SerialOpenFailure::Busy},
        {ERROR_PRIVILEGE_NOT_HELD, SerialOpenFailure::PermissionDenied},
        {ERROR_INVALID_FUNCTION, SerialOpenFailure::NotSerial},
        {ERROR_NOT_SUPPORTED, SerialOpenFailure::NotSerial},
        {ERROR_INVALID_PARAMETER, SerialOpenFailure::Settings},
        {ERROR_NOT_ENOUGH_MEMORY, SerialOpenFailure::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWin32SerialDevice::FailureFromWin32Error(c.error), c.failure) << c.error;
    EXPECT_TRUE(CWin32SerialDevice::IsLostWin32Error(ERROR_BROKEN_PIPE));
    EXPECT_TRUE(CWin32SerialDevice::IsLostWin32Error(ERROR_BAD_COMMAND));
    EXPECT_FALSE(CWin32SerialDevice::IsLostWin32Error(ERROR_OPERATION_ABORTED));
    EXPECT_FALSE(CWin32SerialDevice::IsLostWin32Error(ERROR_TIMEOUT));
}

TEST(Win32SerialDevice, OpensThatFailSayWhyAndLeaveTheDeviceClosed)
{
    struct Case {
        const char* name;
        SerialOpenFailure failure;
        const char* text;
    } cases[] = {
        {"COM250", SerialOpenFailure::NotFound, "COM250: device not found"},
        {"", SerialOpenFailure::NotFound, ": device not found"},
        {"NUL", SerialOpenFailure::NotSerial, "NUL: not a serial device"},
    };
    for (const Case& c : cases) {
        CWin32SerialDevice device(c.name);
        EXPECT_FALSE(device.Open(CLineSettings{})) << c.name;
        EXPECT_FALSE(device.IsOpen()) << c.name;
        EXPECT_EQ(device.GetOpenFailure(), c.failure) << c.name;
        EXPECT_EQ(device.GetOpenError(), c.text);
        // Nothing to read, write or wait for on a closed device.
        uint8_t byte = 0;
        EXPECT_EQ(device.Read(&byte, 1), 0u);
        EXPECT_EQ(device.Write(&byte, 1), -1);
        EXPECT_EQ(device.WaitForEvent(0), unsigned{kLineEventNone});
        CModemLines lines;
        EXPECT_FALSE(device.GetModemLines(lines));
    }
    CLineSettings impossible;
    impossible.dataBits = 9;
    CWin32SerialDevice device("COM1");
    EXPECT_FALSE(device.Open(impossible));
    EXPECT_EQ(device.GetOpenFailure(), SerialOpenFailure::Settings);
}
