// The serial ports the device list offers: their order and their texts, and
// the platform's finder on this machine.

#include "serial/SerialPortFinder.h"
#include "tools/scsim/PtyAdapter.h"

#include <gtest/gtest.h>

namespace {

// Checks how port entries are sorted, described and recognised as USB adapters, using entries
// built by hand, and then what the platform's finder really lists. The hand-made entries need no
// hardware, so their results are exact; the real list differs between machines, so only rules that
// hold for each entry are checked there.
CSerialPortInfo Port(const std::string& path, bool stable = false)
{
    CSerialPortInfo p;
    p.path = path;
    p.stableName = stable;
    return p;
}

TEST(SerialPortFinder, StableNamesFirstThenUsbAdaptersThenBuiltInPorts)
{
    // The list is out of order and holds /dev/ttyUSB0 twice: eight entries go in and seven come
    // out.
    std::vector<CSerialPortInfo> ports = {
        Port("/dev/ttyS10"), Port("/dev/ttyACM0"), Port("/dev/ttyS2"),
        Port("/dev/ttyUSB1"), Port("/dev/serial/by-id/usb-b", true), Port("/dev/ttyUSB0"),
        Port("/dev/serial/by-id/usb-a", true), Port("/dev/ttyUSB0"),
    };
    OrderSerialPorts(ports);
    std::vector<std::string> paths;
    for (const CSerialPortInfo& p : ports)
        paths.push_back(p.path);
    // Numbers compare as numbers, so ttyS2 precedes ttyS10, which plain text order would reverse.
    // ttyUSB also comes before ttyACM, against the alphabet.
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/serial/by-id/usb-a", "/dev/serial/by-id/usb-b", "/dev/ttyUSB0",
                                               "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10"}));
}

TEST(SerialPortFinder, TextsAndTheUsbDefault)
{
    CSerialPortInfo p = Port("/dev/ttyUSB0");
    EXPECT_EQ(DescribeSerialPort(p), "/dev/ttyUSB0");
    p.serial = "A50285BI";
    EXPECT_EQ(DescribeSerialPort(p), "/dev/ttyUSB0 - serial A50285BI");
    p.product = "FT232R USB UART";
    EXPECT_EQ(DescribeSerialPort(p), "/dev/ttyUSB0 - FT232R USB UART, serial A50285BI");

    for (const char* usb : {"/dev/ttyUSB0", "/dev/ttyACM3", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"})
        EXPECT_TRUE(IsUsbAdapterPath(usb)) << usb;
    for (const char* other : {"/dev/ttyS0", "/dev/pts/3", "/tmp/sc", ""})
        EXPECT_FALSE(IsUsbAdapterPath(other)) << other;
}

TEST(SerialPortFinder, ThisMachinesPortsAreSerialDevicesOnly)
{
    // A pseudo-terminal is no serial port to offer.
    CPtyAdapter pty;
    // The pseudo-terminal must stay open while the finder lists, or its absence from the list
    // would prove nothing.
    ASSERT_TRUE(pty.Open());
    std::unique_ptr<CSerialPortFinder> finder = MakeSerialPortFinder();
    ASSERT_NE(finder, nullptr);
    const std::vector<CSerialPortInfo> ports = finder->List();
    for (const CSerialPortInfo& p : ports) {
        SCOPED_TRACE(p.path);
        EXPECT_NE(p.path, pty.GetSlavePath());
        EXPECT_TRUE(p.path.rfind("/dev/", 0) == 0);
        // An entry has a target exactly when its path is a stable name.
        EXPECT_EQ(p.stableName, !p.target.empty());
    }
    // News, if any, can be taken without blocking.
    finder->TakeChanges();
}

} // namespace
