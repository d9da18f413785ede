// The simulated SC's parameters: the exact answer texts, settings read back
// in canonical form, refusals, the version banner, and the round trip
// through (Q)Function Command packets.

#include "tools/ScSimHarness.h"

#include <gtest/gtest.h>

namespace {

// Hands back the answer text alone and drops Query's result, so a failed query shows up as the
// text "ERROR\r\n" rather than as a missing value.
std::string QueryOf(const CScParamStore& store, const std::string& name)
{
    std::string answer;
    store.Query(name, answer);
    return answer;
}

TEST(ScSimParams, EveryParameterTheDteQueriesIsKnown)
{
    const char* const names[] = {
        "S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08",                               // defaults
        "S43", "S53", "S45", "S46", "S47", "S48", "S37", "S39", "S40", "S63", "S18", "S24",  // parameters
        "S21", "S23", "S52", "S66", "S67", "S70", "S68", "S69", "S14", "S71", "S72", "S84", "S85", "S50",
        "B05", "A05", "B01", "B02", "M01", "S25", "S55", "S56", "S60", "S74", "S75", "S76",  // monitor
        "S57", "S58", "S79", "S64", "S86",
    };
    CScParamStore store;
    for (const char* name : names) {
        std::string answer;
        EXPECT_TRUE(store.Query(name, answer)) << name;
        // Only the start is compared: "QZ" and the three-character name make five characters, so
        // the value itself may be anything. Names of another length would need a different count.
        EXPECT_EQ(answer.compare(0, 5, std::string("QZ") + name), 0) << answer;
    }
}

TEST(ScSimParams, QueriesAreAnsweredInTheFormsTheDteReads)
{
    // Nothing is set beforehand, so these are the built-in values. A list parameter answers with
    // one line per entry, six for B01 and two for A05, and a name asked in lower case (b05) is
    // answered in upper case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"S01", "QZS01=130\r\n"},
        {"S07", "QZS07=0,5\r\n"},
        {"S23", "QZS23=+35.6812,+139.7671\r\n"},
        {"S43", "QZS43=4,2,1,8\r\n"},
        {"S57", "QZS57=+35.6812,+139.7671,1.0,0\r\n"},
        {"S63", "QZS63=0,+9,0,8,0,17,0\r\n"},
        {"S85", "QZS85=0,0,0,0,0,0,0,0,0,0,0,0\r\n"},
        {"S86", "QZS86=1111111\r\n"},
        // A text value ends in exactly one character, which the DTE drops.
        {"S71", "QZS71=SC01\r"},
        {"M01", "QZM01=\r"},
        {"B01", "QZB01=1,+0,0,0,0,0,1,0\r\nQZB01=2,+0,0,0,0,0,1,0\r\nQZB01=3,+0,0,0,0,0,1,0\r\n"
                "QZB01=4,+0,0,0,0,0,1,0\r\nQZB01=5,+0,0,0,0,0,1,0\r\nQZB01=6,+0,0,0,0,0,1,0\r\n"},
        {"B02", "QZB02=+0,0,0,0,0,0,1,0\r\n"},
        {"A05", "QZA05=0,0,1,0\r\nQZA05=1,0,1,0\r\n"},
        {"b05", "QZB05=0,0,1,0\r\nQZB05=1,0,1,0\r\n"},
    };
    CScParamStore store;
    for (const auto& [name, answer] : cases)
        EXPECT_EQ(QueryOf(store, name), answer) << name;
    // With the argument true the store has two ports, and S43 shows both groups of settings with a
    // slash between them.
    CScParamStore dual(true);
    EXPECT_EQ(QueryOf(dual, "S43"), "QZS43=4,2,1,8/4,2,1,8\r\n");
}

TEST(ScSimParams, SettingsAreStoredInCanonicalFormAndReadBack)
{
    struct Case {
        const char* name;
        const char* value;
        const char* answer;  // the echo, and then what a query reads
    };
    // The stored form can differ from the text sent. S07 "0" becomes "0,0" while "14" stays a
    // single number, S86 "111110" is filled on the left to seven digits, and the list "3,1" of S55
    // is sorted to "1,3".
    const std::vector<Case> cases = {
        {"S37", "0", "QZS37=0\r\n"},
        {"S50", "1234", "QZS50=1234\r\n"},
        {"S07", "0,2", "QZS07=0,2\r\n"},
        {"S07", "14", "QZS07=14\r\n"},
        {"S07", "0", "QZS07=0,0\r\n"},
        // Positions come back with the explicit signs the DTE insists on.
        {"S23", "35.5000,-139.2500", "QZS23=+35.5000,-139.2500\r\n"},
        {"S57", "35.5000,139.2500,2.5,1", "QZS57=+35.5000,+139.2500,2.5,1\r\n"},
        {"S56", "3.5,2", "QZS56=3.5,2\r\n"},
        {"S63", "1,-0,30,8,0,17,30", "QZS63=1,-0,30,8,0,17,30\r\n"},
        {"S86", "111110", "QZS86=0111110\r\n"},
        {"S55", "3,1", "QZS55=1,3\r\n"},
        {"S55", "", "QZS55=\r\n"},
        {"S43", "5,0,2,7", "QZS43=5,0,2,7\r\n"},
        {"S71", "AB12", "QZS71=AB12\r"},
        {"M01", "HELLO, WORLD", "QZM01=HELLO, WORLD\r"},
        {"B02", "+9,0,6,0,60,0,2,1", "QZB02=+9,0,6,0,60,0,2,1\r\n"},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps the S07 cases apart. The value starts as "0,5", so "0"
        // coming back as "0,0" shows that the omitted second number becomes zero instead of
        // keeping the 5.
        CScParamStore store;
        std::string echo;
        EXPECT_TRUE(store.Set(c.name, c.value, echo)) << c.name << "=" << c.value;
        EXPECT_EQ(echo, c.answer);
        // The echo and a later query must agree, or the DTE would see one value when setting and
        // another when reading.
        EXPECT_EQ(QueryOf(store, c.name), c.answer);
    }
}

TEST(ScSimParams, EntrySettingsChangeOneEntryAndEchoIt)
{
    CScParamStore store;
    std::string echo;
    // The leading 3 picks the entry, and the trailing data items 3,1 come back sorted as 1,3. The
    // echo holds the changed entry only, not all six.
    ASSERT_TRUE(store.Set("B01", "3,+9,0,8,30,0,1,3,1", echo));
    EXPECT_EQ(echo, "QZB01=3,+9,0,8,30,0,1,1,3\r\n");
    // Searching for two neighbouring lines checks in one step that entry 3 changed and that entry
    // 2 before it did not.
    EXPECT_NE(QueryOf(store, "B01").find("QZB01=2,+0,0,0,0,0,1,0\r\nQZB01=3,+9,0,8,30,0,1,1,3\r\n"),
              std::string::npos);
    // Set under the name B05 and read back under A05: both names reach the same table, and entry 0
    // keeps its initial value.
    ASSERT_TRUE(store.Set("B05", "1,1,1,2,8", echo));
    EXPECT_EQ(echo, "QZB05=1,1,1,2,8\r\n");
    EXPECT_EQ(QueryOf(store, "A05"), "QZA05=0,0,1,0\r\nQZA05=1,1,1,2,8\r\n");
    // S85 counts its entries from zero, so "2,17" fills the third of twelve numbers. Unlike B01,
    // its echo is the whole list.
    ASSERT_TRUE(store.Set("S85", "2,17", echo));
    EXPECT_EQ(echo, "QZS85=0,0,17,0,0,0,0,0,0,0,0,0\r\n");

    CScParamStore dual(true);
    // The fifth number selects the port: 1 changes the second group and leaves the first at
    // 4,2,1,8. The slash form below replaces both groups at once.
    ASSERT_TRUE(dual.Set("S43", "3,2,1,8,1", echo));
    EXPECT_EQ(echo, "QZS43=4,2,1,8/3,2,1,8\r\n");
    ASSERT_TRUE(dual.Set("S43", "5,0,2,7/1,1,1,7", echo));
    EXPECT_EQ(echo, "QZS43=5,0,2,7/1,1,1,7\r\n");
}

TEST(ScSimParams, RefusedSettingsLeaveTheValueAndSayError)
{
    // Several values sit just past a limit: S85 has entries 0 to 11, so index 12 is refused, B01
    // has no entry 7, and S86 takes seven digits, not eight.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"S37", "2"},
        {"S79", "4"},
        {"S01", "abc"},
        {"S01", ""},
        {"S07", "16"},
        {"S71", "ab12"},
        {"S71", "ABCDE"},
        {"S43", "6,0,1,8"},
        {"S43", "5,0,2,7,1"},         // no second port
        {"S43", "4,2,1,8/4,2,1,8"},   // no second port
        {"S23", "91.0,0.0"},
        {"S23", "nan,0"},
        {"S86", "11111111"},
        {"S85", "12,5"},
        {"B01", "7,+9,0,8,30,0,1,1"},   // index out of range
        {"B01", "1,+5,15,8,30,0,1,1"},  // minutes of a time zone
        {"B01", "1,+9,0,8,30,0,1,9"},   // data item 9
        {"B01", "1,+9,0,8,30,0,1,0,3"}, // "0" is only ever alone
        {"M01", std::string(201, 'x')},
    };
    for (const auto& [name, value] : refused) {
        CScParamStore store;
        // Read before the attempt, because the refusal repeats this text and the value must still
        // be the same afterwards.
        const std::string before = QueryOf(store, name);
        std::string answer;
        EXPECT_FALSE(store.Set(name, value, answer)) << name << "=" << value;
        // A refusal is the error line followed by the unchanged value as a query would show it,
        // for example "ERROR\r\nQZS01=130\r\n" for S01.
        EXPECT_EQ(answer, "ERROR\r\n" + before);
        EXPECT_EQ(QueryOf(store, name), before);
    }
    CScParamStore store;
    std::string answer;
    // An unknown name has no current value to repeat, so the error line stands alone.
    EXPECT_FALSE(store.Set("S99", "1", answer));
    EXPECT_EQ(answer, "ERROR\r\n");
    EXPECT_FALSE(store.Query("S99", answer));
    EXPECT_EQ(answer, "ERROR\r\n");
}

TEST(ScSimParams, TextCommandsTravelInFunctionCommandPackets)
{
    ScSimHarness h({}, true);
    struct Step {
        const char* command;
        const char* answer;
    };
    // The steps share one simulator and their order matters: the third reads the 0 that the second
    // stored. Text without the leading "$QZ" gets the same error as an unknown parameter.
    const Step steps[] = {
        {"$QZS37\r\n", "QZS37=1\r\n"},
        {"$QZS37=0\r\n", "QZS37=0\r\n"},
        {"$QZS37\r\n", "QZS37=0\r\n"},
        {"$QZS71=AB12\r\n", "QZS71=AB12\r"},
        {"$QZS99\r\n", "ERROR\r\n"},
        {"HELLO\r\n", "ERROR\r\n"},
        {"$QZCHK\r\n", "ROM Ver. : X3B0\r\nUSER APPL: NONE\r\nGPS Ver. : 2.10\r\n"},
    };
    for (const Step& s : steps) {
        h.Send(TextCmd(s.command));
        std::vector<ScFrame> out = h.Take();
        // Two frames come back for each command, the refused ones included: the link
        // acknowledgment first, then packet 0x71 with the text.
        ASSERT_EQ(out.size(), 2u) << s.command;
        EXPECT_EQ(out[0].Type(), 0x01);
        EXPECT_EQ(out[0].Seq(), 0);
        EXPECT_EQ(out[1].Type(), 0x71);
        EXPECT_TRUE(out[1].Intact());
        EXPECT_EQ(out[1].Text(), s.answer);
    }
    EXPECT_EQ(h.sc.Params().Value("S71"), "AB12");
}

TEST(ScSimParams, BannerShowsTheConfiguredVersions)
{
    CSimulatedSc::Config config;
    // Without GPS its line disappears from the banner, while a missing user application would
    // still be shown as NONE. The application's name is not set here, so it is the configuration's
    // own default.
    config.romVersion = "X2C1";
    config.userAppPresent = true;
    config.gpsPresent = false;
    CSimulatedSc sc(config);
    EXPECT_EQ(sc.VersionBanner(), "ROM Ver. : X2C1\r\nUSER APPL: TRACKER V1.2\r\n");
}

TEST(ScSimParams, AnswerWaitsForTheConfiguredDelay)
{
    CSimulatedSc::Config config;
    config.answerDelayMs = 40;
    ScSimHarness h(config, true);
    h.Send(TextCmd("$QZS01\r\n"));
    // The clock has not moved yet. The delay holds back the answer but not the acknowledgment.
    EXPECT_EQ(h.Take().size(), 1u);  // the acknowledgment only
    h.AdvanceTo(40);
    std::vector<ScFrame> out = h.TakePackets();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].timeMs, 40);
}

TEST(ScSimParams, ConfigurationCommandSetsTheDefaults)
{
    ScSimHarness h({}, true);
    // The first four bytes are the number for S50, low byte first: 0xD2 + 0x04 * 256 = 210 + 1024
    // = 1234. The other nine bytes go to one parameter each, in the order of the checks below,
    // which is not the order of the parameter numbers.
    h.Send(DtePacket(0x02, {0xD2, 0x04, 0, 0, 131, 1, 3, 2, 5, 2, 15, 4, 1}));
    const CScParamStore& p = h.sc.Params();
    EXPECT_EQ(p.Value("S50"), "1234");
    EXPECT_EQ(p.Value("S01"), "131");
    EXPECT_EQ(p.Value("S02"), "1");
    EXPECT_EQ(p.Value("S06"), "3");
    EXPECT_EQ(p.Value("S04"), "2");
    EXPECT_EQ(p.Value("S05"), "5");
    EXPECT_EQ(p.Value("S03"), "2");
    // The packet carries only the first number of S07. The 5 after the comma comes from the
    // initial "0,5".
    EXPECT_EQ(p.Value("S07"), "15,5");  // the auxiliary type is kept
    EXPECT_EQ(p.Value("S08"), "4");
    EXPECT_EQ(p.Value("S14"), "1");
}

} // namespace
