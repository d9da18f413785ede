// O/R addresses, message body type names and body renderings.

#include "packets/MessageBody.h"
#include "packets/OrAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// ------------------------------------------------------------ O/R addresses

struct AddressCase {
    // Raw bytes of one address: text characters up to a terminal byte, or a terminal alone. Bytes
    // after the terminal belong to the next address, as the row ending 0x80, 0x01 shows with its
    // length of 3.
    Bytes field;
    bool originator;
    const char* text;
    bool valid;
    uint32_t length;
};

class FormatAddressCases : public ::testing::TestWithParam<AddressCase> {};

// The length found by GetAddressLength is handed to FormatAddress, which moves pos past the
// address. Starting at 0, pos must therefore end equal to the length, so that a caller can go
// straight on to the next address.
TEST_P(FormatAddressCases, GivesTextValidityAndLength)
{
    const AddressCase& c = GetParam();
    uint32_t pos = 0;
    const uint32_t length = GetAddressLength(c.field, pos);
    // Starts as the opposite of the expected result, so the check below fails if FormatAddress
    // leaves the flag unwritten.
    bool valid = !c.valid;
    EXPECT_EQ(FormatAddress(c.field, pos, length, c.originator, valid), c.text);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(pos, c.length);
}

// In an address without text the low four bits of the terminal give the indicator: 0x9F is 15, and
// 'Z' (0x5A) taken as a terminal is 10. The high bits choose the suffix: 0x00 primary, 0x80 blind,
// 0x90 copied. The originator form drops the suffix, and there indicator 0 reads "Unknown".
INSTANTIATE_TEST_SUITE_P(OrAddress, FormatAddressCases, ::testing::Values(
    AddressCase{{0x03}, false, "Indicator 3(primary) ", true, 1},
    AddressCase{{0x83, 0x41}, false, "Indicator 3(blind) ", true, 1},
    AddressCase{{0x9F}, false, "Indicator 15(copied) ", true, 1},
    AddressCase{{0x00}, true, "Unknown", true, 1},
    AddressCase{{0x80}, true, "Unknown", true, 1},
    AddressCase{{0x85}, true, "Indicator 5", true, 1},
    AddressCase{{'A', 'B', 0x80, 0x01}, false, "AB(blind) ", true, 3},
    AddressCase{{'A', 'B', 0x90}, true, "AB", true, 3},
    AddressCase{{'A', 'B', 0x00}, false, "AB(primary) ", true, 3},
    // No terminal before the end of the field: cut there, last byte as terminal.
    AddressCase{{'A', 'B', 'A'}, false, "AB*** Format Error (Undefined Address Terminal) *** ", false, 3},
    AddressCase{{'A', 'B', 'A'}, true, "AB*** Format Error (Undefined Address Terminal) *** ", false, 3},
    AddressCase{{'Z'}, false, "Indicator 10*** Format Error (Undefined Address Terminal) *** ", false, 1},
    AddressCase{{}, false, "*** Format Error (Address Length is zero) ***", false, 0}));

TEST(OrAddress, FormatAddressNeverReadsPastTheFieldWhateverLengthItIsGiven)
{
    // From position 1 two bytes remain, so the requested 50 is cut to 'B' and its terminal 0x90,
    // and pos stops at 3. From position 7 nothing remains, which counts as a zero length and
    // clears valid.
    const Bytes field = {'A', 'B', 0x90};
    uint32_t pos = 1;
    bool valid;
    EXPECT_EQ(FormatAddress(field, pos, 50, false, valid), "B(copied) ");
    EXPECT_EQ(pos, 3u);
    pos = 7;
    EXPECT_EQ(FormatAddress(field, pos, 1, false, valid), "*** Format Error (Address Length is zero) ***");
    EXPECT_FALSE(valid);
}

struct RecipientsCase {
    Bytes field;
    // Number of addresses in the field, the originator included when hasOriginator is set.
    uint32_t count;
    bool hasOriginator;
    const char* recipients;
    const char* originator;
};

class RecipientListCases : public ::testing::TestWithParam<RecipientsCase> {};

// Both functions read the same bytes from offset 0. With hasOriginator the first address is left
// out of the recipient list, while FormatOriginator shows the first address whether or not the
// flag is set.
TEST_P(RecipientListCases, ListsRecipientsAndOriginator)
{
    const RecipientsCase& c = GetParam();
    EXPECT_EQ(FormatRecipients(c.field, 0, c.count, c.hasOriginator), c.recipients);
    EXPECT_EQ(FormatOriginator(c.field, 0, c.count), c.originator);
}

// With an originator and count 3, "bob" ends at 0x00 and is skipped, leaving 0x81 and 0x02 as the
// two recipients. A count of 1 leaves no recipients and gives "(No Data)", whereas a count of 0
// has its own text.
INSTANTIATE_TEST_SUITE_P(OrAddress, RecipientListCases, ::testing::Values(
    RecipientsCase{{0x03, 'A', 'B', 0x90}, 2, false, "Indicator 3(primary) , AB(copied) ", "Indicator 3"},
    RecipientsCase{{0x03}, 0, false, "Rcpnt quan is zero ", "(No Data)"},
    RecipientsCase{{}, 0, true, "Rcpnt quan is zero ", "(No Data)"},
    RecipientsCase{{0x00}, 1, true, "(No Data)", "Unknown"},
    RecipientsCase{{'b', 'o', 'b', 0x00, 0x81, 0x02}, 3, true,
                   "Indicator 1(blind) , Indicator 2(primary) ", "bob"},
    RecipientsCase{{}, 2, true, "Format Error ", "*** Format Error (Address Length is zero) ***"},
    // The list stops after the first invalid address.
    RecipientsCase{{0x01, 'Z'}, 3, false,
                   "Indicator 1(primary) , Indicator 10*** Format Error (Undefined Address Terminal) *** ",
                   "Indicator 1"},
    RecipientsCase{{0x01}, 2, false,
                   "Indicator 1(primary) , *** Format Error (Address Length is zero) ***", "Indicator 1"}));

// --------------------------------------------------------- body types, bodies

struct BodyTypeCase {
    uint8_t type;
    // Empty when no auxiliary type is given, which differs from an auxiliary type of 0: type 0
    // reports the first as missing and the second as undefined.
    std::optional<uint8_t> aux;
    const char* line;
    // Compared just for rows that have an auxiliary type, because IsDefinedBodyType needs both
    // values.
    bool defined;
};

class BodyTypeLineCases : public ::testing::TestWithParam<BodyTypeCase> {};

TEST_P(BodyTypeLineCases, NamesTheCombination)
{
    const BodyTypeCase& c = GetParam();
    EXPECT_EQ(FormatMsgBodyType(c.type, c.aux), c.line);
    if (c.aux) {
        EXPECT_EQ(IsDefinedBodyType(c.type, *c.aux), c.defined);
    }
}

// Undefined values are printed as two hex digits, so type 16 shows as 10. Type 1 gives its name
// even with auxiliary 9, so the auxiliary value does not make that type undefined.
INSTANTIATE_TEST_SUITE_P(MessageBody, BodyTypeLineCases, ::testing::Values(
    BodyTypeCase{0, 5, "IA5TEXT ia5", true},
    BodyTypeCase{0, 2, "IA5TEXT ita2", true},
    BodyTypeCase{0, 3, "IA5TEXT (*** Undefined auxiliary msg_body_type 03***)", false},
    BodyTypeCase{0, 0, "IA5TEXT (*** Undefined auxiliary msg_body_type 00***)", false},
    BodyTypeCase{1, 9, "not used(formerly telex)", true},
    BodyTypeCase{12, 0, "not used", true},
    BodyTypeCase{14, std::nullopt, "Bilaterally Defined(binary data)", true},
    BodyTypeCase{15, 0, "Externally Defined (Text-to-Facsimile)", true},
    BodyTypeCase{15, 3, "Externally Defined (Message List)", true},
    BodyTypeCase{15, 7, "Externally Defined (BINHEX format)", true},
    BodyTypeCase{15, 0xAB, "Externally Defined (*** Undefined auxiliary msg_body_type ab***)", false},
    BodyTypeCase{16, 0, "(*** Undefined msg_body_type 10***)", false},
    BodyTypeCase{0xFF, std::nullopt, "(*** Undefined msg_body_type ff***)", false},
    BodyTypeCase{0, std::nullopt, "IA5TEXT (*** Missing auxiliary msg_body_type ***)", false}));

TEST(MessageBody, ComposerListNamesComeFromTheTable)
{
    EXPECT_STREQ(GetMsgBodyTypeName(0, 5), "IA5TEXT ia5");
    EXPECT_STREQ(GetMsgBodyTypeName(0, 2), "IA5TEXT ita2");
    EXPECT_STREQ(GetMsgBodyTypeName(14), "Bilaterally Defined(binary data)");
    // An unknown type yields a null pointer and not an empty string, so a caller must test the
    // name before using it.
    EXPECT_EQ(GetMsgBodyTypeName(16), nullptr);
}

struct BodyCase {
    uint8_t type;
    std::optional<uint8_t> aux;
    bool hex;
    Bytes body;
    const char* text;
};

class BodyRenderingCases : public ::testing::TestWithParam<BodyCase> {};

// An empty body may pass a null data pointer along with size 0. It still has to render, as a
// single newline.
TEST_P(BodyRenderingCases, RendersTheBody)
{
    const BodyCase& c = GetParam();
    EXPECT_EQ(FormatMsgBody(c.type, c.aux, c.hex, c.body.data(), c.body.size()), c.text);
}

const Bytes kList = {'a', 0, 'b', 0, 'c', 0, 'd'};

// For type 15 the auxiliary type decides what a NUL becomes. With 3 it ends a field, and three
// fields make a line; with 0 or 2 it becomes a newline; with 4 it shows as <NULL>. The hex flag
// overrides all of these forms.
INSTANTIATE_TEST_SUITE_P(MessageBody, BodyRenderingCases, ::testing::Values(
    BodyCase{15, 3, false, kList, "a b c\nd"},
    BodyCase{15, 3, false, {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0}, "a b c\nd e f\n"},
    BodyCase{15, 3, true, kList, "61 00 62 00 63 00 64 \n"},
    BodyCase{15, 0, false, {'a', 0, 'b'}, "a\nb"},
    BodyCase{15, 2, false, {0, 0}, "\n\n"},
    BodyCase{15, 4, false, {'a', 0, 'b'}, "a<NULL>b\n"},
    BodyCase{0, 5, false, {'h', 'i', 0}, "hi<NULL>\n"},
    BodyCase{0, 5, true, {'h', 'i'}, "68 69 \n"},
    BodyCase{14, std::nullopt, false, {}, "\n"},
    // Undefined combinations show as user data.
    BodyCase{0, 3, false, kList, "a<NULL>b<NULL>c<NULL>d\n"},
    BodyCase{0, 3, true, {'a'}, "61 \n"},
    BodyCase{15, 9, false, {'a', 0}, "a<NULL>\n"},
    BodyCase{16, std::nullopt, false, {'a', 0}, "a<NULL>\n"},
    BodyCase{16, std::nullopt, true, {'a', 0}, "61 00 \n"}));

} // namespace
