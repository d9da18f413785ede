// Composed records to packets: every field mapping, and the level each
// submission's Send Log record requests.

#include "mail/MailFlow.h"
#include "mail/Recipients.h"
#include "packets/MessagePackets.h"
#include "packets/ReportPackets.h"
#include "params/ScParamCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Drops the first five bytes, which come before the payload, and stops at PayloadEnd(), so the
// bytes that close the packet are left out too. The vector owns a copy, so it can outlive the
// packet.
Bytes Payload(const CPkt& p)
{
    return Bytes(p.GetData(5), p.GetData(0) + p.PayloadEnd());
}

// Seeds a message from a cache whose only set value is the default body type, then fills in two
// recipients. They encode to four bytes: 0x03 for the primary indicator, then 'a', 'b' and 0x90
// for the copied address. The body is copied without a length check, so a caller must pass one
// that fits the record's buffer.
ComposedMessage Message(uint8_t bodyType, const std::string& subject, const std::string& body)
{
    CScParamCache c;
    c.m_defMsgBodyType = bodyType;
    ComposedMessage m = SeedMessage(c, 0);
    const RecipientRow rows[] = {{RecipientClass::Primary, 3, ""}, {RecipientClass::Copied, 0, "ab"}};
    const EncodedRecipients e = EncodeRecipients(rows);
    std::memcpy(m.recipients.data(), e.bytes.data(), e.length);
    m.recipientLength = e.length;
    m.recipientCount = e.count;
    m.subject = subject;
    std::memcpy(m.body.data(), body.data(), body.size());
    m.bodyLength = static_cast<uint32_t>(body.size());
    return m;
}

TEST(MailSeed, DialogsStartFromTheSCDefaults)
{
    CScParamCache c;
    // One call takes several answers, each ended by CR LF. The two numbers of S07 share one byte:
    // 0,2 becomes 0x20, with the first in the low four bits and the second in the high four.
    c.ParseAnswer("QZS01=77\r\nQZS02=1\r\nQZS03=2\r\nQZS04=3\r\nQZS05=9\r\nQZS06=4\r\nQZS07=0,2\r\nQZS08=10\r\n");
    const ComposedMessage m = SeedMessage(c, 17);
    EXPECT_EQ(m.bodyType, 0x20);
    EXPECT_EQ(m.defaultBodyType, 0x20);
    EXPECT_EQ(m.polled, 1);
    EXPECT_EQ(m.priority, 2);
    EXPECT_EQ(m.ackLevel, 4);
    EXPECT_EQ(m.gwyId, 77);
    // The message takes its default indicator from S05, while the report and the GlobalGram below
    // take theirs from S04, hence 9 here and 3 there.
    EXPECT_EQ(m.defaultOrInd, 9);
    EXPECT_EQ(m.shownRef, 17);
    EXPECT_FALSE(m.useDefaults);
    EXPECT_EQ(m.bodyLength, 0u);
    EXPECT_EQ(m.recipientLength, 0u);
    EXPECT_TRUE(m.subject.empty());

    const ComposedReport r = SeedReport(c, 18);
    EXPECT_EQ(r.servType, 10);
    EXPECT_EQ(r.defaultServType, 10);
    EXPECT_EQ(r.polled, 1);
    EXPECT_EQ(r.defaultPolled, 1);
    EXPECT_EQ(r.to, 3);
    EXPECT_EQ(r.defaultOrInd, 3);
    EXPECT_EQ(r.gwyId, 77);
    EXPECT_EQ(r.defaultGwyId, 77);
    EXPECT_EQ(r.userData, (std::array<uint8_t, 6>{}));
    EXPECT_EQ(r.shownRef, 18);
    EXPECT_FALSE(r.useDefaults);

    const ComposedGlobalGram g = SeedGlobalGram(c, 19);
    EXPECT_EQ(g.gwyId, 77);
    EXPECT_EQ(g.to, 3);
    EXPECT_EQ(g.shownRef, 19);
    EXPECT_EQ(g.bodyLength, 0u);
}

TEST(MailPackets, IbMessageCarriesEveryComposedField)
{
    ComposedMessage m = Message(0x20, "Hi", "body");
    m.gwyId = 77;
    m.polled = 1;
    m.ackLevel = 3;
    m.priority = 2;
    // The cache is freshly built, so the level 3 expected below can only come from the message's
    // own ackLevel.
    const Submission s = BuildMessage(m, CScParamCache(), 42);
    ASSERT_TRUE(s.packet);
    EXPECT_EQ(s.packet->GetType(), 0x06);
    EXPECT_EQ(s.packet->GetStartByte(), 0x85);
    EXPECT_TRUE(s.packet->IsChecksumValid());
    // gwy_id, polled, ack_level, priority, msg_body_type, mha_ref_num,
    // rcpnt_quan, subject_ind, recipients, subject and NUL, auxiliary type,
    // body.
    EXPECT_EQ(Payload(*s.packet), (Bytes{77, 1, 3, 2, 0, 42, 2, 1, 0x03, 'a', 'b', 0x90, 'H', 'i', 0, 2, 'b',
                                         'o', 'd', 'y'}));
    EXPECT_EQ(s.mhaRef, 42);
    EXPECT_EQ(s.requestedLevel, 3);
    EXPECT_TRUE(s.packet->IsLengthValid());
    EXPECT_TRUE(s.packet->AreFieldsValid());
}

TEST(MailPackets, BodyTypeSubjectAndBodyVariants)
{
    struct Case {
        uint8_t bodyType;
        std::string subject, body;
        uint8_t msgBodyType;
        // Empty means that the packet has no auxiliary byte at all, which differs from one holding
        // zero.
        std::optional<uint8_t> aux;
        // Counts the closing NUL, so "S" takes 2 bytes. An empty subject takes 0, since then not
        // even the NUL is sent.
        uint32_t subjectBytes;
    };
    // The low four bits of bodyType become the message body type and, for the text types, the high
    // four become the auxiliary byte: 0x50 gives 0 and 5, while 0x0E gives 14 and no auxiliary
    // byte.
    const Case cases[] = {
        {0x50, "S", "x", 0, 5, 2},
        {0x20, "", "x", 0, 2, 0},
        // Binary data has no auxiliary byte.
        {0x0E, "Sub", "\x01\x02", 14, std::nullopt, 4},
        // A subject of 80 characters takes 81 bytes.
        {0x0E, std::string(80, 's'), "", 14, std::nullopt, 81},
        // Beyond 80, or past a NUL, it is cut.
        {0x0E, std::string(90, 's'), "", 14, std::nullopt, 81},
        {0x0E, std::string("ab\0cd", 5), "", 14, std::nullopt, 3},
    };
    for (const Case& k : cases) {
        const Submission s = BuildMessage(Message(k.bodyType, k.subject, k.body), CScParamCache(), 1);
        auto* p = dynamic_cast<const CIbMsgPkt*>(s.packet.get());
        // Stops the test here if the packet is of another class, since the lines below dereference
        // p.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetMsgBodyType(), k.msgBodyType);
        EXPECT_EQ(p->GetAuxBodyType(), k.aux);
        EXPECT_EQ(p->GetSubjectInd(), k.subjectBytes ? 1 : 0);
        EXPECT_EQ(p->GetSubjectLength(), k.subjectBytes);
        EXPECT_EQ(p->GetAddressesLength(), 4u);
        EXPECT_EQ(p->GetBodyLength(), k.body.size());
        // The body start moves with the subject and the auxiliary byte, so it is asked of the
        // packet. For an empty body, memcmp compares zero bytes and returns 0.
        EXPECT_EQ(std::memcmp(p->GetData(p->GetBodyStart()), k.body.data(), k.body.size()), 0);
    }
}

TEST(MailPackets, DefaultMessageCarriesOnlyTheBody)
{
    CScParamCache c;
    c.m_defAckLevel = 4;
    ComposedMessage m = Message(0x50, "ignored", "abc");
    m.useDefaults = true;
    // Differs from the cached default of 4 on purpose: with useDefaults set, the requested level
    // must come from the cache and not from the record.
    m.ackLevel = 1;
    Submission s = BuildMessage(m, c, 9);
    EXPECT_EQ(s.packet->GetType(), 0x07);
    EXPECT_EQ(Payload(*s.packet), (Bytes{9, 'a', 'b', 'c'}));
    EXPECT_EQ(s.requestedLevel, 4);
    // An empty body: the packet is the envelope and the reference.
    m.bodyLength = 0;
    s = BuildMessage(m, c, 9);
    // Seven bytes of envelope, five before the payload and two after it, plus the one-byte
    // reference.
    EXPECT_EQ(s.packet->GetLength(), 8u);
}

TEST(MailPackets, ReportsAndTheirRequestedLevels)
{
    CScParamCache c;
    ComposedReport r = SeedReport(c, 0);
    r.userData = {1, 2, 3, 4, 5, 6};
    r.gwyId = 12;
    r.polled = 1;
    r.to = 3;
    r.servType = 4;
    Submission s = BuildReport(r, c, 200);
    EXPECT_EQ(s.packet->GetType(), 0x08);
    EXPECT_EQ(s.packet->GetLength(), 18u);
    // The service type goes before the destination, and the reference sits between the destination
    // and the six bytes of user data.
    EXPECT_EQ(Payload(*s.packet), (Bytes{12, 1, 4, 3, 200, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.requestedLevel, 4);
    // No polled button selected goes out as its low byte.
    r.polled = -1;
    // Byte 5 is the gateway and byte 6 the polled field, where -1 cut to eight bits is 0xFF.
    EXPECT_EQ(BuildReport(r, c, 200).packet->GetByte(6), 0xFF);

    // Service type modulo 5: 0, 2, 4 stand for themselves, 10 for 0.
    for (auto [serv, level] : {std::pair{0, 0}, {2, 2}, {4, 4}, {10, 0}}) {
        r.servType = static_cast<uint8_t>(serv);
        EXPECT_EQ(BuildReport(r, c, 1).requestedLevel, level) << serv;
    }
    // A default report: the reference and the user data; the level from the
    // SC's default service type.
    r.useDefaults = true;
    r.servType = 2;
    // 10 modulo 5 gives level 0, whereas the record's own service type 2 would give 2, so the
    // result shows which one was used.
    c.m_defServType = 10;
    s = BuildReport(r, c, 7);
    EXPECT_EQ(s.packet->GetType(), 0x09);
    EXPECT_EQ(s.packet->GetLength(), 14u);
    EXPECT_EQ(Payload(*s.packet), (Bytes{7, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.requestedLevel, 0);
}

TEST(MailPackets, GlobalGram)
{
    ComposedGlobalGram g = SeedGlobalGram(CScParamCache(), 0);
    g.gwyId = 5;
    g.to = 15;
    const std::string text = "GG text";
    std::memcpy(g.body.data(), text.data(), text.size());
    g.bodyLength = static_cast<uint32_t>(text.size());
    Submission s = BuildGlobalGram(g, 77);
    EXPECT_EQ(s.packet->GetType(), 0x0A);
    // Here the reference comes second, ahead of the destination, unlike in a report.
    EXPECT_EQ(Payload(*s.packet), (Bytes{5, 77, 15, 'G', 'G', ' ', 't', 'e', 'x', 't'}));
    EXPECT_EQ(s.requestedLevel, 4);
    // A length beyond the record's buffer is held to it.
    g.bodyLength = 100000;
    // The 10 bytes beyond the body are the seven of the envelope plus gateway, reference and
    // destination.
    EXPECT_EQ(BuildGlobalGram(g, 1).packet->GetLength(), kMaxGlobalGramBody + 10);
}

TEST(MailPackets, ComposableDefaults)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(IsComposableBodyType(static_cast<uint8_t>(v)), v == 0x0E || v == 0x20 || v == 0x50) << v;
        EXPECT_EQ(IsComposableServType(static_cast<uint8_t>(v)), v == 0 || v == 2 || v == 4 || v == 10) << v;
    }
}

} // namespace
