// The Linux serial device over real pseudo-terminals: exclusive opening, the
// reasons an open fails, the line settings as the device holds them, the
// modem lines of a device without any, and the write timeout with its trace.

#include "serial/PortDeviceMap.h"
#include "serial/PosixSerialDevice.h"
#include "serial/SerialPort.h"
#include "serial/TermiosLine.h"
#include "tools/scsim/PtyAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Whether the terminal at path is marked for exclusive use: the kernel
// refuses ordinary users with EBUSY; the superuser may open it and ask.
bool IsMarkedExclusive(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool marked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    ::close(fd);
    return marked;
}

struct PtyDevice : ::testing::Test {
    CPtyAdapter far;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(far.Open(&error)) << error;
    }
    static CLineSettings Settings(uint32_t baud, uint8_t data, uint8_t parity, uint8_t stop, uint8_t flow = 0)
    {
        CLineSettings s;
        s.baudRate = baud;
        s.dataBits = data;
        s.parity = parity;
        s.stopBits = stop;
        s.flowFlags = flow;
        return s;
    }
};

TEST_F(PtyDevice, OpenIsExclusiveUntilClosed)
{
    CPosixSerialDevice first(far.GetSlavePath());
    ASSERT_EQ(first.Open(CLineSettings()), SerialStatus::Ok) << first.GetOpenErrorText();

    CPosixSerialDevice second(far.GetSlavePath());
    EXPECT_EQ(second.Open(CLineSettings()), SerialStatus::Busy);
    EXPECT_EQ(second.GetOpenError().status, SerialStatus::Busy);
    EXPECT_EQ(second.GetOpenErrorText(), far.GetSlavePath() + ": busy, held by another program");
    EXPECT_FALSE(second.IsOpen());
    // The refused open left the holder's claim alone.
    EXPECT_TRUE(IsMarkedExclusive(far.GetSlavePath()));

    // Released by Close, even though the far end keeps the terminal open.
    first.Close();
    EXPECT_FALSE(IsMarkedExclusive(far.GetSlavePath()));
    EXPECT_EQ(second.Open(CLineSettings()), SerialStatus::Ok) << second.GetOpenErrorText();
    EXPECT_TRUE(second.GetOpenErrorText().empty());
}

TEST(PosixDeviceOpen, ErrorsSayWhy)
{
    char dir[] = "/tmp/corvane-serial-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/plain";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    struct Case {
        std::string path;
        SerialStatus failure;
        std::string reason;
    };
    const Case cases[] = {
        {std::string(dir) + "/ttyMissing", SerialStatus::NotFound, "device not found"},
        {file, SerialStatus::NotSerial, "not a serial device"},
        {"/dev/null", SerialStatus::NotSerial, "not a serial device"},
        {dir, SerialStatus::NotSerial, "not a serial device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CPosixSerialDevice device(c.path);
        EXPECT_EQ(device.Open(CLineSettings()), c.failure);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(device.GetOpenError().status, c.failure);
        EXPECT_EQ(device.GetOpenErrorText(), c.path + ": " + c.reason);
        // Nothing to do on a device that never opened.
        size_t written = 0;
        EXPECT_EQ(device.Write(reinterpret_cast<const uint8_t*>("x"), 1, written), SerialStatus::Closed);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(device.WaitForEvent(0), kLineEventNone);
    }

    if (::geteuid() != 0) {
        // The superuser may open anything; everybody else is told why not.
        ::chmod(file.c_str(), 0);
        CPosixSerialDevice device(file);
        EXPECT_EQ(device.Open(CLineSettings()), SerialStatus::PermissionDenied);
        EXPECT_NE(device.GetOpenErrorText().find("permission denied (owner "), std::string::npos)
            << device.GetOpenErrorText();
    }
    ::unlink(file.c_str());
    ::rmdir(dir);
}

TEST_F(PtyDevice, LineSettingsAsTheDeviceHoldsThem)
{
    struct Case {
        CLineSettings asked;
        speed_t speed;
        tcflag_t size;
        tcflag_t parity; // PARENB | PARODD | CMSPAR as set
        bool twoStop;
        bool crtscts;
        bool xonXoff;
    };
    const Case cases[] = {
        {Settings(300, 8, 0, 0), B300, CS8, 0, false, false, false},
        {Settings(600, 7, 1, 0), B600, CS7, PARENB | PARODD, false, false, false},
        {Settings(1200, 7, 2, 2), B1200, CS7, PARENB, true, false, false},
        {Settings(2400, 8, 2, 0), B2400, CS8, PARENB, false, false, false},
        {Settings(4800, 8, 0, 0), B4800, CS8, 0, false, false, false},
        {Settings(9600, 8, 1, 2), B9600, CS8, PARENB | PARODD, true, false, false},
        {Settings(4800, 8, 3, 0), B4800, CS8, PARENB | PARODD | CMSPAR, false, false, false},
        {Settings(4800, 8, 4, 0), B4800, CS8, PARENB | CMSPAR, false, false, false},
        {Settings(4800, 8, 0, 0, 0x02), B4800, CS8, 0, false, true, false},
        {Settings(4800, 8, 0, 0, 0x04), B4800, CS8, 0, false, false, true},
        // DSR/DTR handshaking has no equivalent: the line runs without.
        {Settings(4800, 8, 0, 0, 0x01), B4800, CS8, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.baudRate << " baud " << int(c.asked.dataBits) << " bits parity "
                                        << int(c.asked.parity) << " stop " << int(c.asked.stopBits) << " flow "
                                        << int(c.asked.flowFlags));
        // The settings a serial driver is given, starting from a cooked
        // terminal with output processing and XON/XOFF on.
        termios given{};
        given.c_iflag = ICRNL | IXON | IXANY | BRKINT | IGNPAR;
        given.c_oflag = OPOST | ONLCR;
        given.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        given.c_cflag = CS8 | CREAD | HUPCL;
        std::string reason;
        ASSERT_TRUE(ApplyLineSettings(c.asked, given, reason)) << reason;
        EXPECT_EQ(given.c_cflag & CSIZE, c.size);
        EXPECT_EQ(given.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        EXPECT_NE(given.c_cflag & HUPCL, 0u); // what is not named stays

        // What the device holds after Open. A pseudo-terminal keeps eight
        // data bits without parity whatever it is told; the rest it holds.
        CPosixSerialDevice device(far.GetSlavePath());
        ASSERT_EQ(device.Open(c.asked), SerialStatus::Ok) << device.GetOpenErrorText();
        termios t{};
        ASSERT_TRUE(far.GetLineSettings(t));
        for (const termios* held : {&given, &t}) {
            EXPECT_EQ(cfgetospeed(held), c.speed);
            EXPECT_EQ(cfgetispeed(held), c.speed);
            EXPECT_EQ((held->c_cflag & CSTOPB) != 0, c.twoStop);
            EXPECT_EQ((held->c_cflag & CRTSCTS) != 0, c.crtscts);
            EXPECT_EQ((held->c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff);
            EXPECT_EQ(held->c_iflag & IXANY, 0u);
            EXPECT_EQ(held->c_cc[VSTART], 0x11);
            EXPECT_EQ(held->c_cc[VSTOP], 0x13);
            // Raw bytes with parity checking, whatever was asked.
            EXPECT_NE(held->c_iflag & INPCK, 0u);
            EXPECT_EQ(held->c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | IGNPAR | BRKINT), 0u);
            EXPECT_EQ(held->c_oflag & OPOST, 0u);
            EXPECT_EQ(held->c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
            EXPECT_NE(held->c_cflag & CLOCAL, 0u);
            EXPECT_NE(held->c_cflag & CREAD, 0u);
            EXPECT_EQ(held->c_cc[VMIN], 1);
            EXPECT_EQ(held->c_cc[VTIME], 0);
        }
    }
}

TEST_F(PtyDevice, SettingsWithoutALinuxEquivalentRefuseToOpen)
{
    struct Case {
        CLineSettings asked;
        const char* reason;
    };
    const Case cases[] = {
        {Settings(4800, 8, 0, 1), "one and a half stop bits are not supported"},
        {Settings(12345, 8, 0, 0), "12345 baud is not supported"},
        {Settings(4800, 9, 0, 0), "9 data bits are not supported"},
        {Settings(4800, 8, 5, 0), "parity code 5 is not supported"},
    };
    for (const Case& c : cases) {
        CPosixSerialDevice device(far.GetSlavePath());
        EXPECT_EQ(device.Open(c.asked), SerialStatus::Unsupported);
        EXPECT_EQ(device.GetOpenError().status, SerialStatus::Unsupported);
        EXPECT_EQ(device.GetOpenErrorText(), far.GetSlavePath() + ": " + c.reason);
        EXPECT_FALSE(device.IsOpen());
    }
    // Nothing was left held: the next open succeeds.
    CPosixSerialDevice device(far.GetSlavePath());
    EXPECT_EQ(device.Open(CLineSettings()), SerialStatus::Ok) << device.GetOpenErrorText();
}

TEST_F(PtyDevice, WithoutModemLinesClearToSendAndCarrierCountAsOn)
{
    CSerialPort port;
    CPortDeviceMap map;
    map.SetDevicePath(1, far.GetSlavePath());
    port.SetDeviceFactory(map.MakeFactory());
    EXPECT_EQ(port.GetCarrierState(), 2);

    ASSERT_TRUE(port.Open(1, 4800, 8, 0, 0, 0)) << port.GetOpenError();
    auto* device = dynamic_cast<CPosixSerialDevice*>(port.GetDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->HasModemLines());
    EXPECT_EQ(port.GetDeviceName(), far.GetSlavePath());
    // Clear to send at once: the port never waits for it.
    int waitedMs = 0;
    port.SetSleepFunction([&waitedMs](int ms) { waitedMs += ms; });
    EXPECT_TRUE(port.WaitForCts());
    EXPECT_EQ(waitedMs, 0);
    EXPECT_EQ(port.GetCarrierState(), 1);

    port.Close();
    EXPECT_EQ(port.GetCarrierState(), 2);
    EXPECT_FALSE(port.WaitForCts());
}

TEST_F(PtyDevice, BytesWrittenJustBeforeCloseStillReachTheFarEnd)
{
    // The last acknowledgment of a session must not be purged by Close or
    // by the next session's Open while it is still on its way.
    const uint8_t ack[7] = {0x85, 0x01, 0x07, 0x00, 0x00, 0xC1, 0xB2};
    CLineSettings settings;
    for (int session = 0; session < 200; ++session) {
        // A new line each time: the loss shows on a line's first bytes.
        CPtyAdapter line;
        ASSERT_TRUE(line.Open());
        CPosixSerialDevice device(line.GetSlavePath());
        ASSERT_EQ(device.Open(settings), SerialStatus::Ok) << device.GetOpenErrorText();
        size_t written = 0;
        ASSERT_EQ(device.Write(ack, sizeof ack, written), SerialStatus::Ok);
        ASSERT_EQ(written, 7u);
        device.Close();
        ASSERT_EQ(device.Open(settings), SerialStatus::Ok) << device.GetOpenErrorText();
        uint8_t got[16];
        size_t n = 0;
        while (n < sizeof ack) {
            const long r = line.Read(got + n, sizeof got - n, 500);
            if (r <= 0)
                break;
            n += static_cast<size_t>(r);
        }
        ASSERT_EQ(n, sizeof ack) << "session " << session;
    }
}

TEST_F(PtyDevice, WriteCutShortByItsTimeoutIsTraced)
{
    std::vector<std::string> trace;
    CPosixSerialDevice::Options options;
    options.traceWrites = true;
    options.traceSink = [&](std::string_view t) { trace.emplace_back(t); };
    CPosixSerialDevice device(far.GetSlavePath(), options);
    // 19200 / 230400 rounds to no time at all per byte: once the driver
    // queue is full (nobody reads the far end) the write gives up at once.
    ASSERT_EQ(device.Open(Settings(230400, 8, 0, 0)), SerialStatus::Ok) << device.GetOpenErrorText();

    const uint8_t small[3] = {1, 2, 3};
    size_t written = 0;
    EXPECT_EQ(device.Write(small, 3, written), SerialStatus::Ok);
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(trace.empty()); // taken at once: nothing to report

    const std::vector<uint8_t> big(1 << 20, 0x55);
    EXPECT_EQ(device.Write(big.data(), big.size(), written), SerialStatus::TimedOut);
    const long sent = static_cast<long>(written);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<long>(big.size()));
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "\nProbablle Write Timeout: Total of " + std::to_string(sent) + " bytes sent");
}

TEST_F(PtyDevice, WriteThatWaitedForRoomAndFinishedIsTraced)
{
    std::vector<std::string> trace;
    CPosixSerialDevice::Options options;
    options.traceSink = [&](std::string_view t) { trace.emplace_back(t); };
    ::setenv("CORVANE_SERIAL_TRACE", "1", 1); // asked for by the environment
    CPosixSerialDevice device(far.GetSlavePath(), options);
    ::unsetenv("CORVANE_SERIAL_TRACE");
    ASSERT_EQ(device.Open(Settings(9600, 8, 0, 0)), SerialStatus::Ok) << device.GetOpenErrorText();

    // More than the driver holds; the far end starts reading a little later.
    const std::vector<uint8_t> big(64 * 1024, 0xAA);
    size_t drained = 0;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        uint8_t buffer[4096];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (drained < big.size() && std::chrono::steady_clock::now() < until) {
            const long n = far.Read(buffer, sizeof buffer, 100);
            if (n < 0)
                break;
            drained += static_cast<size_t>(n);
        }
    });
    size_t written = 0;
    EXPECT_EQ(device.Write(big.data(), big.size(), written), SerialStatus::Ok);
    const long sent = static_cast<long>(written);
    reader.join();
    EXPECT_EQ(sent, static_cast<long>(big.size()));
    EXPECT_EQ(drained, big.size());
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "\n65536 bytes written");
}

TEST(PortDeviceMap, PortsMapToDevicePaths)
{
    CPortDeviceMap map;
    EXPECT_EQ(map.GetDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(map.GetDevicePath(4), "/dev/ttyS3");
    EXPECT_EQ(map.GetDevicePath(0), "");
    EXPECT_EQ(map.GetDevicePath(5), "");

    EXPECT_TRUE(map.SetDevicePath(2, "/dev/serial/by-id/usb-adapter"));
    EXPECT_FALSE(map.SetDevicePath(5, "/dev/ttyUSB0"));
    EXPECT_EQ(map.GetDevicePath(2), "/dev/serial/by-id/usb-adapter");
    SerialDeviceFactory factory = map.MakeFactory();
    EXPECT_TRUE(map.SetDevicePath(2, "")); // back to the default
    EXPECT_EQ(map.GetDevicePath(2), "/dev/ttyS1");

    // The factory keeps the paths it was made with.
    std::unique_ptr<CSerialDevice> device = factory(2);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), "/dev/serial/by-id/usb-adapter");
    EXPECT_TRUE(device->WantsReceiveThread());
    EXPECT_EQ(factory(0), nullptr);
    EXPECT_EQ(factory(5), nullptr);
}

} // namespace

namespace {

// The same adapter come back as another ttyUSB: its by-id link leads to
// it, while the path the port names now leads to another device.
TEST(PosixDeviceStableName, TheSameDeviceIsFoundUnderItsStableName)
{
    char dir[] = "/tmp/corvane-byid-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string byId = std::string(dir) + "/by-id";
    ASSERT_EQ(::mkdir(byId.c_str(), 0755), 0);
    const std::string stable = byId + "/usb-Maker_Adapter_A1-if00-port0";
    const std::string named = std::string(dir) + "/ttyUSB0";

    CPtyAdapter before, after, other;
    ASSERT_TRUE(before.Open());
    ASSERT_TRUE(after.Open());
    ASSERT_TRUE(other.Open());
    ASSERT_EQ(::symlink(before.GetSlavePath().c_str(), stable.c_str()), 0);
    ASSERT_EQ(::symlink(before.GetSlavePath().c_str(), named.c_str()), 0);

    CSerialPort port;
    port.SetDeviceFactory([&](uint8_t) {
        CPosixSerialDevice::Options options;
        options.stableNameDir = byId;
        return std::make_unique<CPosixSerialDevice>(named, options);
    });
    ASSERT_TRUE(port.Open(1, 4800, 8, 0, 0, 0)) << port.GetOpenError();
    EXPECT_EQ(port.GetDevice()->GetStableName(), stable);
    port.Close();

    // Unplugged and back: the stable name now leads to the adapter, the
    // plain name to another device.
    ASSERT_EQ(::unlink(stable.c_str()), 0);
    ASSERT_EQ(::unlink(named.c_str()), 0);
    ASSERT_EQ(::symlink(after.GetSlavePath().c_str(), stable.c_str()), 0);
    ASSERT_EQ(::symlink(other.GetSlavePath().c_str(), named.c_str()), 0);
    const uint8_t hello[2] = {'h', 'i'};
    auto arrivesAt = [&](CPtyAdapter& far) {
        EXPECT_TRUE(port.Write(hello, sizeof hello));
        uint8_t got[8];
        return far.Read(got, sizeof got, 1000) == 2;
    };

    port.PreferLastDevice(true);
    ASSERT_TRUE(port.Open(1, 4800, 8, 0, 0, 0)) << port.GetOpenError();
    EXPECT_TRUE(arrivesAt(after));
    port.Close();

    // Without the preference the port's own name counts.
    port.PreferLastDevice(false);
    ASSERT_TRUE(port.Open(1, 4800, 8, 0, 0, 0)) << port.GetOpenError();
    EXPECT_TRUE(arrivesAt(other));
    port.Close();

    ::unlink(stable.c_str());
    ::unlink(named.c_str());
    ::rmdir(byId.c_str());
    ::rmdir(dir);
}

} // namespace
