// The Receive Log and Send Log records: their texts, the delivery
// notifications and acceptances, their stored form and the list columns.

#include "document/LogColumns.h"
#include "document/LogTime.h"
#include "document/RcvLog.h"
#include "document/SendLog.h"
#include "packets/Archive.h"
#include "packets/ControlPackets.h"
#include "packets/Pkt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Tests run with TZ=UTC; this switches to another zone for one test.
class ScopedTimeZone {
public:
    // Tests using this must not run beside other threads that read the environment or local time,
    // as TZ belongs to the whole process.
    explicit ScopedTimeZone(const char* tz)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        // The text is copied before setenv, which may invalidate the pointer getenv returned.
        if (old)
            m_old = old;
        setenv("TZ", tz, 1);
        // The C library may keep the zone it read earlier; tzset makes it read TZ again.
        tzset();
    }
    // An unset TZ and an empty one mean different things, so m_had decides between restoring the
    // old text and removing the variable.
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST(LogTimeText, FormatsLocalTimeAsTheListsShowIt)
{
    struct Case {
        uint32_t time;
        const char* text;
    } cases[] = {
        {0, "Jan 01, 1970  00:00:00"},
        {1709802303, "Mar 07, 2024  09:05:03"},
        {951868799, "Feb 29, 2000  23:59:59"},
        {4294967295u, "Feb 07, 2106  06:28:15"},
    };
    // Both record types must give the same text for the same time. The cases run from 0 to
    // 4294967295, the largest 32-bit value, which must not be read as a negative time.
    for (const Case& c : cases) {
        EXPECT_EQ(CRcvLog(c.time).GetTimeText(), c.text) << c.time;
        CSendLog s(1, 0);
        s.m_time = c.time;
        EXPECT_EQ(s.GetTimeText(), c.text) << c.time;
    }
    // In a POSIX zone string the sign is reversed: -9 means nine hours ahead of UTC, so 09:05:03
    // becomes 18:05:03.
    ScopedTimeZone tokyo("XST-9");  // nine hours east, no tz database needed
    EXPECT_EQ(CRcvLog(1709802303).GetTimeText(), "Mar 07, 2024  18:05:03");
}

TEST(LogTimeText, RecordTimesAreTheWallTimeHeldTo32Bits)
{
    struct Case {
        std::time_t wall;
        uint32_t kept;
    } cases[] = {
        {-1, 0},
        {0, 0},
        {1709802303, 1709802303u},
        {std::time_t{4294967295u}, 4294967295u},
    };
    // A clock before 1970 is held at 0 rather than wrapping to a date in 2106.
    for (const Case& c : cases)
        EXPECT_EQ(RecordTimeOf(c.wall), c.kept) << c.wall;
    // 4294967296 needs more than 32 bits. It is held at the largest value, where plain truncation
    // would give 0, the year 1970.
    if constexpr (sizeof(std::time_t) > 4) {
        EXPECT_EQ(RecordTimeOf(std::time_t{4294967296}), 4294967295u);  // past 2106
    }
}

TEST(LogTimeText, MonthNamesStayEnglishUnderAnotherLocale)
{
    // The C.utf8 locale is all a bare system has; any locale with other month
    // names would do, so this only runs where one is installed.
    const char* old = setlocale(LC_TIME, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it points to.
    std::string saved = old ? old : "C";
    // The second locale is tried when the first is missing. A failed setlocale changes nothing, so
    // the skip has nothing to restore.
    if (!setlocale(LC_TIME, "de_DE.UTF-8") && !setlocale(LC_TIME, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with other month names installed";
    // Sixty days back from March 7 is January 7, as 2024 has a leap February: 29 days to February
    // 7, then 31 more.
    EXPECT_EQ(CRcvLog(1709802303 - 86400 * 60).GetTimeText(), "Jan 07, 2024  09:05:03");
    // The locale belongs to the process, so later tests would run under it if it weren't put back.
    setlocale(LC_TIME, saved.c_str());
}

TEST(LogRecords, NewRecordsStartAsTheSubmissionDescribes)
{
    // The time is the one they are made with (the document's clock); the
    // loading defaults wait for the stored one.
    CRcvLog rcv(1709802303);
    CSendLog sub(42, 4, 1709802304);
    CSendLog loadDefault;
    EXPECT_EQ(rcv.m_time, 1709802303u);
    EXPECT_EQ(sub.m_time, 1709802304u);
    EXPECT_EQ(CRcvLog().m_time, 0u);
    EXPECT_EQ(loadDefault.m_time, 0u);
    EXPECT_FALSE(sub.m_accepted);
    EXPECT_FALSE(sub.m_notified);
    EXPECT_EQ(sub.m_mhaRef, 42);
    EXPECT_EQ(sub.m_ackLevel, 4);
    // The OR is 0 exactly when every one of these fields is 0, so one check covers them all.
    EXPECT_EQ(sub.m_ackMask | sub.m_gwyRefNum | sub.m_diagCode | sub.m_status | sub.m_originId |
                  sub.m_origin,
              0);
    EXPECT_FALSE(loadDefault.m_notified);
    // Until a notification is recorded both texts are empty, even though the zero fields would
    // otherwise read as a satellite's response.
    EXPECT_EQ(sub.GetReceiveAckText(), "");
    EXPECT_EQ(sub.GetErrorCodeText(), "");
}

TEST(LogRecords, AckLevelAndOriginNames)
{
    const char* levels[] = {"None", "Gwy Nack", "Gwy Ack", "Recipient Nack", "Recipient Ack",
                            "(Undefined)", "(Undefined)"};
    // Levels 0 to 4 have names; 5 and 6 show that values past the table get a text rather than an
    // out-of-range read.
    for (uint8_t level = 0; level < 7; ++level) {
        CSendLog s(0, level);
        EXPECT_EQ(s.GetRequestAckText(), levels[level]) << int(level);
    }
    EXPECT_STREQ(AckLevelName(255), "(Undefined)");
    EXPECT_STREQ(OriginName(0), "Satellite");
    EXPECT_STREQ(OriginName(1), "Gwy");
    EXPECT_STREQ(OriginName(2), "Recipient");
    EXPECT_STREQ(OriginName(3), "SC");
    EXPECT_STREQ(OriginName(4), "(Undefined)");
}

TEST(LogRecords, ReceiveAckAndErrorCodeTextsFollowTheRecordedStatus)
{
    // The text is the origin's name plus the outcome: statuses 0, 1 and 10 read as Nack and 15 as
    // Ack, while 2 and 7 leave the name alone. The error code appears just for a Nack and is left
    // out for 112. A code of 0 is shown as "0", so zero doesn't mean "no code".
    struct Case {
        bool notified;
        uint8_t origin, status, diag;
        const char* receiveAck;
        const char* errorCode;
    } cases[] = {
        {false, 1, 1, 5, "", ""},
        {true, 1, 1, 112, "Gwy Nack", ""},
        {true, 1, 1, 5, "Gwy Nack", "5"},
        {true, 0, 0, 0, "Satellite Nack", "0"},
        {true, 2, 10, 255, "Recipient Nack", "255"},
        {true, 2, 15, 5, "Recipient Ack", ""},
        {true, 3, 7, 5, "SC", ""},
        {true, 1, 2, 5, "Gwy", ""},
    };
    for (const Case& c : cases) {
        // The fields are set directly, so the texts are tested apart from the rules on which
        // responses get recorded.
        CSendLog s(1, 0);
        s.m_notified = c.notified;
        s.m_origin = c.origin;
        s.m_status = c.status;
        s.m_diagCode = c.diag;
        SCOPED_TRACE(testing::Message() << "origin " << int(c.origin) << " status " << int(c.status)
                                        << " diag " << int(c.diag));
        EXPECT_EQ(s.GetReceiveAckText(), c.receiveAck);
        EXPECT_EQ(s.GetErrorCodeText(), c.errorCode);
    }
}

// ackMask defaults to 1 because a recipient's acknowledgment is recorded only with bit 0 set. The
// complete flag keeps its default, which the matching tests rely on.
CSysResponseFields Response(uint8_t origin, uint8_t status, uint8_t mhaRef, uint16_t gwyRef,
                            uint8_t ackMask = 1, uint8_t diag = 0, uint8_t originId = 0)
{
    CSysResponseFields r;
    r.origin = origin;
    r.status = status;
    r.mhaRefNum = mhaRef;
    r.gwyRefNum = gwyRef;
    r.ackMask = ackMask;
    r.diagCode = diag;
    r.originId = originId;
    return r;
}

TEST(DeliveryNotification, GwyAckThenRecipientAckOnTheSameSubmission)
{
    std::deque<CSendLog> records = {CSendLog(6, 4), CSendLog(7, 4), CSendLog(8, 4)};
    bool changed = false;
    // The result is the index of the matched record. A gateway response is matched by mha ref 7,
    // which is index 1, and its 0x1234 is stored there. Its ack mask of 0 doesn't stop the
    // recording.
    EXPECT_EQ(ApplySysResponse(records, Response(1, 15, 7, 0x1234, 0, 0, 9), changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(records[1].m_gwyRefNum, 0x1234);
    EXPECT_EQ(records[1].m_originId, 9);
    EXPECT_EQ(records[1].GetReceiveAckText(), "Gwy Ack");

    // A recipient's response is matched by the gateway's number, so the mha ref of 99 is ignored.
    // It finds the record just because the gateway's response came first and supplied 0x1234.
    EXPECT_EQ(ApplySysResponse(records, Response(2, 15, 99, 0x1234, 1), changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(records[1].GetReceiveAckText(), "Recipient Ack");
    EXPECT_EQ(records[1].m_ackMask, 1);
    for (size_t i : {0, 2})
        EXPECT_FALSE(records[i].m_notified) << i;

    // The same notification again changes nothing the document must save.
    EXPECT_EQ(ApplySysResponse(records, Response(2, 15, 99, 0x1234, 1), changed), 1);
    // The call clears the flag itself; it was still true from the notification before.
    EXPECT_FALSE(changed);
}

TEST(DeliveryNotification, MatchesThatRecordNothing)
{
    CSendLog s(7, 4);
    s.m_gwyRefNum = 0x1234;
    // Starts as true so that the check below proves the call writes false and doesn't merely leave
    // the flag alone.
    bool changed = true;
    // Recipient acknowledgment without bit 0 of ack_mask: matched, not recorded.
    EXPECT_TRUE(s.ApplyResponse(Response(2, 15, 0, 0x1234, 0xFE), &changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(s.m_notified);
    // A status that is neither Nack nor Ack: matched, not recorded; a Gwy
    // response still teaches the gateway's number.
    EXPECT_TRUE(s.ApplyResponse(Response(0, 5, 7, 0), &changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(s.ApplyResponse(Response(1, 5, 7, 0x4321), &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(s.m_gwyRefNum, 0x4321);
    EXPECT_FALSE(s.m_notified);
}

TEST(DeliveryNotification, WhatDoesNotMatch)
{
    CSendLog s(7, 4);
    s.m_gwyRefNum = 0x1234;
    // Satellite and mha ref 7 would match this record, so the complete flag alone turns the
    // response away.
    CSysResponseFields incomplete = Response(0, 0, 7, 0);
    incomplete.complete = false;
    struct Case {
        const char* what;
        CSysResponseFields r;
    } cases[] = {
        {"unknown origin", Response(4, 0, 7, 0x1234)},
        {"satellite, other mha ref", Response(0, 0, 8, 0x1234)},
        {"SC, other mha ref", Response(3, 0, 8, 0x1234)},
        {"gwy, other mha ref", Response(1, 0, 8, 0x1234)},
        {"recipient, other gwy ref", Response(2, 0, 7, 0x1235)},
        {"too short to read", incomplete},
    };
    // Each case works on a fresh copy, so one response can't affect the next. In the recipient
    // case the mha ref does match, which shows that the gateway's number alone decides there.
    for (const Case& c : cases) {
        CSendLog copy = s;
        bool changed = true;
        EXPECT_FALSE(copy.ApplyResponse(c.r, &changed)) << c.what;
        EXPECT_FALSE(changed) << c.what;
        EXPECT_EQ(copy.m_gwyRefNum, 0x1234) << c.what;
        EXPECT_FALSE(copy.m_notified) << c.what;
    }
    std::deque<CSendLog> records = {s};
    bool changed = true;
    // No match returns -1 and still clears the flag, so a caller may test either one.
    EXPECT_EQ(ApplySysResponse(records, Response(4, 0, 7, 0), changed), -1);
    EXPECT_FALSE(changed);
}

TEST(DeliveryNotification, TheNewestSubmissionWithTheNumberTakesItAndTheSearchStopsThere)
{
    // Numbers come round again after 255 submissions.
    std::deque<CSendLog> records = {CSendLog(7, 2), CSendLog(8, 2), CSendLog(7, 2), CSendLog(9, 2)};
    bool changed = false;
    // Records 0 and 2 both carry 7. The search runs from the newest end, so index 2 takes the
    // response and the older one stays without a notification.
    EXPECT_EQ(ApplySysResponse(records, Response(0, 1, 7, 0, 0, 112), changed), 2);
    EXPECT_EQ(records[2].GetReceiveAckText(), "Satellite Nack");
    EXPECT_FALSE(records[0].m_notified);
    // A match that records nothing still ends the search.
    EXPECT_EQ(ApplySysResponse(records, Response(3, 5, 7, 0), changed), 2);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(records[0].m_notified);
}

// A System Response from the SC as it arrives: origin, origin_id, status,
// diag_code, mha_ref_num, gwy_ref_num (little-endian), ack_mask.
std::unique_ptr<CSysResponsePkt> SysResponseBytes(std::vector<uint8_t> fields, uint32_t length = 15)
{
    // Five header bytes and the eight field bytes make 13, leaving two of the default 15 for the
    // checksum. A shorter length cuts the packet, and missing fields are filled with zeros.
    std::vector<uint8_t> b = {0x05, 0x0B, static_cast<uint8_t>(length), 0x00, 0x01};
    b.insert(b.end(), fields.begin(), fields.end());
    b.resize(length);
    auto p = std::make_unique<CSysResponsePkt>(length, b.data());
    // The checksum is set last, once all the other bytes are in place.
    p->SetChecksum();
    return p;
}

TEST(DeliveryNotification, ReadsTheFieldsOfAReceivedSystemResponse)
{
    std::deque<CSendLog> records = {CSendLog(7, 4), CSendLog(8, 4)};
    auto response = SysResponseBytes({1, 9, 1, 5, 8, 0x34, 0x12, 0x03});
    bool changed = false;
    // Mha ref 8 selects index 1. The bytes 0x34 0x12 are read low byte first as 0x1234, and status
    // 1 with code 5 gives a Nack showing "5".
    EXPECT_EQ(ApplySysResponse(records, *response, changed), 1);
    EXPECT_TRUE(changed);
    const CSendLog& r = records[1];
    EXPECT_EQ(r.m_origin, 1);
    EXPECT_EQ(r.m_originId, 9);
    EXPECT_EQ(r.m_status, 1);
    EXPECT_EQ(r.m_diagCode, 5);
    EXPECT_EQ(r.m_gwyRefNum, 0x1234);
    EXPECT_EQ(r.m_ackMask, 3);
    EXPECT_EQ(r.GetErrorCodeText(), "5");

    // Cut short before ack_mask: it names no record, even one that would match
    // the zeros read past its end.
    std::deque<CSendLog> zeros = {CSendLog(0, 0)};
    // Twelve bytes hold the header, five fields and the checksum, so the packet ends before the
    // gateway's number. The record's mha ref is 0, the same as the packet's, so the length check
    // has to refuse it.
    auto cut = SysResponseBytes({0, 0, 0, 0, 0}, 12);
    EXPECT_EQ(ApplySysResponse(zeros, *cut, changed), -1);
    EXPECT_FALSE(zeros[0].ApplyResponse(*cut));
    EXPECT_FALSE(zeros[0].m_notified);
}

TEST(Acceptance, ANumberGivenOutAgainIsToldApartByTheRecordsIdentity)
{
    // 7 dropped after six transmissions, then 7 given out again.
    std::deque<CSendLog> records = {CSendLog(7, 2), CSendLog(8, 2), CSendLog(7, 2)};
    // Both records carry 7 but have different ids, which lets a caller hold on to one submission
    // while numbers are reused. No record here has id 0, so looking it up finds nothing.
    EXPECT_NE(records[0].m_id, records[2].m_id);
    EXPECT_EQ(FindSendLogRecord(records, records[2].m_id), 2);
    EXPECT_EQ(FindSendLogRecord(records, 0), -1);
    records[2].m_accepted = true;

    // The gateway's notification for 7 goes to the submission the SC took,
    // not to the older one it never had, even when that one is newer.
    auto gwyAck = SysResponseBytes({1, 9, 15, 0, 7, 0x34, 0x12, 0x00});
    bool changed = false;
    // The accepted record is now the oldest and an unaccepted 7 the newest. Index 0 is expected,
    // so acceptance counts before age.
    std::deque<CSendLog> reversed = {records[2], records[1], records[0]};
    EXPECT_EQ(ApplySysResponse(reversed, *gwyAck, changed), 0);
    EXPECT_TRUE(reversed[0].m_notified);
    EXPECT_FALSE(reversed[2].m_notified);
    // None of them accepted: the newest with the number, as before.
    std::deque<CSendLog> waiting = {CSendLog(7, 2), CSendLog(7, 2)};
    // With neither accepted, age decides again and index 1, the newest, takes it.
    EXPECT_EQ(ApplySysResponse(waiting, *gwyAck, changed), 1);

    CSendLog s(3, 0);
    // The number must equal the record's own; a different one returns false and leaves the record
    // unaccepted.
    EXPECT_FALSE(s.MarkAccepted(4));
    EXPECT_FALSE(s.m_accepted);
    EXPECT_TRUE(s.MarkAccepted(3));
    EXPECT_TRUE(s.m_accepted);
}

// Serialize both loads and stores, so it can't be called on a const record; the by-value copy lets
// tests pass temporaries and const records.
std::vector<uint8_t> Store(CSendLog s)
{
    CArchive ar;
    s.Serialize(ar);
    return ar.TakeBuffer();
}

TEST(LogRecordStorage, SendRecordLayoutAndRoundTrip)
{
    CSendLog s(0x66, 3);
    s.m_accepted = true;
    s.m_notified = true;
    s.m_ackMask = 0x11;
    s.m_diagCode = 0x22;
    s.m_origin = 2;
    s.m_originId = 0x33;
    s.m_status = 15;
    s.m_gwyRefNum = 0xBEEF;
    s.m_time = 0x65E98B3F;
    // The 21 bytes are two 4-byte booleans, seven single bytes from the ack level to the status,
    // then the 2-byte gateway number and the 4-byte time, both low byte first. No byte is left for
    // the record's id, so it isn't stored. Moving a field would make existing documents load
    // wrongly.
    std::vector<uint8_t> expected = {1,    0,    0, 0, 1,    0,    0,    0,    3,    0x11, 0x22,
                                     0x66, 2, 0x33, 15, 0xEF, 0xBE, 0x3F, 0x8B, 0xE9, 0x65};
    ASSERT_EQ(Store(s), expected);

    CArchive in(expected.data(), expected.size());
    CSendLog back;
    back.Serialize(in);
    ASSERT_TRUE(in.Ok());
    // Storing the loaded record again compares all the stored fields at once.
    EXPECT_EQ(Store(back), expected);
    EXPECT_TRUE(back.m_accepted);
    EXPECT_TRUE(back.m_notified);
    EXPECT_EQ(back.m_time, 0x65E98B3Fu);

    // Any non-zero 32-bit boolean is true.
    std::vector<uint8_t> odd = expected;
    odd[0] = 0;
    // The accepted word becomes 0x80000000, which a reader testing just the low byte would take as
    // false.
    odd[3] = 0x80;
    odd[4] = 0;
    CArchive oddIn(odd.data(), odd.size());
    // The record still holds true for both flags from the first load, so the false below shows
    // that loading overwrites old values.
    back.Serialize(oddIn);
    EXPECT_TRUE(back.m_accepted);
    EXPECT_FALSE(back.m_notified);
}

TEST(LogRecordStorage, ARefusedSubmissionStoresAsAcceptedTwoWhichOlderReadersTakeAsNotToSend)
{
    CSendLog s(0x21, 2);
    s.MarkRefused();
    // A refused record no longer waits for the SC, though its accepted flag stays false; both
    // flags matter when deciding what to send.
    EXPECT_FALSE(s.AwaitsAcceptance());
    EXPECT_EQ(s.GetReceiveAckText(), "Refused");
    const std::vector<uint8_t> stored = Store(s);
    // The accepted word is 2: "not 0", so a reader that knows only accepted
    // or not never sends it again either.
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 4), (std::vector<uint8_t>{2, 0, 0, 0}));

    CArchive in(stored.data(), stored.size());
    CSendLog back;
    back.Serialize(in);
    ASSERT_TRUE(in.Ok());
    // The value 2 is told apart from other non-zero words: it loads as refused and not accepted,
    // while 1 and 0x80000000 load as accepted.
    EXPECT_TRUE(back.m_refused);
    EXPECT_FALSE(back.m_accepted);
    EXPECT_FALSE(back.AwaitsAcceptance());
    EXPECT_EQ(Store(back), stored);
}

TEST(LogRecordStorage, RecordsCutShortChangeNothing)
{
    CSendLog s(1, 1);
    std::vector<uint8_t> bytes = Store(CSendLog(9, 4));
    // One byte short of the full 21: every field but the time could be read, yet none of them may
    // reach the record.
    CArchive in(bytes.data(), 20);
    CSendLog before = s;
    s.Serialize(in);
    EXPECT_FALSE(in.Ok());
    // Compares the stored forms, so a change to any stored field would show.
    EXPECT_EQ(Store(s), Store(before));

    uint8_t time[3] = {1, 2, 3};
    CRcvLog r(77);
    // Three of the time's four bytes: the old 77 must stay, not a value put together from part of
    // the data.
    CArchive rin(time, sizeof time);
    r.Serialize(rin);
    EXPECT_FALSE(rin.Ok());
    EXPECT_EQ(r.m_time, 77u);

    CArchive out;
    // A Receive Log record is stored as its time alone, four bytes, low byte first.
    CRcvLog(0x01020304).Serialize(out);
    EXPECT_EQ(out.GetBuffer(), (std::vector<uint8_t>{4, 3, 2, 1}));
}

// A packet with chosen list texts.
class CTextPkt : public CPkt {
public:
    CTextPkt(bool hasRef, uint8_t ref) : CPkt(0x05, 0x0C, 9), m_hasRef(hasRef), m_ref(ref) {}
    // The number is written even when the result is false, so a caller that ignores the result
    // would show a number the packet doesn't have.
    bool GetMhaRefNum(uint8_t& out) const override
    {
        out = m_ref;
        return m_hasRef;
    }
    std::string GetKindName() const override { return "OB Message"; }
    std::string GetAddressSummary() const override { return "alice"; }
    std::string GetSubjectSummary() const override { return "hello"; }

private:
    bool m_hasRef;
    uint8_t m_ref;
};

TEST(LogColumns, RowsHoldTheViewsColumnsInOrder)
{
    CRcvLog rcv(1709802303);
    // The packet's address text fills the second column here and the To column in the other two
    // lists; just the heading differs.
    EXPECT_EQ(ReceiveLogRow(CTextPkt(true, 7), rcv),
              (std::vector<std::string>{"OB Message", "alice", "hello", "Mar 07, 2024  09:05:03"}));

    CSendLog s(7, 2);
    s.m_time = 1709802303;
    s.m_notified = true;
    s.m_origin = 1;
    s.m_status = 1;
    s.m_diagCode = 5;
    // "Gwy Ack" is the level requested, 2, while "Gwy Nack" comes from the recorded origin 1 and
    // status 1, and "5" from the diagnostic code.
    EXPECT_EQ(SendLogRow(CTextPkt(true, 7), s),
              (std::vector<std::string>{"  7", "OB Message", "alice", "hello",
                                        "Mar 07, 2024  09:05:03", "Gwy Ack", "Gwy Nack", "5"}));
    EXPECT_EQ(IbQueueRow(CTextPkt(true, 254)),
              (std::vector<std::string>{"254", "OB Message", "alice", "hello"}));

    // 255 stands for no number, as does a packet that reports none. 0 is a real number and is
    // padded to three characters like the others, giving "  0".
    EXPECT_EQ(MhaRefText(CTextPkt(true, 255)), "");
    EXPECT_EQ(MhaRefText(CTextPkt(false, 7)), "");
    EXPECT_EQ(MhaRefText(CTextPkt(true, 0)), "  0");

    std::vector<std::string> headings;
    for (const LogColumn& c : kSendLogColumns)
        headings.push_back(c.heading);
    // These headings must keep the order of SendLogRow's fields, as rows and headings are matched
    // by position.
    EXPECT_EQ(headings, (std::vector<std::string>{"mha ref num", "Type", "To", "Subject", "Time",
                                                  "Request Ack Level", "Receive Ack Level",
                                                  "Error Code"}));
    // The address column is at index 1 here but at 2 in the queue, whose first column is the mha
    // ref num.
    EXPECT_STREQ(kReceiveLogColumns[1].heading, "From");
    EXPECT_STREQ(kIbQueueColumns[2].heading, "To");
}

} // namespace
