// The frame assembler: start bytes, split frames, resynchronisation.

#include "serial/FrameAssembler.h"

#include "packets/Pkt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Takes every frame the assembler completes without testing its checksum, so the tests using it
// may end their frames in arbitrary bytes. Each frame is copied out at once, before the next byte
// goes in.
std::vector<std::vector<uint8_t>> Feed(CFrameAssembler& fa, const std::vector<uint8_t>& bytes)
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t b : bytes)
        if (fa.PutRxByte(b))
            frames.emplace_back(fa.GetFrame(), fa.GetFrame() + fa.GetFrameLength());
    return frames;
}

TEST(FrameAssembler, SkipsBytesBeforeAStartByteAndDtePrefixes)
{
    auto fa = std::make_unique<CFrameAssembler>();
    // 0x00 and 0x85 are passed over and 0x05 starts the frame. Its length, 0x07 0x00 with the low
    // byte first, counts the whole frame from start byte to checksum.
    auto frames = Feed(*fa, {0x00, 0x85, 0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<uint8_t>{0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}));
}

TEST(FrameAssembler, EachSenderHasItsOwnStartBytes)
{
    // Contains none of the four start bytes, so after a foreign start byte nothing in the rest can
    // be taken for the beginning of a frame.
    const std::vector<uint8_t> body = {0x01, 0x07, 0x00, 0x00, 0xC1, 0x32};
    struct Case {
        FrameSender sender;
        uint8_t ours[2];
        uint8_t theirs[2];
    };
    for (const Case& c : {Case{FrameSender::Sc, {0x05, 0x06}, {0x85, 0x86}},
                          Case{FrameSender::Dte, {0x85, 0x86}, {0x05, 0x06}}}) {
        for (int i = 0; i < 2; ++i) {
            auto fa = std::make_unique<CFrameAssembler>(c.sender);
            std::vector<uint8_t> bytes = {c.theirs[i]};
            bytes.insert(bytes.end(), body.begin(), body.end());
            EXPECT_TRUE(Feed(*fa, bytes).empty()) << int(c.theirs[i]);
            std::vector<uint8_t> frame = {c.ours[i]};
            frame.insert(frame.end(), body.begin(), body.end());
            // The same assembler has just seen the other sender's frame, so this also shows that
            // the skipped bytes left nothing behind.
            auto frames = Feed(*fa, frame);
            ASSERT_EQ(frames.size(), 1u) << int(c.ours[i]);
            EXPECT_EQ(frames[0], frame);
        }
    }
}

TEST(FrameAssembler, FrameSplitAcrossChunksCompletesOnItsLastByteAndTwoInARowBothComplete)
{
    auto fa = std::make_unique<CFrameAssembler>();
    std::vector<uint8_t> ack = {0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32};
    // Three bytes end between the two length bytes, so the length itself arrives in two pieces.
    EXPECT_TRUE(Feed(*fa, {ack.begin(), ack.begin() + 3}).empty());
    EXPECT_TRUE(Feed(*fa, {ack.begin() + 3, ack.end() - 1}).empty());
    EXPECT_EQ(Feed(*fa, {ack.back()}).size(), 1u);
    std::vector<uint8_t> two = ack;
    two.insert(two.end(), ack.begin(), ack.end());
    EXPECT_EQ(Feed(*fa, two).size(), 2u);
}

TEST(FrameAssembler, LengthBelowFiveIsDroppedAndTheNextFrameIsFound)
{
    auto fa = std::make_unique<CFrameAssembler>();
    // A length of 3 could not even cover the header. The bytes behind it hold no start byte, so
    // the search runs on to the 0x06 of the next frame.
    std::vector<uint8_t> bytes = {0x05, 0x01, 0x03, 0x00, 0x11, 0x22};
    std::vector<uint8_t> ack = {0x06, 0x01, 0x07, 0x00, 0x00, 0xAA, 0xBB};
    bytes.insert(bytes.end(), ack.begin(), ack.end());
    auto frames = Feed(*fa, bytes);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], ack);
}

TEST(FrameAssembler, LongestFrameFitsAndRandomStreamsStayInBounds)
{
    auto fa = std::make_unique<CFrameAssembler>();
    // 65535 is the largest value two length bytes can give, 0xFF 0xFF.
    std::vector<uint8_t> big(65535, 0x5A);
    big[0] = 0x05;
    big[2] = 0xFF;
    big[3] = 0xFF;
    auto frames = Feed(*fa, big);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 65535u);

    std::mt19937 rng(7);
    std::vector<uint8_t> noise(1 << 20);
    // At least one byte in eight is a start byte, so frames with random lengths begin all through
    // the noise. The fixed seed keeps the stream the same on every run.
    for (auto& b : noise)
        b = static_cast<uint8_t>(rng() % 8 == 0 ? 0x05 : rng());
    for (const auto& f : Feed(*fa, noise)) {
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ(f.size(), static_cast<size_t>(f[2] | (f[3] << 8)));
    }
}

// Every frame the stream holds, as the link finds them: a frame whose
// checksum fails is rejected and the bytes after its start looked at again.
// Fed byte by byte, or in chunks of the sizes given (taken in turn).
std::vector<std::vector<uint8_t>> FramesOf(const std::vector<uint8_t>& bytes, const std::vector<size_t>& chunks)
{
    auto fa = std::make_unique<CFrameAssembler>();
    std::vector<std::vector<uint8_t>> frames;
    // Entered with a complete frame in the assembler. A rejected frame is recorded too, and going
    // over its bytes again may complete another, which is treated the same way until no more come
    // out.
    const auto completed = [&] {
        do {
            const uint8_t* f = fa->GetFrame();
            const int length = fa->GetFrameLength();
            frames.emplace_back(f, f + length);
            uint8_t a = 0, b = 0;
            ComputeChecksum(f, static_cast<size_t>(length) - 2, a, b);
            if (a != f[length - 2] || b != f[length - 1])
                fa->RejectFrame();
        } while (fa->FeedAgain());
    };
    // Handles bytes that wait to be gone over again although no frame was completed. It must run
    // before new input is given, or the bytes would be taken out of stream order.
    const auto fedAgain = [&] {
        while (fa->FeedAgain())
            completed();
    };
    if (chunks.empty()) {
        for (uint8_t b : bytes) {
            if (fa->PutRxByte(b))
                completed();
            else if (fa->HasBytesToFeedAgain())
                fedAgain();
        }
        return frames;
    }
    size_t at = 0;
    for (size_t c = 0; at < bytes.size(); ++c) {
        const size_t end = std::min(bytes.size(), at + chunks[c % chunks.size()]);
        while (at < end) {
            size_t used = 0;
            // The call may stop before the end of the chunk, for instance at a completed frame. It
            // reports in used how far it got, and the loop offers the remainder again.
            const bool done = fa->PutRxBytes(bytes.data() + at, end - at, used);
            // With nothing used, the position would not move and the loop would never end.
            EXPECT_GT(used, 0u);
            at += used;
            if (done)
                completed();
            else if (fa->HasBytesToFeedAgain())
                fedAgain();
        }
    }
    return frames;
}

TEST(FrameAssembler, BytesFedInChunksGiveTheFramesFedByteByByteGives)
{
    // Intact and damaged frames, short lengths, stray start bytes and noise.
    std::mt19937 rng(11);
    std::vector<uint8_t> stream;
    for (int i = 0; i < 4000; ++i) {
        // Kind 0 is up to five loose bytes, kind 1 a frame with a length of 0 to 6, kinds 2 and 3
        // are intact frames and kind 4 keeps random bytes where its checksum belongs.
        const unsigned kind = rng() % 5;
        if (kind == 0) {
            for (unsigned n = rng() % 6; n > 0; --n)
                stream.push_back(static_cast<uint8_t>(rng() % 3 == 0 ? 0x05 : rng()));
            continue;
        }
        const size_t length = kind == 1 ? rng() % 7 : 7 + rng() % 60;
        // At least four bytes, so the header writes below stay in range even for length 0. The
        // high length byte stays zero, as the longest frame is 66 bytes.
        std::vector<uint8_t> f(std::max<size_t>(length, 4), 0);
        f[0] = rng() % 2 ? 0x05 : 0x06;
        f[1] = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 0x0B);
        f[2] = static_cast<uint8_t>(length);
        // Start bytes strewn through the contents give false beginnings when a rejected frame is
        // searched again.
        for (size_t k = 4; k < f.size(); ++k)
            f[k] = static_cast<uint8_t>(rng() % 10 == 0 ? 0x05 : rng());
        if (length >= 7 && kind != 4)
            ComputeChecksum(f.data(), length - 2, f[length - 2], f[length - 1]);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    const auto byByte = FramesOf(stream, {});
    // Guards the comparison below, which two empty results would also pass.
    ASSERT_GT(byByte.size(), 1000u);
    // One fixed size, single bytes through the chunk call, and a mix whose cuts drift against the
    // frame boundaries.
    for (const std::vector<size_t>& chunks :
         {std::vector<size_t>{80}, std::vector<size_t>{1}, std::vector<size_t>{3, 80, 17, 1, 250}}) {
        EXPECT_EQ(FramesOf(stream, chunks), byByte) << chunks.size();
    }
}

} // namespace
