// The port's own receive thread on every platform, over a device whose
// bytes a test feeds from another thread: chunks of at most 80 bytes, each
// read only after the previous one was consumed, and no wake-up of the
// thread lost in a long run of hand-overs.

#include "serial/SerialPort.h"
#include "support/PostedQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// A device with a receive thread of its own whose incoming bytes the test
// supplies; its waits are woken by new bytes and by CancelWait.
class CFedDevice final : public CSerialDevice {
public:
    void Feed(const std::vector<uint8_t>& bytes)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_in.insert(m_in.end(), bytes.begin(), bytes.end());
        }
        m_changed.notify_all();
    }

    SerialStatus Open(const CLineSettings&) override { return SerialStatus::Ok; }
    void Close() override {}
    SerialStatus Read(uint8_t* buffer, size_t max, size_t& count) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        count = 0;
        while (count < max && !m_in.empty()) {
            buffer[count++] = m_in.front();
            m_in.pop_front();
        }
        return SerialStatus::Ok;
    }
    SerialStatus Write(const uint8_t*, size_t count, size_t& written) override
    {
        written = count;
        return SerialStatus::Ok;
    }
    SerialStatus SetDtr(bool) override { return SerialStatus::Ok; }
    SerialStatus GetModemLines(CModemLines& out) override
    {
        out.cts = out.cd = true;
        return SerialStatus::Ok;
    }
    unsigned WaitForEvent(int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto ready = [this] { return !m_in.empty() || m_cancelled; };
        if (timeoutMs < 0)
            m_changed.wait(lock, ready);
        else
            m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        const bool cancelled = m_cancelled;
        m_cancelled = false;
        return !cancelled && !m_in.empty() ? kLineEventData : kLineEventNone;
    }
    void CancelWait() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cancelled = true;
        }
        m_changed.notify_all();
    }
    bool WantsReceiveThread() const override { return true; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<uint8_t> m_in;
    bool m_cancelled = false;
};

class ReceiveThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_port.SetDeviceFactory([this](uint8_t) {
            auto device = std::make_unique<CFedDevice>();
            m_device = device.get();
            return device;
        });
        m_port.SetNotify([this](uint32_t message, size_t count) { m_posted.Post(message, count); });
        ASSERT_TRUE(m_port.Open(1, 4800, 8, 0, 0, 0));
    }
    void TearDown() override { m_port.Close(); }

    // The next chunk, consumed as the user-interface thread does; empty
    // when none came within the time limit.
    std::vector<uint8_t> TakeChunk(int timeoutMs = 5000)
    {
        std::optional<CPostedQueue::Posted> p = m_posted.Take(timeoutMs);
        if (!p || p->message != WM_SERIAL_DATA)
            return {};
        EXPECT_TRUE(m_port.IsRxBusy());
        std::vector<uint8_t> chunk(m_port.GetRxBuffer(), m_port.GetRxBuffer() + p->count);
        m_port.ClearRxBusy();
        return chunk;
    }

    CSerialPort m_port;
    CFedDevice* m_device = nullptr;
    CPostedQueue m_posted;
};

std::vector<uint8_t> Numbered(size_t n, size_t from = 0)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((from + i) * 7);
    return bytes;
}

} // namespace

TEST_F(ReceiveThread, ABurstComesInChunksOfEightyEachAfterThePreviousWasConsumed)
{
    m_device->Feed(Numbered(200));
    std::optional<CPostedQueue::Posted> first = m_posted.Take(5000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count, 80u);
    // Nothing more is read while the chunk is in transit.
    EXPECT_FALSE(m_posted.Take(100));
    std::vector<uint8_t> got(m_port.GetRxBuffer(), m_port.GetRxBuffer() + first->count);
    m_port.ClearRxBusy();
    std::vector<uint8_t> second = TakeChunk();
    std::vector<uint8_t> third = TakeChunk();
    EXPECT_EQ(second.size(), 80u);
    EXPECT_EQ(third.size(), 40u);
    got.insert(got.end(), second.begin(), second.end());
    got.insert(got.end(), third.begin(), third.end());
    EXPECT_EQ(got, Numbered(200));
}

TEST_F(ReceiveThread, ThousandsOfHandOversLoseNoWakeUpAndNoByte)
{
    // Small pieces fed while chunks are being consumed: every clear of the
    // busy flag must wake the thread, or the run stalls.
    const size_t kPieces = 20000, kPiece = 37;
    std::vector<uint8_t> got;
    size_t fed = 0;
    for (size_t i = 0; i < kPieces; ++i) {
        m_device->Feed(Numbered(kPiece, fed));
        fed += kPiece;
        while (m_posted.Size() > 0) {
            std::vector<uint8_t> chunk = TakeChunk();
            got.insert(got.end(), chunk.begin(), chunk.end());
        }
    }
    while (got.size() < fed) {
        std::vector<uint8_t> chunk = TakeChunk();
        ASSERT_FALSE(chunk.empty()) << "stalled after " << got.size() << " of " << fed << " bytes";
        got.insert(got.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(got, Numbered(fed));
}

TEST_F(ReceiveThread, CloseEndsAThreadThatWaitsForTheLineOrForTheBuffer)
{
    m_device->Feed(Numbered(100));
    ASSERT_TRUE(m_posted.Take(5000)); // the first chunk stays unconsumed
    m_port.Close();                   // returns: the thread has ended
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_FALSE(m_port.IsRxBusy());
    ASSERT_TRUE(m_port.Open(1, 4800, 8, 0, 0, 0));
    m_port.Close(); // a thread waiting for the line ends too
    EXPECT_FALSE(m_port.IsOpen());
}
