// The frame assembler: start bytes, split frames, resynchronisation.

#include "serial/FrameAssembler.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Copies out each frame as soon as PutRxByte reports it complete, before the next byte goes in.
// Nothing is reset here, so a frame half received in one call goes on in the next, which the split
// test relies on.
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
    // The length 0x07 0x00 has its low byte first and counts the whole frame, from the start byte
    // 0x05 to the closing 0x32.
    auto frames = Feed(*fa, {0x00, 0x85, 0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<uint8_t>{0x05, 0x01, 0x07, 0x00, 0x00, 0xC1, 0x32}));
}

TEST(FrameAssembler, EachSenderHasItsOwnStartBytes)
{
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
            // No byte of the body is a start byte for either sender, so the wrong prefix must
            // leave nothing pending: the same assembler then has to take the right frame whole.
            EXPECT_TRUE(Feed(*fa, bytes).empty()) << int(c.theirs[i]);
            std::vector<uint8_t> frame = {c.ours[i]};
            frame.insert(frame.end(), body.begin(), body.end());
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
    // This cut falls between the two length bytes, so the low one has to be kept until the high
    // one arrives.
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
    // Announces 3 bytes, below the least length of 5. Neither 0x11 nor 0x22 is a start byte, so
    // the search next stops at the 0x06 of the good frame.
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
    // 65535 is the most a 16-bit length can announce, so this frame needs the largest buffer.
    std::vector<uint8_t> big(65535, 0x5A);
    big[0] = 0x05;
    big[2] = 0xFF;
    big[3] = 0xFF;
    auto frames = Feed(*fa, big);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 65535u);

    std::mt19937 rng(7);
    std::vector<uint8_t> noise(1 << 20);
    // At least one byte in eight or so becomes 0x05, so false starts with random lengths come
    // often.
    for (auto& b : noise)
        b = static_cast<uint8_t>(rng() % 8 == 0 ? 0x05 : rng());
    for (const auto& f : Feed(*fa, noise)) {
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ(f.size(), static_cast<size_t>(f[2] | (f[3] << 8)));
    }
}

} // namespace
