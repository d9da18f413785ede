// The desktop's COM1 device read from its settings file without Qt.

#include "tools/cli/DesktopSettings.h"

#include <gtest/gtest.h>

namespace {

// Asks FindPortDevice for port 1 in small settings texts. The value must come from the [Settings]
// group, without surrounding blanks, carriage return or quotes; a missing key, an empty value or
// an empty text gives nullopt.
TEST(DesktopSettings, FindsThePortDeviceOfTheSettingsGroupOnly)
{
    struct Case {
        const char* ini;
        std::optional<std::string> com1;
    };
    // Port10_device must not pass for Port1_device.
    const Case cases[] = {
        {"[Settings]\nPort1_device=/dev/ttyUSB0\nPort2_device=/dev/ttyUSB1\n", "/dev/ttyUSB0"},
        {"[General]\nPort1_device=/dev/wrong\n[Settings]\r\nPort1_device = /tmp/sc \r\n", "/tmp/sc"},
        {"[Settings]\nPort1_device=\"/dev/serial/by-id/usb-SC if00\"\n", "/dev/serial/by-id/usb-SC if00"},
        {"[Settings]\nPort10_device=/dev/x\nPort2_device=/dev/y\n", std::nullopt},
        {"[Settings]\nPort1_device=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPortDevice(c.ini, 1), c.com1) << c.ini;
}

} // namespace
