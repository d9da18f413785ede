#include "packets/MessagePackets.h"

#include "packets/Formatters.h"
#include "packets/MessageBody.h"
#include "packets/OrAddress.h"

#include <algorithm>

namespace {

constexpr uint8_t kIbMessage = 0x06;
constexpr uint8_t kIbDefaultMessage = 0x07;
constexpr uint8_t kByteModeMessageRef = 0x36;
constexpr uint8_t kUserMessageRef = 0x3C;
constexpr uint8_t kUserAppMessageRef = 0x4A;

// Envelope header (5 bytes) and checksum (2 bytes).
constexpr uint32_t kEnvelope = 7;
// The IB Message's fixed fields end at 13; the recipients start there.
constexpr uint32_t kIbRecipients = 13;
constexpr uint32_t kIbMhaRefNum = 10;
constexpr uint32_t kIbRcpntQuan = 11;
constexpr uint32_t kIbSubjectInd = 12;
// A reference with time stamp carries its auxiliary type and body from 21.
constexpr uint32_t kTimeStampedBody = 21;
constexpr uint32_t kDefMsgMhaRefNum = 5;
constexpr uint32_t kDefMsgBody = 6;

// The mha_ref_num that types 0x36 and 0x3C and the references with time stamp must hold to pass
// AreFieldsValid.
constexpr uint8_t kNoReference = 255;

// Room for the rendering of a typical message from the start, rather than
// growing the text piece by piece.
constexpr size_t kRenderingReserve = 512;

// A day above 6 gives an empty string, so the time stamp line then shows empty parentheses.
const char* DayOfWeekName(uint8_t day)
{
    static const char* const names[7] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
    return day < 7 ? names[day] : "";
}

// Must count exactly what the sending constructor of CIbMsgPkt writes; the 8 is for the fields at
// 5 to 12. With body type 0, a subject, 1 recipient byte, 2 subject bytes and 5 body bytes it is 7
// + 8 + 1 + 3 + 1 + 5 = 25.
uint32_t IbMessageLength(uint8_t msgBodyType, uint8_t subjectInd, uint32_t recipientCount,
                         uint32_t subjectCount, uint32_t bodyCount)
{
    return kEnvelope + 8 + recipientCount + (subjectInd ? subjectCount + 1 : 0) +
           (HasAuxBodyType(msgBodyType) ? 1 : 0) + bodyCount;
}

// The IB Message's fixed fields from gwy_id to rcpnt_quan, which the
// references with time stamp show too.
void AppendIbFixedFields(std::string& out, const CIbMsgPkt& p)
{
    AppendPrintf(out,
                 "gwy_id : %d\npolled : %d\nack_level : %d\npriority : %d\n"
                 "msg_body_type : %d\nmha_ref_num : %d\nrcpnt_quan : %d\n",
                 p.GetGwyId(), p.GetPolled(), p.GetAckLevel(), p.GetPriority(), p.GetMsgBodyType(),
                 p.GetByte(kIbMhaRefNum), p.GetRcpntQuan());
}

} // namespace

// ---------------------------------------------------------------- CMailPkt

bool CMailPkt::IsLengthValid() const
{
    return HasFixedHeader();
}

std::string CMailPkt::GetSubjectSummary() const
{
    // The subject indicator is a fixed field, so it is consulted only once the fixed header is
    // known to be there.
    return HasFixedHeader() ? SubjectText() : std::string();
}

bool CMailPkt::AreFieldsValid() const
{
    const MailLayout& layout = GetLayout();
    // A missing field passes, so a short packet is not rejected here; IsLengthValid is the test
    // for that.
    return FieldAtMost(layout.msgBodyType, 15) && FieldAtMost(layout.addressCount, 7) &&
           FieldAtMost(layout.subjectInd, 1);
}

uint32_t CMailPkt::GetBodyOffset() const
{
    // Both lengths are virtual calls, so the one-byte recipient field of type 0x3C is taken into
    // account without an override here.
    return GetAddressesOffset() + GetAddressesLength() + GetSubjectLength();
}

uint32_t CMailPkt::GetSubjectLength() const
{
    // Any indicator other than 1 means no subject field, and the body part follows the addresses
    // at once.
    if (GetSubjectInd() != 1)
        return 0;
    const uint32_t end = PayloadEnd();
    const uint32_t s = GetAddressesOffset() + GetAddressesLength();
    uint32_t n = 0;
    while (s + n < end && GetByte(s + n) != 0)
        ++n;
    // True only when the scan stopped at a NUL with at least one byte after it. With s = 14 and
    // end = 20, "Hi" and its NUL give n = 2 and a length of 3, so the next field starts at 17. A
    // NUL in the last payload byte gets the same n + 1 from end - s below. The end >= s test there
    // keeps the unsigned subtraction from wrapping when the payload stops before the subject.
    if (s + n + 1 < end)
        return n + 1;
    // No room for the NUL and a byte after it: the subject runs to the end of
    // the payload.
    return end >= s ? end - s : 0;
}

uint32_t CMailPkt::GetAddressesLength() const
{
    const uint32_t count = GetAddressCount();
    uint32_t pos = GetAddressesOffset();
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = GetAddressLength(pos);
        // Zero means the payload is used up, so an address count larger than the packet can hold
        // adds nothing more to the total.
        if (length == 0)
            break;
        total += length;
        pos += length;
    }
    return total;
}

uint32_t CMailPkt::GetAddressesOffset() const
{
    return GetLayout().addresses;
}

uint8_t CMailPkt::GetSubjectInd() const
{
    return GetByte(GetLayout().subjectInd);
}

uint8_t CMailPkt::GetAddressCount() const
{
    return GetByte(GetLayout().addressCount);
}

uint8_t CMailPkt::GetMsgBodyType() const
{
    return GetByte(GetLayout().msgBodyType);
}

uint32_t CMailPkt::GetAddressLength(uint32_t pos) const
{
    // The leading :: is required, since the member function hides the free one of the same name.
    // The span starts at packet byte 0, so pos remains a packet offset.
    return ::GetAddressLength({GetData(0), PayloadEnd()}, pos);
}

std::string CMailPkt::FormatAddress(uint32_t& pos, uint32_t length, bool originator,
                                    bool& valid) const
{
    return ::FormatAddress({GetData(0), PayloadEnd()}, pos, length, originator, valid);
}

void CMailPkt::AppendRecipients(std::string& out, bool hasOriginator) const
{
    // Bounded by the address field, so that a one-byte recipient field never
    // reads into the fields after it.
    const uint32_t offset = GetAddressesOffset();
    // The smaller end matters when the payload stops before the addresses begin. The count still
    // comes from the packet, so a count higher than the field can satisfy appears as a format
    // error in the text.
    const uint32_t fieldEnd = std::min(offset + GetAddressesLength(), PayloadEnd());
    ::AppendRecipients(out, {GetData(0), fieldEnd}, offset, GetAddressCount(), hasOriginator);
}

std::string CMailPkt::FormatRecipients(bool hasOriginator) const
{
    std::string out;
    AppendRecipients(out, hasOriginator);
    return out;
}

void CMailPkt::AppendOriginator(std::string& out) const
{
    const uint32_t offset = GetAddressesOffset();
    // Same bound as for the recipients; an address without a terminal cannot run on into the
    // subject or body when the field is one byte.
    const uint32_t fieldEnd = std::min(offset + GetAddressesLength(), PayloadEnd());
    ::AppendOriginator(out, {GetData(0), fieldEnd}, offset, GetAddressCount());
}

std::string CMailPkt::FormatOriginator() const
{
    std::string out;
    AppendOriginator(out);
    return out;
}

std::optional<uint8_t> CMailPkt::GetAuxBodyType() const
{
    const uint32_t pos = GetBodyOffset();
    // The body type is tested first because without an auxiliary byte this position already
    // belongs to the body. An empty result therefore has two meanings, which AppendMsgBodyType
    // tells apart by the body type.
    if (!HasAuxBodyType(GetMsgBodyType()) || !HasField(pos))
        return std::nullopt;
    return GetByte(pos);
}

uint32_t CMailPkt::GetBodyStart() const
{
    // The auxiliary byte is counted even when the packet ends before it, so the start can lie
    // beyond the payload; GetBodyLength allows for that.
    return GetBodyOffset() + (HasAuxBodyType(GetMsgBodyType()) ? 1 : 0);
}

uint32_t CMailPkt::GetBodyLength() const
{
    const uint32_t start = GetBodyStart();
    // Guards the unsigned subtraction. If the payload ends at 14 where a needed auxiliary byte
    // should be, the start is 15 and the length is 0.
    return PayloadEnd() > start ? PayloadEnd() - start : 0;
}

void CMailPkt::AppendSubject(std::string& out) const
{
    const uint32_t length = GetSubjectLength();
    // The length includes the NUL, hence the - 1. A length of 1 is an empty subject, and 0 would
    // wrap in the subtraction.
    if (length > 1)
        AppendChars(out, GetData(GetAddressesOffset() + GetAddressesLength()), length - 1);
}

std::string CMailPkt::SubjectText() const
{
    std::string text;
    AppendSubject(text);
    return text;
}

void CMailPkt::AppendBody(std::string& out, bool hex) const
{
    const uint8_t bodyType = GetMsgBodyType();
    const std::optional<uint8_t> aux = GetAuxBodyType();
    out += "Message body type : ";
    AppendMsgBodyType(out, bodyType, aux);
    out += "\nMessage : \n";
    const uint32_t count = GetBodyLength();
    // With an empty body the start may be past the payload, so no pointer is taken and a null one
    // goes along with count 0.
    AppendMsgBody(out, bodyType, aux, hex, count ? GetData(GetBodyStart()) : nullptr, count);
}

// --------------------------------------------------------------- CIbMsgPkt

CIbMsgPkt::CIbMsgPkt(uint32_t length, const uint8_t* bytes) : CMailPkt(length, bytes) {}

// The total length goes to the base class before any field is written, so it and the writes below
// must change together. recipientCount is the size of the address bytes, whereas rcpntQuan is the
// number of addresses stored in the header; the two are not compared here.
CIbMsgPkt::CIbMsgPkt(uint8_t start, uint8_t gwyId, uint8_t polled, uint8_t ackLevel,
                     uint8_t priority, uint8_t msgBodyType, uint8_t mhaRefNum, uint8_t rcpntQuan,
                     uint8_t subjectInd, const uint8_t* recipients, uint32_t recipientCount,
                     const uint8_t* subject, uint32_t subjectCount, const uint8_t* body,
                     uint32_t bodyCount, uint8_t auxBodyType)
    : CMailPkt(start, kIbMessage,
               IbMessageLength(msgBodyType, subjectInd, recipientCount, subjectCount, bodyCount))
{
    // The order is the packet order of bytes 5 to 12.
    const uint8_t fields[8] = {gwyId,     polled,    ackLevel,  priority,
                               msgBodyType, mhaRefNum, rcpntQuan, subjectInd};
    CopyIn(5, fields, sizeof fields);
    uint32_t pos = kIbRecipients;
    CopyIn(pos, recipients, recipientCount);
    pos += recipientCount;
    if (subjectInd) {
        CopyIn(pos, subject, subjectCount);
        pos += subjectCount;
        // This NUL is what GetSubjectLength later scans for to find the end of the subject.
        SetByte(pos++, 0);
    }
    if (HasAuxBodyType(msgBodyType))
        SetByte(pos++, auxBodyType);
    CopyIn(pos, body, bodyCount);
    // Comes after the writes so that the checksum is set over the finished bytes.
    SetChecksum();
}

const CMailPkt::MailLayout& CIbMsgPkt::GetLayout() const
{
    // The minimum of 15 is the 13 bytes before the recipients plus the 2 of the checksum. The
    // object is static because a reference to it is returned.
    static constexpr MailLayout layout{kIbSubjectInd, 9, kIbRcpntQuan, kIbRecipients, 15};
    return layout;
}

bool CIbMsgPkt::GetMhaRefNum(uint8_t& out) const
{
    // On failure out is left as it was, so callers must look at the result first.
    if (!HasFixedHeader())
        return false;
    out = GetByte(kIbMhaRefNum);
    return true;
}

std::string CIbMsgPkt::GetAddressSummary() const
{
    // The false says that the list has no originator, so the first address already counts as a
    // recipient.
    return HasFixedHeader() ? FormatRecipients(false) : std::string();
}

std::string CIbMsgPkt::GetKindName() const
{
    switch (GetType()) {
    case kByteModeMessageRef:
        return "Message(Byte Mode)";
    case kUserMessageRef:
        return "Message(User)";
    case kUserAppMessageRef:
        return "Message(User Application)";
    default:
        return "Message";
    }
}

void CIbMsgPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!HasFixedHeader())
        return AppendShortText(out);
    out.reserve(out.size() + kRenderingReserve);
    if (allContent)
        AppendIbFixedFields(out, *this);
    out += "To : ";
    AppendRecipients(out, false);
    out += '\n';
    out += "Subject : ";
    AppendSubject(out);
    out += '\n';
    AppendBody(out, hex);
}

void CIbMsgPkt::AppendFields(std::string& out) const
{
    AppendDescription(out, true, true);
}

bool CIbMsgPkt::AreFieldsValid() const
{
    // Offsets 6, 7 and 8 are polled, ack_level and priority.
    if (!CMailPkt::AreFieldsValid() || !FieldAtMost(6, 1) || !FieldAtMost(7, 4) ||
        !FieldAtMost(8, 3))
        return false;
    if (GetType() == kByteModeMessageRef || GetType() == kUserMessageRef)
        return FieldEquals(kIbMhaRefNum, kNoReference) && FieldEquals(kIbRcpntQuan, 1) &&
               FieldEquals(kIbSubjectInd, 0);
    return true;
}

uint32_t CIbMsgPkt::GetSubjectLength() const
{
    // For type 0x3C the subject indicator is not even consulted, so a stray 1 there cannot shift
    // the body.
    return GetType() == kUserMessageRef ? 0 : CMailPkt::GetSubjectLength();
}

uint32_t CIbMsgPkt::GetAddressesLength() const
{
    // The byte counts as the whole field whatever its value. Scanning for a terminal instead could
    // swallow part of the body.
    if (GetType() == kUserMessageRef)
        return HasField(kIbRecipients) ? 1 : 0;
    return CMailPkt::GetAddressesLength();
}

// ---------------------------------------------------------- CIbIoMsgRefPkt

CIbIoMsgRefPkt::CIbIoMsgRefPkt(uint32_t length, const uint8_t* bytes) : CIbMsgPkt(length, bytes) {}

const CMailPkt::MailLayout& CIbIoMsgRefPkt::GetLayout() const
{
    // The fixed header runs through the time stamp.
    static constexpr MailLayout layout{kIbSubjectInd, 9, kIbRcpntQuan, kIbRecipients,
                                       kTimeStampedBody + 2};
    // The minimum is 21 + 2 = 23, so a packet that passes HasFixedHeader also holds the time stamp
    // bytes 14 to 20.
    return layout;
}

std::string CIbIoMsgRefPkt::GetKindName() const
{
    switch (GetType()) {
    case 0x39:
        return "Message(Digital I/O)";
    case 0x3D:
        return "Message(Position)";
    case 0x3E:
        return "Message(GPS Position)";
    case 0x3F:
        return "Message(Battery)";
    case 0x40:
        return "Message(Binary)";
    case 0x41:
        return "Message(Analog I/O)";
    default:
        return "Message";
    }
}

void CIbIoMsgRefPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!HasFixedHeader())
        return AppendShortText(out);
    out.reserve(out.size() + kRenderingReserve);
    if (allContent) {
        AppendIbFixedFields(out, *this);
        AppendPrintf(out, "subject_ind : %d\n", GetSubjectInd());
    }
    out += "To : ";
    AppendRecipients(out, false);
    out += '\n';
    AppendPrintf(out, "Time Stamp: %02d/%2d/%2d (%s) %d:%02d:%02d\n", GetYear(), GetMonth(),
                 GetDay(), DayOfWeekName(GetDayOfWeek()), GetHour(), GetMinute(), GetSecond());
    AppendBody(out, hex);
}

bool CIbIoMsgRefPkt::AreFieldsValid() const
{
    // The base class applies the last three conditions to types 0x36 and 0x3C only, so they are
    // stated again for the types handled here.
    return CIbMsgPkt::AreFieldsValid() && FieldEquals(kIbMhaRefNum, kNoReference) &&
           FieldEquals(kIbRcpntQuan, 1) && FieldEquals(kIbSubjectInd, 0);
}

uint32_t CIbIoMsgRefPkt::GetBodyOffset() const
{
    // Replaces the sum used by CMailPkt, which would give 13 + 1 + 0 = 14, the first byte of the
    // time stamp.
    return kTimeStampedBody;
}

uint32_t CIbIoMsgRefPkt::GetSubjectLength() const
{
    return 0;
}

uint32_t CIbIoMsgRefPkt::GetAddressesLength() const
{
    return HasField(kIbRecipients) ? 1 : 0;
}

// --------------------------------------------------------------- CObMsgPkt

CObMsgPkt::CObMsgPkt(uint32_t length, const uint8_t* bytes) : CMailPkt(length, bytes) {}

const CMailPkt::MailLayout& CObMsgPkt::GetLayout() const
{
    // The minimum of 11 is the 9 bytes before the addresses plus the checksum.
    static constexpr MailLayout layout{6, 7, 8, 9, 11};
    return layout;
}

std::string CObMsgPkt::GetAddressSummary() const
{
    return HasFixedHeader() ? FormatOriginator() : std::string();
}

std::string CObMsgPkt::GetKindName() const
{
    return "Message";
}

void CObMsgPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!HasFixedHeader())
        return AppendShortText(out);
    out.reserve(out.size() + kRenderingReserve);
    if (allContent)
        AppendPrintf(out, "gwy_id : %d\nsubject_ind : %d\nmsg_body_type : %d\nor_quan : %d\n",
                     GetGwyId(), GetSubjectInd(), GetMsgBodyType(), GetOrQuan());
    out += "From : ";
    AppendOriginator(out);
    out += "\nTo : ";
    AppendRecipients(out, true);
    out += '\n';
    out += "Subject : ";
    AppendSubject(out);
    out += '\n';
    AppendBody(out, hex);
}

void CObMsgPkt::AppendFields(std::string& out) const
{
    AppendDescription(out, true, true);
}

// ------------------------------------------------------------ CIbDefMsgPkt

CIbDefMsgPkt::CIbDefMsgPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

// The 8 extra bytes are the 5 of the header, mha_ref_num and the 2 of the checksum. Four body
// bytes make a packet of 12, with the body at 6 to 9.
CIbDefMsgPkt::CIbDefMsgPkt(uint8_t start, uint8_t mhaRefNum, const uint8_t* body, uint32_t count)
    : CPkt(start, kIbDefaultMessage, count + kEnvelope + 1)
{
    SetByte(kDefMsgMhaRefNum, mhaRefNum);
    CopyIn(kDefMsgBody, body, count);
    SetChecksum();
}

bool CIbDefMsgPkt::IsLengthValid() const
{
    // The body may be empty; only mha_ref_num has to be present.
    return HasField(kDefMsgMhaRefNum);
}

bool CIbDefMsgPkt::GetMhaRefNum(uint8_t& out) const
{
    if (!HasField(kDefMsgMhaRefNum))
        return false;
    out = GetByte(kDefMsgMhaRefNum);
    return true;
}

std::string CIbDefMsgPkt::GetKindName() const
{
    return "Default Message";
}

void CIbDefMsgPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!HasField(kDefMsgMhaRefNum))
        return AppendShortPacketText(out, kDefMsgBody + 2);
    out.reserve(out.size() + kRenderingReserve);
    if (allContent)
        AppendPrintf(out, "mha_ref_num : %d\n", GetByte(kDefMsgMhaRefNum));
    out += "msg_body : \n";
    const uint32_t count = PayloadEnd() - kDefMsgBody;
    AppendUserData(out, hex, count ? GetData(kDefMsgBody) : nullptr, count);
}

void CIbDefMsgPkt::AppendFields(std::string& out) const
{
    AppendDescription(out, true, true);
}
