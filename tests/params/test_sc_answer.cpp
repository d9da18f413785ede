// The version banner test and what an answer packet makes the document do.

#include "ExactText.h"
#include "packets/Pkt.h"
#include "params/ScParamCache.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads each banner into a fresh cache, because a flag once set stays set and would leak into the
// next row. The return value says whether the ROM label was found; the three flags are judged on
// the text after it, so a row can be a banner with all of them false.
TEST(VersionBanner, FlagsFollowTheBannerFromTheRomVersionOn)
{
    struct Case {
        const char* text;
        bool banner, rom, userApp, gps;
    };
    // The label must match exactly, in case and with the blank after its colon, so "ROM Ver.
    // :X2C1" is no banner. The first "USER APPL:" decides: once it says NONE, a later "USER APPL:
    // V2" changes nothing. A label with no value behind it still counts as present.
    const Case cases[] = {
        {"ROM Ver. : X2C1\r\nUSER APPL: V1.0\r\nGPS Ver. : 3.1\r\n", true, true, true, true},
        {"ROM Ver. : X2C2\r\nUSER APPL: NONE\r\n", true, false, false, false},
        {"ROM Ver. : X2C1", true, true, false, false},
        {"ROM Ver. : X2C", true, false, false, false},
        {"ROM Ver. : Y3A0 GPS Ver. :", true, false, false, true},
        {"ROM Ver. : Y3A0 USER APPL:", true, false, true, false},
        {"ROM Ver. : Y3A0 USER APPL: NONE USER APPL: V2", true, false, false, false},
        // Only what follows the ROM version counts.
        {"GPS Ver. : 1 USER APPL: V1 ROM Ver. : A1", true, false, false, false},
        {"ROM Ver. :X2C1", false, false, false, false},
        {"rom ver. : X2C1", false, false, false, false},
        {"QZS43=4,2,1,8", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& k : cases) {
        CScParamCache c;
        EXPECT_EQ(c.ParseVersionBanner(ExactText(k.text)), k.banner) << k.text;
        EXPECT_EQ(c.m_romX2C1, k.rom) << k.text;
        EXPECT_EQ(c.m_userAppPresent, k.userApp) << k.text;
        EXPECT_EQ(c.m_gpsPresent, k.gps) << k.text;
    }
}

TEST(VersionBanner, FlagsOnlyEverGoFromFalseToTrue)
{
    CScParamCache c;
    c.ParseVersionBanner("ROM Ver. : X2C1 USER APPL: A GPS Ver. : 1");
    // On a fresh cache this banner would leave all three flags false; here it must not take back
    // what the first one set.
    EXPECT_TRUE(c.ParseVersionBanner("ROM Ver. : Z9 USER APPL: NONE"));
    EXPECT_TRUE(c.m_romX2C1 && c.m_userAppPresent && c.m_gpsPresent);
}

TEST(HandleAnswer, ABannerIsNeverParsedForItemsAndWarnsForX2C1)
{
    CScParamCache c;
    // Settings stand on both sides of the banner and neither is read: m_powerDown keeps its
    // initial 1 in spite of QZS37=0, and the two-part QZS43 does not set m_dualPort.
    ScAnswerActions a = c.HandleAnswer(ExactText("QZS37=0\r\nROM Ver. : X2C1\r\nQZS43=4,2,1,8/4,2,1,8\r\n"));
    EXPECT_TRUE(a.isBanner);
    EXPECT_TRUE(a.showVersionWarning);
    EXPECT_FALSE(a.enableSequencing);
    EXPECT_EQ(c.m_powerDown, 1);
    EXPECT_FALSE(c.m_dualPort);

    CScParamCache d;
    // The warning hangs on the X2C1 version, not on the banner as such.
    a = d.HandleAnswer("ROM Ver. : X3A0\r\n");
    EXPECT_TRUE(a.isBanner);
    EXPECT_FALSE(a.showVersionWarning);
}

TEST(HandleAnswer, ADualPortAnswerAsksForNumberedModeAndSoDoesEveryLaterAnswer)
{
    CScParamCache c;
    ScAnswerActions a = c.HandleAnswer("QZS43=4,2,1,8\r\n");
    EXPECT_FALSE(a.isBanner || a.showVersionWarning || a.enableSequencing);
    // The second group after the slash is what marks a dual port; the same setting with one group,
    // just above, asked for nothing.
    a = c.HandleAnswer(ExactText("QZS43=4,2,1,8/4,2,1,8\r\n"));
    EXPECT_FALSE(a.isBanner);
    EXPECT_TRUE(a.enableSequencing);
    EXPECT_TRUE(c.m_dualPort);
    // The link ignores repeated requests; the cache keeps making them.
    a = c.HandleAnswer("QZS37=0\r\n");
    // QZS37=0 says nothing about ports, so this request comes from the m_dualPort the cache kept
    // from the answer before.
    EXPECT_TRUE(a.enableSequencing);
    EXPECT_EQ(c.m_powerDown, 0);
}

TEST(HandleAnswer, TheTextEndsAtTheFirstNul)
{
    CScParamCache c;
    // The length is given because a plain literal would end at the NUL: 7 characters, the NUL and
    // 15 more make 23.
    ScAnswerActions a = c.HandleAnswer(std::string_view("QZS37=0\0ROM Ver. : X2C1", 23));
    EXPECT_FALSE(a.isBanner);
    EXPECT_EQ(c.m_powerDown, 0);
    EXPECT_FALSE(c.m_romX2C1);
}

// An answer from the SC carrying payload, as a plain packet.
std::unique_ptr<CPkt> Packet(std::string_view payload)
{
    const Bytes b = FunctionAnswerFrame(0, payload);
    return std::make_unique<CPkt>(static_cast<uint32_t>(b.size()), b.data());
}

TEST(ScAnswerText, IsThePayloadUpToTheChecksumOrTheFirstNul)
{
    EXPECT_EQ(ScAnswerText(*Packet("QZS37=1\r\n")), "QZS37=1\r\n");
    EXPECT_EQ(ScAnswerText(*Packet(std::string_view("QZS37=1\0QZS39=5", 15))), "QZS37=1");
    EXPECT_EQ(ScAnswerText(*Packet("")), "");
    // Lengths 0 to 6 are below the 7 bytes that a packet needs besides its text. The 'Q' filling
    // would show up as text if any of it were returned.
    for (uint32_t n = 0; n < 7; ++n) {
        std::vector<uint8_t> b(n, 'Q');
        CPkt shortPkt(n, b.data());
        EXPECT_EQ(ScAnswerText(shortPkt), "") << n;
    }
    // The two checksum bytes never reach the parser.
    auto p = Packet("QZS01=1");
    std::string_view text = ScAnswerText(*p);
    // Of the 7 bytes that are not text, two are the checksum. The payload has no line end, so a
    // checksum byte taken along would show in the size.
    EXPECT_EQ(text.size(), p->GetLength() - 7u);
}

} // namespace
