// Random and adversarial byte streams through the receiving side: whatever
// the SC or a bad line delivers, the document neither crashes nor hangs nor
// reads or writes outside its buffers, keeps its record lists parallel, and
// still takes the next good frame.

#include "support/DocTestAccess.h"
#include "support/LinkFixture.h"

#include "packets/PacketTypeTable.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class ReceiveProperty : public LinkFixture {
protected:
    std::mt19937 rng{12345};

    uint32_t Uniform(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); }
    uint8_t AnyByte() { return static_cast<uint8_t>(Uniform(0, 255)); }

    Bytes Garbage(size_t n)
    {
        Bytes b(n);
        for (uint8_t& x : b)
            x = AnyByte();
        return b;
    }

    // One piece of a hostile stream.
    Bytes Piece()
    {
        const uint8_t start = Uniform(0, 1) ? 0x05 : 0x06;
        switch (Uniform(0, 7)) {
        case 0:
            return Garbage(Uniform(0, 120));
        case 1: { // an intact frame of a known type, any payload
            const uint8_t type = PacketTypeTable[Uniform(0, kPacketTypeCount - 1)].code;
            return MakeFrame(start, type, AnyByte(), Garbage(Uniform(0, 90)));
        }
        case 2: // an intact frame of any type
            return MakeFrame(start, AnyByte(), AnyByte(), Garbage(Uniform(0, 40)));
        case 3: { // a frame cut short
            Bytes f = MakeFrame(start, 0x0D, AnyByte(), Garbage(6));
            f.resize(Uniform(1, static_cast<uint32_t>(f.size() - 1)));
            return f;
        }
        case 4: // a length field below 5
            return Bytes{start, AnyByte(), static_cast<uint8_t>(Uniform(0, 4)), 0x00, AnyByte(), AnyByte()};
        case 5: // lengths 5 and 6: complete, but shorter than the envelope
            return Bytes{start, 0x01, static_cast<uint8_t>(Uniform(5, 6)), 0x00, 0x00, 0x00};
        case 6: // damaged checksum
            return WithBadChecksum(MakeFrame(start, 0x0D, AnyByte(), Garbage(6)));
        default: // an acknowledgment with any code
            return AckFrame(AnyByte(), start);
        }
    }

    // Writes the stream to the line in pieces of random size, handling what
    // arrives after each; the port reads it in chunks of at most 80.
    void Deliver(const Bytes& stream)
    {
        size_t offset = 0;
        while (offset < stream.size()) {
            const size_t n = std::min<size_t>(Uniform(1, 200), stream.size() - offset);
            Far().Send(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(offset),
                             stream.begin() + static_cast<std::ptrdiff_t>(offset + n)));
            h.Pump();
            offset += n;
        }
    }

    void ExpectSound()
    {
        EXPECT_FALSE(Doc().GetPort().IsRxBusy());
        EXPECT_EQ(Doc().GetLogs().RcvRecords().size(), Doc().GetLogs().Count(kReceiveLog));
        // The receiver takes the next good frame once it is resynchronised.
        Doc().ResetReceiver();
        const size_t before = Doc().GetLogs().Count(kReceiveLog);
        // A new packet: attempt 0, or the sequence number after the last.
        const bool numbered = Doc().GetLinkState().IsSequenced();
        const auto seq = static_cast<uint8_t>(numbered ? Doc().GetLinkState().GetLastRxSeq() + 1 : 0);
        Far().Send(UserCommandFrame(seq, 0xEE, numbered ? 0x06 : 0x05));
        h.Pump();
        EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), before + 1);
    }
};

TEST_F(ReceiveProperty, RandomStreamsOfGoodBadAndPartialFrames)
{
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Keep the link busy too: packets of ours in flight meet the SC's
        // acknowledgments of every code.
        if (Doc().GetSendQueue().size() < 3)
            Queue(static_cast<uint8_t>(round));
        Doc().SendNextPacket(false);
        Bytes stream;
        for (int i = 0, n = static_cast<int>(Uniform(1, 40)); i < n; ++i) {
            Bytes p = Piece();
            stream.insert(stream.end(), p.begin(), p.end());
        }
        Deliver(stream);
        h.RunFor(Uniform(0, 6000));
        ExpectSound();
    }
}

TEST_F(ReceiveProperty, LongestFrameCompletesInPlaceAndTheNextFrameFollows)
{
    // A 65,535-byte OB GGram (or_ind 0), then one more frame: both
    // complete, however the bytes are split.
    Bytes data(65535 - 7, 0x41);
    data[2] = 0;
    Bytes big = MakeFrame(0x05, 0x0E, 0, data);
    ASSERT_EQ(big.size(), 65535u);
    Bytes next = UserCommandFrame(0, 1);
    big.insert(big.end(), next.begin(), next.end());
    Deliver(big);
    const PacketList& log = Doc().GetLogs().List(kReceiveLog);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]->GetLength(), 65535u);
    EXPECT_EQ(log[1]->GetType(), 0x0D);
}

TEST_F(ReceiveProperty, AnImpossibleLengthIsDroppedAndTheReceiverResynchronises)
{
    Bytes stream = {0x05, 0x0D, 0x03, 0x00, 0x11, 0x22, 0x33};
    const Bytes good = UserCommandFrame(0, 9);
    stream.insert(stream.end(), good.begin(), good.end());
    Deliver(stream);
    EXPECT_EQ(Doc().GetLogs().Count(kReceiveLog), 1u);
}

TEST_F(ReceiveProperty, ACountBeyondTheReceiveBufferReadsOnlyTheBuffer)
{
    Far().Send(Bytes(80, 0x00));
    ASSERT_EQ(Doc().GetPort().ReceiveStep(), 80u);
    Doc().OnDataReceived(100000);
    EXPECT_FALSE(Doc().GetPort().IsRxBusy());
    EXPECT_FALSE(CDocTestAccess::Assembler(Doc()).InFrame());
}

} // namespace
