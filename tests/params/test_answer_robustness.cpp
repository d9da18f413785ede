// Whatever the SC sends, reading it stays inside the answer text. Every
// input is copied into a block of exactly its size (see ExactText), so the
// sanitizer build reports any read past the end.

#include "ExactText.h"
#include "params/AnalogPortSet.h"
#include "params/DaySet.h"
#include "params/DetectionSettings.h"
#include "params/MonitorConditions.h"
#include "params/ScParamCache.h"
#include "params/SerialSetting.h"
#include "params/TimeWindow.h"
#include "params/TimeZone.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The answers of a full connection, parameter read and monitor read.
const char* const kValidAnswers[] = {
    "ROM Ver. : X2C1\r\nUSER APPL: V1.0\r\nGPS Ver. : 3.1\r\n",
    "QZS43=4,2,1,8/5,0,2,7\r\n",
    "QZS43=3,2,1,8,1\r\n",
    "QZS01=130\r\nQZS02=0\r\nQZS03=1\r\nQZS04=1\r\nQZS05=1\r\nQZS06=1\r\nQZS07=0,5\r\nQZS08=2\r\n",
    "QZS23=+35.5000,-139.2500\r\n",
    "QZS21=0\r\nQZS24=1\r\nQZS18=1\r\nQZS37=1\r\nQZS39=600\r\n",
    "QZS63=1,+9,0,8,0,17,30\r\n",
    "QZS71=AB12\r",
    "QZS85=1,2,3,4,5,6,7,8,9,10,11,12\r\n",
    "QZB01=1,+9,0,8,30,0,1,1,3\r\n",
    "QZB02=+9,0,6,0,60,0,2,1,2,3,4,5,6,7,8\r\n",
    "QZA05=0,1,1,2,8\r\n",
    "QZB05=1,3,2,1\r\n",
    "QZM01=HELLO WORLD\r",
    "QZS55=1,2,7\r\n",
    "QZS56=2.5,1\r\n",
    "QZS57=-35.5000,+139.2500,2.5,1\r\n",
    "QZS58=60,2\r\n",
    "QZS86=1000001\r\n",
    "QZB00=0\r\nQZA00=0\r\n",
};

using namespace std::string_view_literals;

// The mix favours broken structure: the comma is listed three times, so it is drawn three times as
// often as any other piece. The numbers include ones that overflow, such as 4294967296, one more
// than 32 bits hold, and 1e999, beyond a double. The zero byte needs its sv suffix; as a plain
// literal it would become an empty view.
const std::string_view kPieces[] = {
    "QZ", "QZS", "QZB", "QZA", "QZM", "S43", "S07", "S23", "S57", "S63", "S71", "S85", "B01", "B02",
    "A05", "B05", "B00", "A00", "M01", "=", ",", ",", ",", "/", "+", "-", "0", "1", "2", "5", "9",
    "15", "30", "47", "99999999999999999999", "-2147483649", "4294967296", "1e999", ".5", "inf",
    "\r", "\n", "\r\n", " ", "\0"sv, "ROM Ver. : ", "X2C1", "USER APPL:",
    "USER APPL: NONE", "GPS Ver. :", "x",
};

// Keeps the low eight bits of each draw, so zero bytes and values above 0x7F occur too. With n = 0
// the result is empty.
std::string RandomBytes(std::mt19937& rng, size_t n)
{
    std::string s(n, '\0');
    for (char& ch : s)
        ch = static_cast<char>(rng() & 0xFF);
    return s;
}

// Joined pieces can form whole items by chance, as "QZ", "S43", "=" and "1" give QZS43=1, so the
// readers get past the item names and into the values.
std::string RandomPieces(std::mt19937& rng, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += kPieces[rng() % std::size(kPieces)];
    return s;
}

// Starts the reader at up to eight places in the text, the first at 0. A text of 7 bytes has step
// 1 and is tried at each position, its end included; one of 64 bytes has step 9 and is tried at 0,
// 9 and so on to 63. Whether the value parses does not matter, only that the cursor stays within
// the text.
template <class T>
void ReadValue(std::string_view text)
{
    for (size_t start = 0; start <= text.size(); start += 1 + text.size() / 8) {
        T value;
        CTextCursor c(text, start);
        value.FromText(c);
        EXPECT_LE(c.Pos(), text.size());
    }
}

// Every reader over one text; the cache's texts never grow past the answer.
void Exercise(std::string_view raw)
{
    // One cache takes all three calls, so the later ones also run on whatever state the earlier
    // ones left.
    ExactText text(raw);
    CScParamCache cache;
    cache.HandleAnswer(text);
    cache.ParseAnswer(text);
    cache.ParseVersionBanner(text);
    EXPECT_LE(cache.m_fixedMessage.size(), raw.size());
    // The floor of 4 leaves room for an id that is longer than a very short answer: an empty text
    // allows 4 characters, one of 20 bytes allows 20.
    EXPECT_LE(cache.m_setupId.size(), std::max<size_t>(raw.size(), 4));
    EXPECT_LE(cache.m_timeWindow.m_zone, 47);
    for (const CApptTimeCond& a : cache.m_apptTimes)
        EXPECT_LE(a.m_zone, 47);
    EXPECT_LE(cache.m_interval.m_zone, 47);

    ReadValue<CTxDataSet>(text);
    ReadValue<CApptTimeCond>(text);
    ReadValue<CIntervalCond>(text);
    ReadValue<CIoTriggerCond>(text);
    ReadValue<CAreaSetting>(text);
    ReadValue<CDistanceSetting>(text);
    ReadValue<CSpeedSetting>(text);
    ReadValue<CAnalogPortSet>(text);
    ReadValue<CDaySet>(text);
    ReadValue<CSerialSetting>(text);
    ReadValue<CTimeWindow>(text);
    CTextCursor c(text);
    uint8_t zone = 0;
    ParseTimeZone(c, zone);
    double real = 0;
    ParseSignedReal(c, real);
}

TEST(AnswerRobustness, EveryPrefixOfEveryValidAnswer)
{
    for (const char* answer : kValidAnswers) {
        std::string_view full(answer);
        for (size_t n = 0; n <= full.size(); ++n)
            Exercise(full.substr(0, n));
        // And every suffix, as if the start had been lost.
        for (size_t n = 0; n <= full.size(); ++n)
            Exercise(full.substr(n));
    }
}

TEST(AnswerRobustness, AllValidAnswersInOnePacketAndTheirPrefixes)
{
    std::string all;
    // A single cut through the joined text leaves whole items in front of the broken one, which
    // the prefixes of single answers seldom do.
    for (size_t i = 1; i < std::size(kValidAnswers); ++i)  // the banner would hide the rest
        all += kValidAnswers[i];
    for (size_t n = 0; n <= all.size(); n += 3)
        Exercise(std::string_view(all).substr(0, n));
}

TEST(AnswerRobustness, RandomBytesAndRandomItemSoup)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 3000; ++round) {
        Exercise(RandomBytes(rng, rng() % 64));
        Exercise(RandomPieces(rng, rng() % 40));
    }
}

TEST(AnswerRobustness, AnswersWithTheirSeparatorsRemoved)
{
    for (const char* answer : kValidAnswers) {
        // Dropping one separator at a time makes neighbouring fields run together: without its
        // comma, QZS07=0,5 becomes QZS07=05.
        for (char drop : {'=', ',', '/', '\r', '\n', '+', '-'}) {
            std::string s;
            for (const char* p = answer; *p; ++p)
                if (*p != drop)
                    s += *p;
            Exercise(s);
        }
    }
}

TEST(AnswerRobustness, TheLongestPacketOfRepeatedItemsIsReadInFull)
{
    // A packet can carry at most 65,528 bytes of text.
    for (const char* item : {"QZS55=1", "QZS71=", "QZB02=+1,0,", "QZB05=1,1", "QZS23=1", "QZ", "1,"}) {
        std::string s;
        // Adds an item only while a whole one still fits. QZS55=1 has 7 bytes, so 9361 copies make
        // 65,527 bytes.
        while (s.size() + std::char_traits<char>::length(item) <= 65528)
            s += item;
        Exercise(s);
    }
    std::string many;
    // The numbers count up, and the last item written is QZS39=5509. A parse that stopped at item
    // 4000 or earlier would leave a smaller value in the cache and fail the check below.
    for (int i = 0; many.size() < 65000; ++i)
        many += "QZS39=" + std::to_string(i) + "\r\n";
    CScParamCache cache;
    cache.ParseAnswer(ExactText(many));
    EXPECT_GT(cache.m_powerDownMinutes, 4000);
}

} // namespace
