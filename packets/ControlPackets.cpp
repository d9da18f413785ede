#include "packets/ControlPackets.h"

#include "packets/CalendarDate.h"
#include "packets/Formatters.h"
#include "packets/PayloadFields.h"

namespace {

// GPS time starts on 6 January 1980 at midnight.
constexpr CalendarDate kGpsEpoch{80, 1, 6, 0, 0, 0};
// The 64-bit type matters: it makes the product with the week number 64-bit, which a 32-bit one
// would overflow from week 7102 on.
constexpr uint64_t kSecondsPerWeek = 604800;

} // namespace

// ---------------------------------------------------------------------------
// Link Level Acknowledgment

const char* LinkAckStatusText(uint8_t code)
{
    // The code is the index into this table, so its order must follow the status code constants of
    // CLinkAckPkt.
    static const char* const texts[] = {
        "No error",
        "Buffer unavailable",
        "Invalid checksum",
        "Invalid parameter",
        "Size exceeds queue capacity",
        "Ill-formed",
        "Unrecognized packet type",
        "Duplicate packet sequence number",
    };
    // Callers must be ready for a null result, since a received packet can carry a code above 7.
    return code < sizeof texts / sizeof texts[0] ? texts[code] : nullptr;
}

CLinkAckPkt::CLinkAckPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

CLinkAckPkt::CLinkAckPkt(uint8_t start, uint8_t statusCode) : CPkt(start, kType, kLength)
{
    SetByte(4, statusCode);
    // The checksum is set last, once the status byte is in place; a change to the byte afterwards
    // would call for a new checksum.
    SetChecksum();
}

uint8_t CLinkAckPkt::GetStatusCode() const { return Field8(*this, 4); }

bool CLinkAckPkt::IsLengthValid() const { return GetLength() == kLength; }

void CLinkAckPkt::AppendFields(std::string& out) const
{
    if (!HasField(4))
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "status_code : %d\n", GetStatusCode());
}

bool CLinkAckPkt::AreFieldsValid() const { return AtMost(*this, 4, kDuplicateSequence); }

// ---------------------------------------------------------------------------
// Configuration Command

CConfigCmdPkt::CConfigCmdPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

// The pin code takes bytes 5 to 8; the one-byte fields follow without gaps from 9 to 17.
uint32_t CConfigCmdPkt::GetPinCode() const { return Field32(*this, 5); }
uint8_t CConfigCmdPkt::GetDesiredGwyId() const { return Field8(*this, 9); }
uint8_t CConfigCmdPkt::GetDefPolled() const { return Field8(*this, 10); }
uint8_t CConfigCmdPkt::GetDefAckLevel() const { return Field8(*this, 11); }
uint8_t CConfigCmdPkt::GetDefRepOrInd() const { return Field8(*this, 12); }
uint8_t CConfigCmdPkt::GetDefMsgOrInd() const { return Field8(*this, 13); }
uint8_t CConfigCmdPkt::GetDefPriority() const { return Field8(*this, 14); }
uint8_t CConfigCmdPkt::GetDefMsgBodyType() const { return Field8(*this, 15); }
uint8_t CConfigCmdPkt::GetDefServType() const { return Field8(*this, 16); }
uint8_t CConfigCmdPkt::GetGwySearchMode() const { return Field8(*this, 17); }

bool CConfigCmdPkt::IsLengthValid() const { return GetLength() == kLength; }

void CConfigCmdPkt::AppendFields(std::string& out) const
{
    if (!HasField(17))
        return AppendShortPacketText(out, kLength);
    // The pin code is an unsigned 32-bit field shown with %d; a value of 2^31
    // and above (never valid) prints negative.
    AppendPrintf(out, "pin_code : %d\ndesired_gwy_id : %d\ndef_polled : %d\ndef_ack_level : %d\n"
                      "def_rep_or_ind : %d\ndef_msg_or_ind : %d\ndef_priority : %d\n"
                      "def_msg_body_type : %d\ndef_serv_type : %d\ngwy_search_mode : %d\n",
                      static_cast<int>(GetPinCode()), GetDesiredGwyId(), GetDefPolled(),
                      GetDefAckLevel(), GetDefRepOrInd(), GetDefMsgOrInd(), GetDefPriority(),
                      GetDefMsgBodyType(), GetDefServType(), GetGwySearchMode());
}

bool CConfigCmdPkt::AreFieldsValid() const
{
    // The pin code is limited to four decimal digits. A packet too short to hold it isn't rejected
    // by this test; its length is the business of IsLengthValid.
    if (HasField(5, 4) && GetPinCode() > 9999)
        return false;
    // The desired gateway id at byte 9 is left out because any value is accepted there.
    return AtMost(*this, 10, 1) && AtMost(*this, 11, 4) && AtMost(*this, 12, 3) &&
           AtMost(*this, 13, 15) && AtMost(*this, 14, 3) && AtMost(*this, 15, 15) &&
           AtMost(*this, 16, 15) && AtMost(*this, 17, 4);
}

// ---------------------------------------------------------------------------
// Communication Command

CCommCmdPkt::CCommCmdPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

CCommCmdPkt::CCommCmdPkt(uint8_t start, uint8_t typeCode, uint8_t gwyId, const uint8_t* valueBytes)
    : CPkt(start, kType, kLength)
{
    SetByte(5, typeCode);
    // The bytes are laid out as type code, four value bytes, then gateway id, which differs from
    // the order of the parameters. A non-null valueBytes must point to at least four readable
    // bytes.
    if (valueBytes)
        CopyIn(6, valueBytes, 4);
    SetByte(10, gwyId);
    SetChecksum();
}

uint8_t CCommCmdPkt::GetTypeCode() const { return Field8(*this, 5); }

uint8_t CCommCmdPkt::GetValueByte(int i) const
{
    // The bound keeps the index within bytes 6 to 9: an index of 4 would return the gateway id,
    // and a negative one would become a huge offset in the cast.
    return i >= 0 && i < 4 ? Field8(*this, 6 + static_cast<uint32_t>(i)) : 0;
}

uint8_t CCommCmdPkt::GetGwyId() const { return Field8(*this, 10); }

bool CCommCmdPkt::IsLengthValid() const { return GetLength() == kLength; }

void CCommCmdPkt::AppendFields(std::string& out) const
{
    if (!HasField(10))
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "type_code : %d\nvalue_byte : %02x %02x %02x %02x\ngwy_id : %d\n",
                      GetTypeCode(), GetValueByte(0), GetValueByte(1), GetValueByte(2),
                      GetValueByte(3), GetGwyId());
}

bool CCommCmdPkt::AwaitsReply() const
{
    // A packet too short to hold a type code never holds back the next transmission.
    return HasField(5) && GetTypeCode() == kStatusRequest;
}

// ---------------------------------------------------------------------------
// System Announcement

CSysAnnouncePkt::CSysAnnouncePkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CSysAnnouncePkt::GetAnnounceCode() const { return Field8(*this, 5); }
uint8_t CSysAnnouncePkt::GetGwyId() const { return Field8(*this, 6); }
uint8_t CSysAnnouncePkt::GetDestOrInd() const { return Field8(*this, 7); }

bool CSysAnnouncePkt::IsLengthValid() const { return GetLength() == kLength; }

void CSysAnnouncePkt::AppendFields(std::string& out) const
{
    if (!HasField(7))
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "announce_code : %d\ngwy_id : %d\ndest_or_ind : %d\n", GetAnnounceCode(),
                      GetGwyId(), GetDestOrInd());
}

// Only the destination field has a limit; the announce code and gateway id may take any byte
// value.
bool CSysAnnouncePkt::AreFieldsValid() const { return AtMost(*this, 7, 15); }

// ---------------------------------------------------------------------------
// Status

CStatusPkt::CStatusPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CStatusPkt::GetState() const { return Field8(*this, 5); }
uint8_t CStatusPkt::GetStDiagCode() const { return Field8(*this, 6); }
uint8_t CStatusPkt::GetActiveMhaMsgRef() const { return Field8(*this, 7); }
uint8_t CStatusPkt::GetSatInView() const { return Field8(*this, 8); }
uint8_t CStatusPkt::GetGwyQuan() const { return Field8(*this, 9); }

uint8_t CStatusPkt::GetGwyId(int i) const
{
    // Entry i lies at bytes 10 + 2i and 11 + 2i, so entry 2 is at 14 and 15. The index is checked
    // against the packet's own count, because beyond it the queue counts would be read as
    // gateways.
    return i >= 0 && i < GetGwyQuan() ? Field8(*this, 10 + 2 * static_cast<uint32_t>(i)) : 0;
}

uint8_t CStatusPkt::GetGwySecondByte(int i) const
{
    return i >= 0 && i < GetGwyQuan() ? Field8(*this, 11 + 2 * static_cast<uint32_t>(i)) : 0;
}

// With three gateways the tail starts at 10 + 6 = 16: queue counts at 16 and 17, week at 18,
// seconds at 20 to 22 and the counters at 23 to 25. Two bytes follow, which makes the 28 that
// ExpectedLength gives. A new field here must be reflected in both functions.
uint32_t CStatusPkt::TailOffset() const { return 10 + 2u * GetGwyQuan(); }

uint8_t CStatusPkt::GetQueuedObMsgs() const { return Field8(*this, TailOffset()); }
uint8_t CStatusPkt::GetQueuedIbMsgs() const { return Field8(*this, TailOffset() + 1); }
uint16_t CStatusPkt::GetWeek() const { return Field16(*this, TailOffset() + 2); }
// Three bytes are enough, as a week has 604800 seconds. The value itself isn't limited here, and a
// larger one simply carries the date into later weeks.
uint32_t CStatusPkt::GetSecondsIntoWeek() const { return Field24(*this, TailOffset() + 4); }
uint8_t CStatusPkt::GetTotalSats() const { return Field8(*this, TailOffset() + 7); }
uint8_t CStatusPkt::GetStoredSats() const { return Field8(*this, TailOffset() + 8); }
uint8_t CStatusPkt::GetCheckErrs() const { return Field8(*this, TailOffset() + 9); }

uint32_t CStatusPkt::ExpectedLength() const { return kFixedLength + 2u * GetGwyQuan(); }

bool CStatusPkt::IsLengthValid() const
{
    // A packet without byte 9 is shorter than 22 bytes and fails here too.
    return GetLength() == ExpectedLength();
}

void CStatusPkt::AppendFields(std::string& out) const
{
    // gwy_quan decides where every later field lies; a packet without it is
    // taken to have no gateway entries.
    if (GetLength() < ExpectedLength())
        return AppendShortPacketText(out, ExpectedLength());

    AppendPrintf(out,
        "state : %d\nst_diag_code : %d\nactive_mha_msg_ref : %d\nsat_in_view    : %d\n"
        "gwy_quan       : %d\n",
        GetState(), GetStDiagCode(), GetActiveMhaMsgRef(), GetSatInView(), GetGwyQuan());
    if (GetGwyQuan() != 0) {
        out += "  [No.] gwy_min_id\n";
        for (int i = 0; i < GetGwyQuan(); ++i)
            AppendPrintf(out, "  [%3d] %3d %3d\n", i, GetGwyId(i), GetGwySecondByte(i));
    }
    AppendPrintf(out, "queued_ob_msgs : %d\nqueued_ib_msgs : %d\n", GetQueuedObMsgs(),
                 GetQueuedIbMsgs());
    CalendarDate d = AddSecondsToDate(
        kGpsEpoch, GetWeek() * kSecondsPerWeek + static_cast<uint64_t>(GetSecondsIntoWeek()));
    AppendPrintf(out, "%02d/%2d/%2d  %2d:%02d:%02d \n", d.year, d.month, d.day, d.hour, d.minute,
                 d.second);
    AppendPrintf(out, "total_sats : %d\nstored_sats : %d\ncheck_errs : %d\n", GetTotalSats(),
                 GetStoredSats(), GetCheckErrs());
}

bool CStatusPkt::AreFieldsValid() const
{
    if (!AtMost(*this, 5, 9))
        return false;
    if (HasField(6)) {
        uint8_t diag = GetStDiagCode();
        // Diagnostic codes have a gap: 7 and 20 pass, 8 to 19 do not. The check is skipped when
        // the packet ends before byte 6.
        if (diag > 7 && diag < 20)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// System Response

CSysResponsePkt::CSysResponsePkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CSysResponsePkt::GetOrigin() const { return Field8(*this, 5); }
uint8_t CSysResponsePkt::GetOriginId() const { return Field8(*this, 6); }
uint8_t CSysResponsePkt::GetStatus() const { return Field8(*this, 7); }
uint8_t CSysResponsePkt::GetDiagCode() const { return Field8(*this, 8); }
uint8_t CSysResponsePkt::GetResponseMhaRefNum() const { return Field8(*this, 9); }
// This field takes bytes 10 and 11, which is why the mask comes at 12.
uint16_t CSysResponsePkt::GetGwyRefNum() const { return Field16(*this, 10); }
uint8_t CSysResponsePkt::GetAckMask() const { return Field8(*this, 12); }

bool CSysResponsePkt::IsLengthValid() const { return GetLength() == kLength; }

void CSysResponsePkt::AppendFields(std::string& out) const
{
    if (!HasField(12))
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "origin : %d\norigin_id : %d\nstatus : %d\ndiag_code : %d\nmha_ref_num : %d\n"
                      "gwy_ref_num : %d\nack_mask : %02x\n",
                      GetOrigin(), GetOriginId(), GetStatus(), GetDiagCode(),
                      GetResponseMhaRefNum(), GetGwyRefNum(), GetAckMask());
}

bool CSysResponsePkt::AreFieldsValid() const
{
    // Only origin and status are limited. The origin id, diagnostic code, reference numbers and
    // mask are accepted with any value.
    return AtMost(*this, 5, 3) && AtMost(*this, 7, 15);
}
