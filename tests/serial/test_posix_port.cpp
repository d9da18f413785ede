// CSerialPort with its receive thread on a real pseudo-terminal, and the
// document on top of it: chunked hand-over with back-pressure, Close while
// the thread waits, open errors as the user sees them, and a far end that
// hangs up. The test plays the user-interface thread: it takes the posted
// notifications with a time limit, so a broken path fails instead of hanging.

#include "document/VeltraxDoc.h"
#include "serial/PortDeviceMap.h"
#include "serial/PosixSerialDevice.h"
#include "support/Frames.h"
#include "support/PostedQueue.h"
#include "support/TestUi.h"
#include "tools/scsim/PtyAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPatienceMs = 2000;
// Long enough for any load; only a call that hangs takes longer.
constexpr auto kHangGuard = 10s;

double CpuSecondsUsed()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

struct PortOnPty : ::testing::Test {
    CPtyAdapter far;
    CPostedQueue posted;
    CPortDeviceMap map;
    uint64_t now = 0;
    CTestUi ui{now};
    std::unique_ptr<CVeltraxDoc> doc;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(far.Open(&error)) << error;
        map.SetDevicePath(1, far.GetSlavePath());
        doc = std::make_unique<CVeltraxDoc>(ui);
        Port().SetDeviceFactory(map.MakeFactory());
        Port().SetNotify([this](uint32_t m, size_t n) { posted.Post(m, n); });
    }
    void TearDown() override { doc.reset(); }

    CSerialPort& Port() { return doc->GetPort(); }
    bool OpenPort(uint32_t baud = 4800, uint8_t data = 8, uint8_t parity = 0, uint8_t stop = 0)
    {
        return Port().Open(1, baud, data, parity, stop, 0);
    }
    void FarSends(const Bytes& bytes) { ASSERT_TRUE(far.Write(bytes.data(), bytes.size())); }
    // Everything the DTE writes within ms.
    Bytes FarReceives(int ms)
    {
        Bytes out;
        uint8_t buffer[256];
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            const long n = far.Read(buffer, sizeof buffer, 20);
            if (n < 0)
                break;
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }
    // The next notification, which must be WM_SERIAL_DATA; its count.
    size_t TakeData()
    {
        std::optional<CPostedQueue::Posted> p = posted.Take(kPatienceMs);
        if (!p) {
            ADD_FAILURE() << "no WM_SERIAL_DATA within " << kPatienceMs << " ms";
            return 0;
        }
        EXPECT_EQ(p->message, WM_SERIAL_DATA);
        return p->count;
    }
};

TEST_F(PortOnPty, OpenOnAnOpenPortLeavesTheLineAsItWas)
{
    ASSERT_TRUE(OpenPort(9600, 8, 0, 2)) << Port().GetOpenError();
    ASSERT_TRUE(OpenPort(300, 8, 0, 0));
    EXPECT_TRUE(Port().IsOpen());
    termios t{};
    ASSERT_TRUE(far.GetLineSettings(t));
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);

    // Still one receive thread: three bytes come as one chunk, once.
    FarSends({1, 2, 3});
    EXPECT_EQ(TakeData(), 3u);
    Port().ClearRxBusy();
    EXPECT_FALSE(posted.Take(100));
}

TEST_F(PortOnPty, BurstIsHandedOverInChunksOfAtMost80EachAfterTheLastWasConsumed)
{
    ASSERT_TRUE(OpenPort()) << Port().GetOpenError();
    // A first chunk that the user-interface thread holds on to.
    FarSends({0xEE});
    ASSERT_EQ(TakeData(), 1u);
    EXPECT_TRUE(Port().IsRxBusy());

    Bytes burst(200);
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = static_cast<uint8_t>(i);
    FarSends(burst);
    // The burst waits in the driver while the chunk is unconsumed.
    EXPECT_FALSE(posted.Take(150));
    EXPECT_EQ(Port().GetRxBuffer()[0], 0xEE);
    Port().ClearRxBusy();

    std::vector<size_t> chunks;
    Bytes received;
    while (received.size() < burst.size()) {
        const size_t n = TakeData();
        if (n == 0)
            break;
        ASSERT_TRUE(Port().IsRxBusy());
        chunks.push_back(n);
        received.insert(received.end(), Port().GetRxBuffer(), Port().GetRxBuffer() + n);
        if (chunks.size() == 1) {
            EXPECT_FALSE(posted.Take(50)) << "read ahead of the user-interface thread";
        }
        Port().ClearRxBusy();
    }
    EXPECT_EQ(chunks, (std::vector<size_t>{80, 80, 40}));
    EXPECT_EQ(received, burst);
    EXPECT_FALSE(posted.Take(50));
}

TEST_F(PortOnPty, CloseEndsTheThreadAndAChunkStillQueuedIsDropped)
{
    // Closed while the thread waits for the line.
    ASSERT_TRUE(OpenPort()) << Port().GetOpenError();
    std::this_thread::sleep_for(30ms);
    // Only a hang guard: Close cancels the thread's wait, it does not wait out
    // a timeout (how long it takes is no business of this test).
    auto start = Clock::now();
    Port().Close();
    EXPECT_LT(Clock::now() - start, kHangGuard);
    EXPECT_FALSE(Port().IsOpen());
    EXPECT_EQ(Port().GetCarrierState(), 2);

    // While open, a packet is filed and acknowledged.
    ASSERT_TRUE(OpenPort()) << Port().GetOpenError();
    FarSends(UserCommandFrame(0, 0xA1));
    size_t n = TakeData();
    doc->OnDataReceived(n);
    ASSERT_EQ(doc->GetLogs().Count(kReceiveLog), 1u);
    EXPECT_EQ(FarReceives(200), AckFrame(0, 0x85));

    // The next one is still in the window's queue when the port closes,
    // with the thread waiting for the chunk to be consumed.
    FarSends(UserCommandFrame(0, 0xB2));
    n = TakeData();
    ASSERT_GT(n, 0u);
    start = Clock::now();
    Port().Close();
    EXPECT_LT(Clock::now() - start, kHangGuard);
    doc->OnDataReceived(n);
    EXPECT_EQ(doc->GetLogs().Count(kReceiveLog), 1u);
    EXPECT_FALSE(Port().IsRxBusy());
    EXPECT_TRUE(FarReceives(100).empty());
}

// Entering Terminal mode while a chunk's notification is still queued: the
// link is torn down, but the chunk is still the one in the buffer until that
// notification has consumed it, so the receive thread reads nothing over it.
TEST_F(PortOnPty, EnteringTerminalModeWithAChunkQueuedKeepsEachChunkWhole)
{
    ASSERT_TRUE(OpenPort()) << Port().GetOpenError();
    const std::string first = "FIRST CHUNK", second = "SECOND";
    FarSends(Bytes(first.begin(), first.end()));
    const size_t n = TakeData();
    ASSERT_EQ(n, first.size());

    ui.SetViewMode(kViewTerminal);
    doc->TearDownLink();
    EXPECT_TRUE(Port().IsRxBusy());
    FarSends(Bytes(second.begin(), second.end()));
    // The thread waits for the queued chunk to be consumed.
    EXPECT_FALSE(posted.Take(300).has_value());

    doc->OnTerminalData(n);
    EXPECT_EQ(ui.TerminalText(), first);
    const size_t m = TakeData();
    doc->OnTerminalData(m);
    EXPECT_EQ(ui.TerminalText(), first + second);
    EXPECT_FALSE(Port().IsRxBusy());

    // A notification of an earlier opening, handled after the port was
    // opened again and the next chunk read, is not taken for that chunk.
    const std::string third = "THIRD", fourth = "FOURTH";
    FarSends(Bytes(third.begin(), third.end()));
    const size_t stale = TakeData();
    Port().Close();
    ASSERT_TRUE(OpenPort()) << Port().GetOpenError();
    FarSends(Bytes(fourth.begin(), fourth.end()));
    const size_t fresh = TakeData();
    doc->OnTerminalData(stale);
    EXPECT_EQ(ui.TerminalText(), first + second);
    EXPECT_TRUE(Port().IsRxBusy());
    doc->OnTerminalData(fresh);
    EXPECT_EQ(ui.TerminalText(), first + second + fourth);
    EXPECT_FALSE(Port().IsRxBusy());
}

TEST_F(PortOnPty, OpenErrorsNameTheDeviceAndTheReason)
{
    CPosixSerialDevice holder(far.GetSlavePath());
    ASSERT_EQ(holder.Open(CLineSettings()), SerialStatus::Ok);
    map.SetDevicePath(2, "/dev/corvane-no-such-tty");
    Port().SetDeviceFactory(map.MakeFactory());
    ui.SetViewMode(kViewTerminal);
    const auto UsePort = [this](uint8_t number) {
        CPortSettings s = doc->GetPortSettings();
        s.portNumber = number;
        doc->SetPortSettings(s);
    };

    UsePort(1);
    EXPECT_FALSE(doc->OpenPort());
    UsePort(2);
    EXPECT_FALSE(doc->OpenPort());
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].text, "Can't Open COM 1\n" + far.GetSlavePath() + ": busy, held by another program");
    EXPECT_EQ(ui.Messages()[1].text, "Can't Open COM 2\n/dev/corvane-no-such-tty: device not found");
    EXPECT_EQ(ui.Messages()[1].icon, MsgIcon::Information);
    EXPECT_FALSE(Port().IsOpen());

    holder.Close();
    UsePort(1);
    EXPECT_TRUE(doc->OpenPort());
    EXPECT_TRUE(Port().GetOpenError().empty());
}

TEST_F(PortOnPty, HangUpOfTheFarEndIsReportedOnceAndClosesThePort)
{
    ui.SetViewMode(kViewTerminal);
    ASSERT_TRUE(doc->OpenPort());
    const std::string device = far.GetSlavePath();
    far.Close();

    std::optional<CPostedQueue::Posted> p = posted.Take(kPatienceMs);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->message, WM_SERIAL_LOST);
    EXPECT_TRUE(Port().IsLineLost());

    // Nothing more, and the thread does not spin while the port waits for
    // the user-interface thread to close it.
    const double cpuBefore = CpuSecondsUsed();
    EXPECT_FALSE(posted.Take(300));
    EXPECT_LT(CpuSecondsUsed() - cpuBefore, 0.1);
    EXPECT_TRUE(Port().IsOpen());

    doc->OnSerialLost();
    EXPECT_FALSE(Port().IsOpen());
    EXPECT_EQ(doc->GetLampState(), 2);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "The serial device " + device + " was disconnected.\nThe port has been closed.");
    EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Exclamation);

    // A second notice, or one for a port opened again since, changes nothing.
    doc->OnSerialLost();
    ASSERT_TRUE(far.Open());
    map.SetDevicePath(1, far.GetSlavePath());
    Port().SetDeviceFactory(map.MakeFactory());
    ASSERT_TRUE(doc->OpenPort());
    doc->OnSerialLost();
    EXPECT_TRUE(Port().IsOpen());
    EXPECT_EQ(ui.Messages().size(), 1u);
}

} // namespace
