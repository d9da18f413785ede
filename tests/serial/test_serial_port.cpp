// CSerialPort over an in-memory line: opening, chunked receiving with
// back-pressure, the modem lines and writes.

#include "serial/SerialPort.h"

#include "serial/MemoryLine.h"
#include "serial/WriteTimeout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives CSerialPort from the test's own thread, except in the last test, with hooks in place of
// the platform. The line's factory supplies the device, notices are recorded in a vector, and
// sleeps are only added up, so waiting costs no real time. Incoming bytes go from FarEndWrite
// through ServiceLine or ReceiveStep into the port's receive buffer, and a notice carries their
// count. The buffer then belongs to the consumer until ClearRxBusy; before that no further chunk
// is read.
struct PortFixture : ::testing::Test {
    CMemoryLine line;
    CSerialPort port;
    std::vector<std::pair<uint32_t, size_t>> notices;
    int sleptMs = 0;

    PortFixture()
    {
        // Only port number 1 leads to the line, which is why an open of port 2 finds no device.
        port.SetDeviceFactory(line.MakeFactory(1));
        port.SetNotify([this](uint32_t m, size_t n) { notices.emplace_back(m, n); });
        port.SetSleepFunction([this](int ms) { sleptMs += ms; });
    }
    bool OpenDefault() { return port.Open(1, 4800, 8, 0, 0, 0); }
};

TEST_F(PortFixture, OpenAppliesTheSettingsOnceAndCloseReleasesTheLine)
{
    // The carrier state is 2 while the port is closed; on an open port it is 1 with the carrier up
    // and 0 without.
    EXPECT_EQ(port.GetCarrierState(), 2);
    ASSERT_TRUE(port.Open(1, 9600, 7, 2, 2, 0));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(line.IsDtr());
    CLineSettings s = line.GetSettings();
    EXPECT_EQ(s.baudRate, 9600u);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.parity, 2);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.flowFlags, 0);

    // Already open: true, and the line keeps its settings.
    EXPECT_TRUE(port.Open(1, 300, 8, 0, 0, 0));
    EXPECT_EQ(line.GetSettings().baudRate, 9600u);
    // A count of 1 shows that the second Open returned without reaching the device.
    EXPECT_EQ(line.GetOpenCount(), 1);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(line.IsDtr());
    EXPECT_EQ(port.GetCarrierState(), 2);
    port.Close(); // no effect when closed
}

TEST_F(PortFixture, OpenFailsWithoutADeviceOrWhenTheDeviceRefuses)
{
    EXPECT_FALSE(port.Open(2, 4800, 8, 0, 0, 0));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.GetPortNumber(), 2); // the values are stored first

    line.SetOpenFails(true);
    EXPECT_FALSE(OpenDefault());
    EXPECT_FALSE(port.IsOpen());
    line.SetOpenFails(false);
    EXPECT_TRUE(OpenDefault());

    CSerialPort bare;
    EXPECT_FALSE(bare.Open(1, 4800, 8, 0, 0, 0));
    EXPECT_EQ(GetPortName(3), "COM3");
}

TEST_F(PortFixture, BurstArrivesInChunksOfAtMost80AndWaitsForEachToBeConsumed)
{
    ASSERT_TRUE(OpenDefault());
    std::vector<uint8_t> burst(200);
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = static_cast<uint8_t>(i);
    line.FarEndWrite(burst);

    std::vector<uint8_t> received;
    std::vector<size_t> chunks;
    // The bound keeps a port that never runs dry from looping forever. Normally the fourth round
    // reads nothing and leaves the loop.
    for (int round = 0; round < 10; ++round) {
        const size_t n = port.ServiceLine(port.WaitForLineEvent(0));
        if (n == 0)
            break;
        chunks.push_back(n);
        // Not consumed yet: nothing more is read.
        EXPECT_TRUE(port.IsRxBusy());
        // The refused read must leave the buffer alone, since the chunk is copied out only on the
        // next line.
        EXPECT_EQ(port.ReceiveStep(), 0u);
        received.insert(received.end(), port.GetRxBuffer(), port.GetRxBuffer() + n);
        port.ClearRxBusy();
    }
    EXPECT_EQ(chunks, (std::vector<size_t>{80, 80, 40}));
    EXPECT_EQ(received, burst);
    // Three chunks, three notices: neither the refused reads nor the empty last round posted one.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0], std::make_pair(WM_SERIAL_DATA, size_t{80}));
    EXPECT_EQ(notices[2], std::make_pair(WM_SERIAL_DATA, size_t{40}));
}

TEST_F(PortFixture, CloseDropsAChunkInTransit)
{
    ASSERT_TRUE(OpenDefault());
    line.FarEndWrite(std::vector<uint8_t>(10, 0x41));
    ASSERT_EQ(port.ReceiveStep(), 10u);
    port.Close();
    // The chunk was never consumed, so Close itself has to clear the flag; left set, it would
    // block reading after the next open.
    EXPECT_FALSE(port.IsRxBusy());
    EXPECT_EQ(port.ReceiveStep(), 0u);
}

TEST_F(PortFixture, ModemLines)
{
    ASSERT_TRUE(OpenDefault());
    EXPECT_TRUE(port.WaitForCts());
    EXPECT_EQ(sleptMs, 0);

    line.SetCts(false);
    EXPECT_FALSE(port.WaitForCts());
    EXPECT_EQ(sleptMs, 500); // five readings, 100 ms apart

    EXPECT_EQ(port.GetCarrierState(), 1);
    line.SetCd(false);
    EXPECT_EQ(port.GetCarrierState(), 0);
    port.ServiceLine(port.WaitForLineEvent(0));
    // CTS and CD have both dropped by now, yet one service call posts a single notice.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, WM_SERIAL_LINE);

    port.Close();
    sleptMs = 0;
    EXPECT_FALSE(port.WaitForCts());
    EXPECT_EQ(sleptMs, 0);
}

TEST_F(PortFixture, WritesAndTheirTimeouts)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(port.Write(bytes, 5));

    std::vector<std::string> trace;
    port.SetTraceSink([&](std::string_view t) { trace.emplace_back(t); });
    ASSERT_TRUE(OpenDefault());
    EXPECT_TRUE(port.Write(bytes, 5));
    EXPECT_EQ(line.FarEndRead(), std::vector<uint8_t>(bytes, bytes + 5));
    EXPECT_TRUE(trace.empty());

    // Cut short by the write timeout: still done, with a trace line.
    line.SetWriteLimit(3);
    // True does not mean that all five bytes went out: three did, and only the trace line tells
    // the caller's side about the rest.
    EXPECT_TRUE(port.Write(bytes, 5));
    EXPECT_EQ(line.FarEndRead().size(), 3u);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "\nProbablle Write Timeout: Total of 3 bytes sent");

    line.SetWriteFails(true);
    EXPECT_FALSE(port.Write(bytes, 5));
}

TEST(WriteTimeout, PerByteAtEachBaudRateAndTheWaitOnClose)
{
    // Each pair fits 19200 / baud, for example 19200 / 300 = 64 ms, nearly twice the time a
    // ten-bit character takes on the line.
    const std::pair<uint32_t, uint32_t> perByte[] = {{300, 64}, {600, 32}, {1200, 16},
                                                     {2400, 8}, {4800, 4}, {9600, 2}};
    for (auto [baud, ms] : perByte)
        EXPECT_EQ(WriteTimeoutPerByteMs(baud), ms) << baud;
    EXPECT_EQ(WriteTimeoutPerByteMs(0), 0u);
    // 100 bytes at 4 ms each make 400 ms, and 10 ms are added. At 300 baud the bytes alone would
    // need 6400 ms, so the limit applies.
    EXPECT_EQ(DrainTimeoutMs(4800, 100), 410u);
    EXPECT_EQ(DrainTimeoutMs(300, 100), 1000u);  // never more than a second
}

// The receive loop on a thread of its own, as the platform layer runs it:
// the user-interface side consumes chunks while the far end writes.
TEST_F(PortFixture, ReceiveLoopOnAThreadDeliversEveryByteInOrder)
{
    // The notice crosses threads: the chunk's count is handed over through
    // an atomic, as a posted window message would carry it.
    std::atomic<size_t> pending{0};
    // Replaces the fixture's handler, which appends to an unguarded vector, before the receiver
    // thread starts.
    port.SetNotify([&](uint32_t m, size_t n) {
        if (m == WM_SERIAL_DATA)
            pending.store(n);
    });
    ASSERT_TRUE(OpenDefault());
    std::atomic<bool> run{true};
    std::thread receiver([&] {
        while (run.load()) {
            const unsigned events = port.WaitForLineEvent(50);
            // ServiceLine returns 0 with the busy flag set while the previous chunk is unconsumed;
            // the same events are then tried again until the consumer clears the flag or the run
            // ends.
            while (run.load() && port.ServiceLine(events) == 0 && port.IsRxBusy())
                std::this_thread::yield();
        }
    });
    std::vector<uint8_t> sent;
    for (int i = 0; i < 3000; ++i)
        sent.push_back(static_cast<uint8_t>(i * 7));
    std::vector<uint8_t> got;
    size_t offset = 0;
    while (got.size() < sent.size()) {
        if (offset < sent.size()) {
            const size_t n = std::min<size_t>(97, sent.size() - offset);
            line.FarEndWrite(sent.data() + offset, n);
            offset += n;
        }
        if (const size_t n = pending.load()) {
            got.insert(got.end(), port.GetRxBuffer(), port.GetRxBuffer() + n);
            // The count must be reset before the busy flag is cleared. After the clear the
            // receiver may store the next count at once, and a late reset would wipe it out and
            // leave this loop waiting forever.
            pending.store(0);
            port.ClearRxBusy();
        } else {
            std::this_thread::yield();
        }
    }
    // The flag goes first, so that a thread woken by the cancel sees it and leaves; the join comes
    // before Close, so that no thread still uses the port.
    run.store(false);
    port.CancelLineWait();
    receiver.join();
    port.Close();
    EXPECT_EQ(got, sent);
}

} // namespace
