// Message packets: layouts, summaries, renderings, validation, short packets.

#include "packets/MessagePackets.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Joins the parts in order. A field's offset is therefore the sum of the part lengths before it,
// and an empty part shifts nothing.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The message kind for a type code, as the factory builds it.
std::unique_ptr<CPkt> MakeKind(uint8_t type, const Bytes& b)
{
    // The type is passed apart from the bytes, so the short-packet tests can pick a class even for
    // a buffer too short to hold its type byte.
    const auto n = static_cast<uint32_t>(b.size());
    switch (type) {
    case 0x06: case 0x31: case 0x36: case 0x3C: case 0x4A:
        return std::make_unique<CIbMsgPkt>(n, b.data());
    case 0x39: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41:
        return std::make_unique<CIbIoMsgRefPkt>(n, b.data());
    case 0x0C:
        return std::make_unique<CObMsgPkt>(n, b.data());
    case 0x07:
        return std::make_unique<CIbDefMsgPkt>(n, b.data());
    }
    // Callers use the result without a null check, so a type code must be listed above before a
    // test can build it.
    return nullptr;
}

// Frame puts five bytes before the payload and two checksum bytes after it, so payload byte i is
// packet byte i + 5. The framed bytes are a temporary, gone on return, while the tests go on
// reading the packet; it must not depend on them.
std::unique_ptr<CPkt> Received(uint8_t type, const Bytes& payload)
{
    return MakeKind(type, Frame(type, payload));
}

// IB Message header bytes 5 to 12.
Bytes IbHeader(uint8_t bodyType, uint8_t rcpntQuan, uint8_t subjectInd, uint8_t mha = 9)
{
    // In order: gwy_id, polled, ack_level, priority, msg_body_type, mha_ref_num, rcpnt_quan,
    // subject_ind. The parameter mha comes last only so that it can have a default; its byte goes
    // before rcpnt_quan.
    return {1, 0, 2, 1, bodyType, mha, rcpntQuan, subjectInd};
}

// Rendered as a list, the first two NULs become spaces and the third a line break, giving "a b c",
// then "d" with no line break after it.
const Bytes kList = {'a', 0, 'b', 0, 'c', 0, 'd'};  // a message list body

// ---------------------------------------------------------------- IB Message

class IbMessageBuilt : public ::testing::Test {
protected:
    // Two recipients in four bytes: 0x03 is a whole address by itself, while "AB" is a string that
    // runs up to its terminal 0x90. The high digit of the closing byte gives the role: 0 primary,
    // 8 blind, 9 copied.
    const Bytes recipients = {0x03, 'A', 'B', 0x90};
    const Bytes subject = TextBytes("Hi");
    const Bytes body = TextBytes("hello");
    // Has to stay below the three byte strings: members are initialised in the order they are
    // declared, and this constructor reads the others. The 2 after the reference number 7 counts
    // recipients, whereas the 4 counts their bytes. The final 5 is the auxiliary body type.
    CIbMsgPkt pkt{0x85, 1, 0, 2, 1, 0, 7, 2, 1, recipients.data(), 4, subject.data(), 2,
                  body.data(), 5, 5};
};

TEST_F(IbMessageBuilt, LaysOutEveryFieldAndSealsTheChecksum)
{
    // Length 28 is 13 header bytes, 4 of recipients, 3 of subject with its NUL, 1 auxiliary type,
    // 5 of body and 2 of checksum. The comparison stops at 26, before the checksum.
    const Bytes expected = Cat({{0x85, 0x06, 28, 0, 0, 1, 0, 2, 1, 0, 7, 2, 1},
                                recipients, subject, {0}, {5}, body});
    ASSERT_EQ(pkt.GetLength(), 28u);
    EXPECT_EQ(Bytes(pkt.GetData(0), pkt.GetData(26)), expected);
    EXPECT_TRUE(pkt.IsChecksumValid());
    // 13 + 4 + 3: the body offset points at the auxiliary type byte, and the text itself starts
    // one byte later.
    EXPECT_EQ(pkt.GetBodyOffset(), 20u);
    EXPECT_EQ(pkt.GetAuxBodyType(), 5);
    EXPECT_TRUE(pkt.AreFieldsValid());
    EXPECT_TRUE(pkt.IsLengthValid());
}

TEST_F(IbMessageBuilt, SummariesAndRenderings)
{
    uint8_t mha = 0;
    EXPECT_TRUE(pkt.GetMhaRefNum(mha));
    EXPECT_EQ(mha, 7);
    EXPECT_EQ(pkt.GetAddressSummary(), "Indicator 3(primary) , AB(copied) ");
    EXPECT_EQ(pkt.GetSubjectSummary(), "Hi");
    EXPECT_EQ(pkt.GetKindName(), "Message");
    // The first flag adds the header fields, the second turns the body into hex. The field list of
    // this kind ends at rcpnt_quan and leaves out subject_ind, which the references with a time
    // stamp do list.
    EXPECT_EQ(pkt.Describe(true, false),
              "gwy_id : 1\npolled : 0\nack_level : 2\npriority : 1\nmsg_body_type : 0\n"
              "mha_ref_num : 7\nrcpnt_quan : 2\n"
              "To : Indicator 3(primary) , AB(copied) \n"
              "Subject : Hi\n"
              "Message body type : IA5TEXT ia5\n"
              "Message : \nhello\n");
    EXPECT_EQ(pkt.Describe(false, true),
              "To : Indicator 3(primary) , AB(copied) \n"
              "Subject : Hi\n"
              "Message body type : IA5TEXT ia5\n"
              "Message : \n68 65 6C 6C 6F \n");
    EXPECT_EQ(pkt.DescribeFields(), pkt.Describe(true, true));
}

TEST(IbMessage, WithoutSubjectOrAuxiliaryTypeWritesNeither)
{
    const Bytes recipient = {0x82};
    const Bytes subject = TextBytes("ignored");
    const Bytes body = {0xDE, 0xAD};
    // Subject and auxiliary type are both passed but must be dropped: subject_ind is 0, and body
    // type 14 has no auxiliary byte, unlike 0 and 15. That leaves 13 + 1 + 2 + 2 = 18 bytes.
    CIbMsgPkt p(0x85, 0, 1, 4, 3, 14, 0, 1, 0, recipient.data(), 1, subject.data(), 7,
                body.data(), 2, 0x55);
    ASSERT_EQ(p.GetLength(), 18u);
    EXPECT_EQ(Bytes(p.GetData(13), p.GetData(16)), (Bytes{0x82, 0xDE, 0xAD}));
    EXPECT_TRUE(p.IsChecksumValid());
    EXPECT_EQ(p.Describe(false, false),
              "To : Indicator 2(blind) \nSubject : \n"
              "Message body type : Bilaterally Defined(binary data)\nMessage : \n\xDE\xAD\n");
}

struct SubjectCase {
    uint8_t subjectInd;
    Bytes rest;  // the bytes after the single recipient
    const char* summary;
    // Counts the closing NUL, so "Hi" takes 3; it is 0 when the packet has no subject.
    uint32_t length;
};

class SubjectCases : public ::testing::TestWithParam<SubjectCase> {};

TEST_P(SubjectCases, SubjectLengthAndText)
{
    const SubjectCase& c = GetParam();
    // Body type 14 puts no auxiliary byte between subject and body, so the subject starts at byte
    // 14, right after the one recipient at byte 13, and the body follows it directly.
    auto p = Received(0x06, Cat({IbHeader(14, 1, c.subjectInd), {0x01}, c.rest}));
    auto& mail = static_cast<CMailPkt&>(*p);
    EXPECT_EQ(mail.GetSubjectLength(), c.length);
    EXPECT_EQ(p->GetSubjectSummary(), c.summary);
    // The line breaks on both sides pin the whole line, so an empty summary must show as an empty
    // Subject line.
    EXPECT_NE(p->Describe(false, false).find(std::string("\nSubject : ") + c.summary + "\n"),
              std::string::npos);
    EXPECT_EQ(mail.GetBodyOffset(), 14 + c.length);
}

// Only subject_ind 1 brings a subject. The out-of-range value 2 is read like 0, and the bytes "Hi"
// then belong to the body.
INSTANTIATE_TEST_SUITE_P(IbMessage, SubjectCases, ::testing::Values(
    SubjectCase{1, Cat({TextBytes("Hi"), {0}, TextBytes("body")}), "Hi", 3},
    SubjectCase{1, Cat({TextBytes("Hi"), {0}}), "Hi", 3},
    // No NUL: the subject runs to the end of the payload, its last byte unshown.
    SubjectCase{1, TextBytes("abc"), "ab", 3},
    SubjectCase{1, {}, "", 0},
    SubjectCase{0, Cat({TextBytes("Hi"), {0}, TextBytes("body")}), "", 0},
    SubjectCase{2, Cat({TextBytes("Hi"), {0}}), "", 0}));

TEST(IbMessage, RecipientWithoutTerminalIsCutAtTheEndOfThePayload)
{
    // The string reaches the payload end at 13 + 3 = 16. Its last byte stands where the terminal
    // should be and is not shown, hence "AB" and not "ABA", and the body is empty.
    auto p = Received(0x06, Cat({IbHeader(14, 1, 0), {'A', 'B', 'A'}}));
    EXPECT_EQ(p->GetAddressSummary(), "AB*** Format Error (Undefined Address Terminal) *** ");
    EXPECT_EQ(static_cast<CMailPkt&>(*p).GetBodyOffset(), 16u);
    EXPECT_NE(p->Describe(false, false).find("Message : \n\n"), std::string::npos);
}

TEST(IbMessage, UndefinedAuxiliaryTypeShowsTheBodyAsUserData)
{
    // The 0x03 after the recipient is the auxiliary type. Though undefined for body type 0, it is
    // still taken off the front of the body, which is a, NUL, b. The NUL is spelled out in text
    // and stays 00 in hex.
    auto p = Received(0x06, Cat({IbHeader(0, 1, 0), {0x01, 0x03}, {'a', 0, 'b'}}));
    EXPECT_EQ(p->Describe(false, false),
              "To : Indicator 1(primary) \nSubject : \n"
              "Message body type : IA5TEXT (*** Undefined auxiliary msg_body_type 03***)\n"
              "Message : \na<NULL>b\n");
    EXPECT_NE(p->Describe(false, true).find("Message : \n61 00 62 \n"), std::string::npos);
}

TEST(IbMessage, BodyTypeAbove15IsNamedAsUndefined)
{
    // An undefined body type has no auxiliary byte, so "xy" starts right after the recipient. The
    // type is printed in hex, as 20.
    auto p = Received(0x06, Cat({IbHeader(0x20, 1, 0), {0x01}, TextBytes("xy")}));
    EXPECT_FALSE(p->AreFieldsValid());
    EXPECT_NE(p->Describe(false, false)
                  .find("Message body type : (*** Undefined msg_body_type 20***)\nMessage : \nxy\n"),
              std::string::npos);
}

TEST(IbMessage, MissingAuxiliaryByteIsReportedNotReadFromTheChecksum)
{
    // Eight payload bytes make a 15-byte packet, the shortest with a valid length. The auxiliary
    // type would be byte 13, which is already the first checksum byte.
    auto p = Received(0x06, IbHeader(15, 0, 0));
    EXPECT_TRUE(p->IsLengthValid());
    EXPECT_EQ(static_cast<CMailPkt&>(*p).GetAuxBodyType(), std::nullopt);
    EXPECT_EQ(p->Describe(false, false),
              "To : Rcpnt quan is zero \nSubject : \n"
              "Message body type : Externally Defined (*** Missing auxiliary msg_body_type ***)\n"
              "Message : \n\n");
}

TEST(IbMessage, UserMessageReferenceHasOneRecipientByteAndNoSubject)
{
    // subject_ind 1 is out of range here, and does not make the body a subject.
    auto p = Received(0x3C, Cat({IbHeader(14, 1, 1, 255), {0x05}, TextBytes("hi")}));
    EXPECT_EQ(p->GetAddressSummary(), "Indicator 5(primary) ");
    EXPECT_EQ(p->GetSubjectSummary(), "");
    EXPECT_NE(p->Describe(false, false).find("Message : \nhi\n"), std::string::npos);

    // A recipient byte that would start a string stays one byte.
    auto q = Received(0x3C, Cat({IbHeader(14, 1, 0, 255), {'A'}, {'b', 0x00}}));
    // 'A' is 0x41: the low digit 1 becomes the indicator, and the high digit 4 names no role. In a
    // 0x06 message the same byte would begin a string and take in the bytes after it.
    EXPECT_EQ(q->GetAddressSummary(), "Indicator 1*** Format Error (Undefined Address Terminal) *** ");
    EXPECT_NE(q->Describe(false, false).find("Message : \nb<NULL>\n"), std::string::npos);
}

// ------------------------------------------------- references with time stamp

Bytes IoRefPayload(uint8_t recipient, uint8_t dayOfWeek, const Bytes& rest)
{
    // The recipient is byte 13, the time stamp bytes 14 to 20, and rest starts at byte 21 with the
    // auxiliary type. Reference number 255, one recipient and no subject are values these kinds
    // accept as valid.
    return Cat({{0, 0, 1, 1, 0, 255, 1, 0}, {recipient}, {25, 3, 7, 14, 5, 9, dayOfWeek}, rest});
}

TEST(IoMessageReference, RendersRecipientTimeStampAndBody)
{
    auto p = Received(0x3D, IoRefPayload(0x02, 5, Cat({{5}, TextBytes("pos")})));
    EXPECT_EQ(p->Describe(true, false),
              "gwy_id : 0\npolled : 0\nack_level : 1\npriority : 1\nmsg_body_type : 0\n"
              "mha_ref_num : 255\nrcpnt_quan : 1\nsubject_ind : 0\n"
              "To : Indicator 2(primary) \n"
              "Time Stamp: 25/ 3/ 7 (Fri.) 14:05:09\n"
              "Message body type : IA5TEXT ia5\n"
              "Message : \npos\n");
    EXPECT_EQ(p->GetAddressSummary(), "Indicator 2(primary) ");
    EXPECT_EQ(p->GetSubjectSummary(), "");
    uint8_t mha = 0;
    EXPECT_TRUE(p->GetMhaRefNum(mha));
    EXPECT_EQ(mha, 255);
    EXPECT_TRUE(p->AreFieldsValid());

    // The weekday is a stored number, not worked out from the date: 0 is Sunday and 5 Friday. A 7
    // is past the last name and leaves the brackets empty, with the rest of the stamp unchanged.
    auto late = Received(0x39, IoRefPayload(0x02, 7, {5}));
    EXPECT_NE(late->Describe(false, false).find("Time Stamp: 25/ 3/ 7 () 14:05:09\n"),
              std::string::npos);
}

TEST(IoMessageReference, RecipientNeverRunsIntoTheTimeStamp)
{
    // Read as a string, 'A' would go on into the date bytes. Keeping it to one byte leaves the
    // time stamp and the body at their fixed places.
    auto p = Received(0x40, IoRefPayload('A', 0, Cat({{5}, TextBytes("x")})));
    EXPECT_EQ(p->GetAddressSummary(), "Indicator 1*** Format Error (Undefined Address Terminal) *** ");
    EXPECT_NE(p->Describe(false, false).find("(Sun.) 14:05:09\nMessage body type : IA5TEXT ia5\n"),
              std::string::npos);
}

// -------------------------------------------------------------- OB Message

TEST(ObMessage, RendersOriginatorRecipientsSubjectAndMessageList)
{
    // or_quan 3 counts the originator as well as the two recipients. The originator is the string
    // up to its terminal 0x00, and the addresses start at byte 9. Auxiliary type 3 means a message
    // list under body type 15, though it is undefined under 0.
    auto p = Received(0x0C, Cat({{2, 1, 15, 3}, TextBytes("bob"), {0x00, 0x01, 0x92}, TextBytes("S"), {0},
                                 {3}, kList}));
    EXPECT_EQ(p->Describe(true, false),
              "gwy_id : 2\nsubject_ind : 1\nmsg_body_type : 15\nor_quan : 3\n"
              "From : bob\n"
              "To : Indicator 1(primary) , Indicator 2(copied) \n"
              "Subject : S\n"
              "Message body type : Externally Defined (Message List)\n"
              "Message : \na b c\nd");
    EXPECT_EQ(p->GetAddressSummary(), "bob");
    EXPECT_EQ(p->GetSubjectSummary(), "S");
    EXPECT_EQ(p->GetKindName(), "Message");
    uint8_t mha;
    // This kind has no reference number. The variable is left unset because it may be read only
    // after a true return.
    EXPECT_FALSE(p->GetMhaRefNum(mha));
    EXPECT_EQ(p->DescribeFields(), p->Describe(true, true));
}

struct ObAddressCase {
    // Starts with gwy_id, subject_ind, msg_body_type and or_quan; the addresses follow.
    Bytes payload;
    const char* from;
    const char* to;
};

class ObAddressCases : public ::testing::TestWithParam<ObAddressCase> {};

TEST_P(ObAddressCases, FromAndToLines)
{
    const ObAddressCase& c = GetParam();
    auto p = Received(0x0C, c.payload);
    const std::string text = p->Describe(false, false);
    EXPECT_EQ(text.substr(0, text.find("\nSubject")),
              std::string("From : ") + c.from + "\nTo : " + c.to);
    // For this kind the address summary is the originator alone, without the recipients.
    EXPECT_EQ(p->GetAddressSummary(), c.from);
}

// The first address is the originator, so or_quan 1 leaves no recipients and or_quan 0 not even an
// originator. An originator of 0x87 shows as Indicator 7 with no role. The last case promises two
// addresses but its payload ends at once, so both lines report an error.
INSTANTIATE_TEST_SUITE_P(ObMessage, ObAddressCases, ::testing::Values(
    ObAddressCase{{0, 0, 14, 1, 0x00}, "Unknown", "(No Data)"},
    ObAddressCase{{0, 0, 14, 0, 0x00}, "(No Data)", "Rcpnt quan is zero "},
    ObAddressCase{{0, 0, 14, 2, 0x87, 0x01}, "Indicator 7", "Indicator 1(primary) "},
    ObAddressCase{{0, 0, 14, 2}, "*** Format Error (Address Length is zero) ***", "Format Error "}));

// ------------------------------------------------------ IB Default Message

TEST(IbDefaultMessage, BuiltAndRendered)
{
    const Bytes body = {'o', 'k', 0};
    // 5 leading bytes, 1 for the reference number, 3 of body and 2 of checksum make 11. The NUL in
    // the body is data, not an end mark.
    CIbDefMsgPkt p(0x85, 42, body.data(), 3);
    ASSERT_EQ(p.GetLength(), 11u);
    EXPECT_EQ(Bytes(p.GetData(0), p.GetData(9)), (Bytes{0x85, 0x07, 11, 0, 0, 42, 'o', 'k', 0}));
    EXPECT_TRUE(p.IsChecksumValid());
    uint8_t mha = 0;
    EXPECT_TRUE(p.GetMhaRefNum(mha));
    EXPECT_EQ(mha, 42);
    EXPECT_EQ(p.Describe(true, false), "mha_ref_num : 42\nmsg_body : \nok<NULL>\n");
    EXPECT_EQ(p.Describe(false, true), "msg_body : \n6F 6B 00 \n");
    EXPECT_EQ(p.DescribeFields(), p.Describe(true, true));
    EXPECT_EQ(p.GetKindName(), "Default Message");
    EXPECT_EQ(p.GetAddressSummary(), "");
    EXPECT_TRUE(p.AreFieldsValid());

    // A null body is allowed with length 0 and gives the shortest packet of this kind, 8 bytes.
    CIbDefMsgPkt empty(0x85, 0, nullptr, 0);
    EXPECT_EQ(empty.GetLength(), 8u);
    EXPECT_EQ(empty.Describe(false, false), "msg_body : \n\n");
}

// ----------------------------------------------------------- kinds and ranges

TEST(MessageKinds, TypeColumnQualifiesTheReference)
{
    const std::pair<uint8_t, const char*> names[] = {
        {0x06, "Message"}, {0x31, "Message"}, {0x36, "Message(Byte Mode)"},
        {0x3C, "Message(User)"}, {0x4A, "Message(User Application)"},
        {0x39, "Message(Digital I/O)"}, {0x3D, "Message(Position)"},
        {0x3E, "Message(GPS Position)"}, {0x3F, "Message(Battery)"},
        {0x40, "Message(Binary)"}, {0x41, "Message(Analog I/O)"},
        {0x0C, "Message"}, {0x07, "Default Message"}};
    for (const auto& [type, name] : names) {
        // An empty payload makes a 7-byte packet, below the minimum of each kind in the table.
        EXPECT_EQ(Received(type, {})->GetKindName(), name) << int(type);
        // The name depends only on the type, even for a packet cut short.
        EXPECT_EQ(MakeKind(type, {0x05, type})->GetKindName(), name) << int(type);
    }
}

struct ValidityCase {
    uint8_t type;
    // Offset in the packet, not in the payload.
    uint32_t pos;  // byte to change in the valid packet (0: none)
    uint8_t value;
    bool valid;
};

// A packet of each kind whose fields are all in range.
Bytes ValidPayload(uint8_t type)
{
    switch (type) {
    case 0x0C:
        return {0, 1, 15, 2, 0x00, 0x01, 'S', 0, 3};
    case 0x07:
        return {0xFF, 0xFF};
    case 0x39: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41:
        return IoRefPayload(0x01, 0, {5});
    default:
        // Polled, ack_level, priority and body type sit at their highest valid values, so the
        // cases can step just one over: 2, 5, 4 and 16. Reference number 255, one recipient and no
        // subject are there for the stricter kinds that share this payload, such as 0x36 and 0x3C.
        return Cat({{0xFF, 1, 4, 3, 15, 255, 1, 0}, {0x01}, {7}});
    }
}

class ValidityCases : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(ValidityCases, FieldRanges)
{
    const ValidityCase& c = GetParam();
    Bytes payload = ValidPayload(c.type);
    // The payload starts at packet byte 5, so position 11 changes payload byte 6. The change is
    // made before framing, and at() throws if a case points past the payload.
    if (c.pos)
        payload.at(c.pos - 5) = c.value;
    EXPECT_EQ(Received(c.type, payload)->AreFieldsValid(), c.valid);
}

// The plain kinds take any reference number and 0 to 7 recipients. The stricter ones refuse values
// valid there: 0x36 a reference number of 7, 0x3C two recipients, 0x41 none.
INSTANTIATE_TEST_SUITE_P(MessageKinds, ValidityCases, ::testing::Values(
    ValidityCase{0x06, 0, 0, true},
    ValidityCase{0x06, 6, 2, false},    // polled
    ValidityCase{0x06, 7, 5, false},    // ack_level
    ValidityCase{0x06, 8, 4, false},    // priority
    ValidityCase{0x06, 9, 16, false},   // msg_body_type
    ValidityCase{0x06, 11, 8, false},   // rcpnt_quan
    ValidityCase{0x06, 11, 7, true},
    ValidityCase{0x06, 12, 2, false},   // subject_ind
    ValidityCase{0x06, 10, 7, true},    // any reference number
    ValidityCase{0x31, 11, 0, true},
    ValidityCase{0x36, 0, 0, true},
    ValidityCase{0x36, 10, 7, false},
    ValidityCase{0x3C, 11, 2, false},
    ValidityCase{0x3C, 12, 1, false},
    ValidityCase{0x4A, 10, 7, true},
    ValidityCase{0x3D, 0, 0, true},
    ValidityCase{0x3D, 10, 0, false},
    ValidityCase{0x41, 11, 0, false},
    ValidityCase{0x39, 12, 1, false},
    ValidityCase{0x3E, 7, 5, false},
    ValidityCase{0x0C, 0, 0, true},
    ValidityCase{0x0C, 6, 2, false},    // subject_ind
    ValidityCase{0x0C, 7, 16, false},   // msg_body_type
    ValidityCase{0x0C, 8, 8, false},    // or_quan
    ValidityCase{0x07, 5, 0, true}));

// ------------------------------------------------------------- short packets

struct ShortCase {
    uint8_t type;
    // Five leading bytes, the fixed fields and two checksum bytes: 5 + 8 + 2 = 15 for an IB
    // Message, and 8 more for the recipient byte and time stamp make 23.
    uint32_t needed;
};

class ShortPacketCases : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortPacketCases, BelowTheFixedHeaderNothingIsShownButTheNotice)
{
    const ShortCase& c = GetParam();
    // Framing adds 7 bytes, so the full packet has exactly the needed length and the loop below
    // stops one byte short of it.
    const Bytes full = Frame(c.type, Bytes(c.needed - 7, 0x01));
    for (uint32_t length = 0; length < c.needed; ++length) {
        // The length field inside still names the full size, so the notice has to go by the number
        // of bytes handed over.
        Bytes cut(full.begin(), full.begin() + length);
        auto p = MakeKind(c.type, cut);
        const std::string notice = "*** Packet too short: " + std::to_string(length) + " bytes, " +
                                   std::to_string(c.needed) + " needed";
        // Searching backwards from position 0 can match only at the very start, so the notice must
        // open the text; more may follow it.
        for (bool all : {false, true})
            for (bool hex : {false, true})
                EXPECT_EQ(p->Describe(all, hex).rfind(notice, 0), 0u) << length;
        EXPECT_EQ(p->DescribeFields(), p->Describe(true, true));
        EXPECT_EQ(p->GetAddressSummary(), "");
        EXPECT_EQ(p->GetSubjectSummary(), "");
        uint8_t mha;
        // Refused even when the byte is there: an IB Message cut to 14 bytes still holds its byte
        // 10.
        EXPECT_FALSE(p->GetMhaRefNum(mha)) << length;
        EXPECT_FALSE(p->IsLengthValid()) << length;
    }
    auto whole = MakeKind(c.type, full);
    EXPECT_TRUE(whole->IsLengthValid());
    EXPECT_EQ(whole->Describe(true, true).find("too short"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(MessageKinds, ShortPacketCases, ::testing::Values(
    ShortCase{0x06, 15}, ShortCase{0x3C, 15}, ShortCase{0x39, 23}, ShortCase{0x0C, 11},
    ShortCase{0x07, 8}));

TEST(MessageKinds, ShortPacketTestsOnlyTheFieldsItHolds)
{
    // Bytes 5 to 7 of an IB Message: gwy_id, polled, ack_level.
    const Bytes good = {0x05, 0x06, 10, 0, 0, 9, 1, 4, 0, 0};
    // Ten bytes less two of checksum leave fields up to byte 7 only, and each of those is in
    // range.
    EXPECT_TRUE(MakeKind(0x06, good)->AreFieldsValid());
    Bytes badAck = good;
    badAck[7] = 5;
    EXPECT_FALSE(MakeKind(0x06, badAck)->AreFieldsValid());
    // priority would be byte 8: here a checksum byte, not tested.
    Bytes highChecksum = good;
    highChecksum[8] = 0xFF;
    EXPECT_TRUE(MakeKind(0x06, highChecksum)->AreFieldsValid());
}

// ------------------------------------------------------------------ property

struct Outputs {
    // The order matters to the property test, which uses indexes: 0 to 3 are Describe with the hex
    // flag changing fastest, so 3 has both flags set; 4 is DescribeFields, 5 the address, 6 the
    // subject and 7 the kind name.
    std::vector<std::string> texts;
    bool hasMha;
    uint8_t mha;
    bool fieldsValid;
    bool lengthValid;

    // Compares each member, so an output added to this struct is covered without further code.
    bool operator==(const Outputs&) const = default;
};

Outputs Observe(const CPkt& p)
{
    // The braces zero mha. Without them, comparing two packets that have no reference number could
    // read an unset byte.
    Outputs o{};
    for (bool all : {false, true})
        for (bool hex : {false, true})
            o.texts.push_back(p.Describe(all, hex));
    o.texts.push_back(p.DescribeFields());
    o.texts.push_back(p.GetAddressSummary());
    o.texts.push_back(p.GetSubjectSummary());
    o.texts.push_back(p.GetKindName());
    o.hasMha = p.GetMhaRefNum(o.mha);
    o.fieldsValid = p.AreFieldsValid();
    o.lengthValid = p.IsLengthValid();
    return o;
}

// The length from which a packet is rendered in full, the two checksum bytes included. A type not
// named here gets 15, so a new kind with another header needs its own case.
uint32_t MinimumLength(uint8_t type)
{
    switch (type) {
    case 0x0C: return 11;
    case 0x07: return 8;
    case 0x39: case 0x3D: case 0x3E: case 0x3F: case 0x40: case 0x41: return 23;
    default: return 15;
    }
}

// Byte patterns that stress the address, subject and body walks.
Bytes Adversarial(uint8_t type, uint32_t length, int pattern, std::mt19937& rng)
{
    Bytes b(length);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    const bool ob = type == 0x0C;
    // Drops writes past the end, so the patterns need no length checks of their own.
    auto set = [&](uint32_t pos, uint8_t v) {
        if (pos < length)
            b[pos] = v;
    };
    switch (pattern) {
    case 0:  // random
        break;
    case 1:  // strings that never terminate
        for (uint32_t i = 5; i < length; ++i)
            b[i] = 'A';
        break;
    // The offsets differ by layout: address count, subject_ind and body type are bytes 8, 6 and 7
    // in an OB Message, but 11, 12 and 9 in an IB Message. Body types 0 and 15 are the ones with
    // an auxiliary byte.
    case 2:  // seven addresses of garbage, a subject, an auxiliary type
        set(ob ? 8 : 11, 7);
        set(ob ? 6 : 12, 1);
        set(ob ? 7 : 9, static_cast<uint8_t>(rng() % 2 ? 0 : 15));
        break;
    case 3:  // the same over characters that are never terminals nor NUL
        // Gives 0x20 to 0x7E, so each address and the subject run on until the payload end stops
        // them.
        for (uint32_t i = 5; i < length; ++i)
            b[i] = static_cast<uint8_t>(0x20 + rng() % 0x5F);
        set(ob ? 8 : 11, 7);
        set(ob ? 6 : 12, 1);
        set(ob ? 7 : 9, 15);
        break;
    case 4:  // all zero: indicators and empty subjects
        // The zeros would also clear subject_ind, so it is set to 1 again afterwards; otherwise
        // the subject would never be looked for.
        std::fill(b.begin(), b.end(), 0);
        set(ob ? 6 : 12, 1);
        break;
    case 5:  // all 0xFF
        std::fill(b.begin(), b.end(), 0xFF);
        break;
    }
    set(1, type);
    set(2, static_cast<uint8_t>(length));
    set(3, static_cast<uint8_t>(length >> 8));
    // Type and length were written after the pattern because the fills in the last two cases
    // overwrite the whole buffer.
    return b;
}

TEST(MessageProperty, AnyBytesAnyLengthRenderWithinThePayload)
{
    const uint8_t types[] = {0x06, 0x31, 0x36, 0x3C, 0x4A, 0x39, 0x3D, 0x3E,
                             0x3F, 0x40, 0x41, 0x0C, 0x07};
    // The fixed seed makes a failing packet come back on each run.
    std::mt19937 rng(20240611);
    for (uint8_t type : types) {
        const uint32_t minimum = MinimumLength(type);
        // Starts at an empty buffer and goes well past the longest minimum, 23, so both sides of
        // each limit are met.
        for (uint32_t length = 0; length <= 96; ++length) {
            for (int pattern = 0; pattern < 6; ++pattern) {
                for (int round = 0; round < (pattern == 0 ? 8 : 2); ++round) {
                    Bytes b = Adversarial(type, length, pattern, rng);
                    auto p = MakeKind(type, b);
                    const Outputs seen = Observe(*p);
                    SCOPED_TRACE(p->HexDump());
                    ASSERT_EQ(seen.texts[4], seen.texts[3]);  // DescribeFields
                    ASSERT_EQ(seen.lengthValid, length >= minimum);
                    // Leaving here also protects the checksum change below: from 8 bytes up,
                    // length - 2 cannot wrap around.
                    if (length < minimum) {
                        ASSERT_FALSE(seen.hasMha);
                        ASSERT_EQ(seen.texts[5], "");
                        ASSERT_EQ(seen.texts[6], "");
                        continue;
                    }
                    // Only packets of this class have address and body offsets to check; for
                    // others the cast gives null and both checks are skipped.
                    if (auto* mail = dynamic_cast<CMailPkt*>(p.get())) {
                        ASSERT_LE(mail->GetAddressesOffset() + mail->GetAddressesLength(),
                                  p->PayloadEnd());
                        ASSERT_LE(mail->GetBodyOffset(), p->PayloadEnd());
                    }
                    // Nothing may depend on the checksum bytes.
                    b[length - 2] ^= 0x5A;
                    // XOR with a nonzero value is certain to change the byte. The altered copy
                    // must give equal outputs, which is why checksum validity is not among them.
                    b[length - 1] ^= 0xA5;
                    ASSERT_EQ(Observe(*MakeKind(type, b)), seen) << "length " << length;
                }
            }
        }
    }
}

} // namespace
