#include "packets/ReportPackets.h"

#include "packets/Formatters.h"
#include "packets/PayloadFields.h"
#include "packets/PositionPackets.h"

namespace {

// One test serves both report classes: 0x11 comes as a CIbDefReportPkt, the other two as
// CIbReportPkt.
bool IsPositionReportType(uint8_t type)
{
    return type == 0x11 || type == 0x34 || type == 0x4D;
}

// Report references whose mha_ref_num is always 255: the SC gave them no
// reference of the DTE's.
bool RequiresUnreferenced(uint8_t type)
{
    // 0x34 is not in this list, so a plain position report may carry any reference. The GlobalGram
    // types with the same rule are tested in CGGramPkt::AreFieldsValid.
    return type == 0x35 || type == 0x37 || type == 0x4B || type == 0x4D;
}

// The header of the IB Report, which the self-diagnostic report reference
// shares: gwy_id, polled, serv_type and or_ind at bytes 5 to 8, mha_ref_num
// at byte 9.
void AppendReportHeader(std::string& out, const CPkt& p)
{
    // Takes a CPkt because CSelfDiagReportPkt does not derive from CReportPkt. The callers check
    // the length first.
    AppendPrintf(out, "gwy_id : %d\npolled : %d\nserv_type : %d\nor_ind : %d\nmha_ref_num : %d\n",
                 p.GetByte(5), p.GetByte(6), p.GetByte(7), p.GetByte(8), p.GetByte(9));
}

// polled, serv_type and or_ind of that header are in range, as far as the
// packet holds them (a missing field is left to the length test).
bool IsReportHeaderValid(const CPkt& p)
{
    // The limits are polled 0 to 1, serv_type 0 to 15 and or_ind 0 to 3. gwy_id and mha_ref_num
    // are not limited here.
    return AtMost(p, 6, 1) && AtMost(p, 7, 15) && AtMost(p, 8, 3);
}

} // namespace

// ---------------------------------------------------------------- CReportPkt

CReportPkt::CReportPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

CReportPkt::CReportPkt(uint8_t start, uint8_t type, uint32_t length, uint8_t mhaRefNum)
    : CPkt(start, type, length)
{
    // The length is unsigned, so length - 9 would wrap to a huge offset for anything shorter.
    if (length >= 9)
        SetByte(length - 9, mhaRefNum);
    // Covers the packet only as it stands now. A derived constructor that writes more fields must
    // call SetChecksum again.
    SetChecksum();
}

bool CReportPkt::GetMhaRefNum(uint8_t& out) const
{
    // On false, out keeps the value the caller gave it.
    if (!IsComplete())
        return false;
    // This is byte 9 in an 18-byte IB Report and byte 5 in a 14-byte default report.
    // AppendReportHeader always prints byte 9, so the two agree only at length 18.
    out = GetByte(GetLength() - 9);
    return true;
}

uint8_t CReportPkt::GetUserData(int i) const
{
    if (!IsComplete() || i < 0 || i >= kUserDataSize)
        return 0;
    // Eight is the six data bytes plus the two checksum bytes: in a 14-byte packet the data are
    // bytes 6 to 11.
    return GetByte(GetLength() - 8 + static_cast<uint32_t>(i));
}

uint32_t CReportPkt::GetLatitudeCode() const
{
    // Low byte first: data 00 00 80 (hex) give 8388608, a latitude of almost 0. An incomplete
    // packet gives code 0, which converts to 90 degrees and not to an error, so check the length
    // before using it.
    return GetUserData(0) | (GetUserData(1) << 8) | (static_cast<uint32_t>(GetUserData(2)) << 16);
}

uint32_t CReportPkt::GetLongitudeCode() const
{
    return GetUserData(3) | (GetUserData(4) << 8) | (static_cast<uint32_t>(GetUserData(5)) << 16);
}

void CReportPkt::SetUserData(const uint8_t userData[kUserDataSize])
{
    // A null pointer or a short packet leaves the contents unchanged, without a report to the
    // caller.
    if (!userData || !IsComplete())
        return;
    // The checksum is not renewed here; the constructors do that after this call.
    CopyIn(GetLength() - 8, userData, kUserDataSize);
}

void CReportPkt::AppendReportData(std::string& out, bool hex) const
{
    out += "user_data :\n";
    // Both formats take the same six values, so a change to one needs the same change in the
    // other.
    AppendPrintf(out, hex ? "%02X %02X %02X %02X %02X %02X\n" : "%d %d %d %d %d %d\n",
                 GetUserData(0), GetUserData(1), GetUserData(2), GetUserData(3), GetUserData(4),
                 GetUserData(5));
}

std::string CReportPkt::FormatReportData(bool hex) const
{
    std::string out;
    AppendReportData(out, hex);
    return out;
}

void CReportPkt::AppendPosition(std::string& out) const
{
    AppendPrintf(out, "Latitude  : %f\n", LatitudeFromCode(GetLatitudeCode()));
    AppendPrintf(out, "Longitude : %f\n", LongitudeFromCode(GetLongitudeCode()));
}

std::string CReportPkt::FormatPosition() const
{
    std::string out;
    AppendPosition(out);
    return out;
}

void CReportPkt::AppendPositionOrHex(std::string& out, bool hex) const
{
    // Coordinates appear only when hex is false. DescribeFields passes true and therefore shows a
    // position report as its six bytes.
    if (hex)
        AppendReportData(out, true);
    else
        AppendPosition(out);
}

std::string CReportPkt::FormatPositionOrHex(bool hex) const
{
    std::string out;
    AppendPositionOrHex(out, hex);
    return out;
}

// -------------------------------------------------------------- CIbReportPkt

CIbReportPkt::CIbReportPkt(uint32_t length, const uint8_t* bytes) : CReportPkt(length, bytes) {}

CIbReportPkt::CIbReportPkt(uint8_t start, uint8_t type, uint8_t gwyId, uint8_t polled,
                           uint8_t servType, uint8_t orInd, uint8_t mhaRefNum,
                           const uint8_t userData[6])
    : CReportPkt(start, type, kLength, mhaRefNum)
{
    // With kLength of 18 the base constructor has already put mhaRefNum at byte 9, right after
    // these four fields; the user data follow at bytes 10 to 15.
    SetByte(5, gwyId);
    SetByte(6, polled);
    SetByte(7, servType);
    SetByte(8, orInd);
    SetUserData(userData);
    // The base constructor's checksum was taken before these fields were written, so it has to be
    // set again.
    SetChecksum();
}

bool CIbReportPkt::IsLengthValid() const { return GetLength() == kLength; }

std::string CIbReportPkt::GetAddressSummary() const
{
    // Fourteen bytes are enough here, as or_ind at byte 8 then lies ahead of the checksum.
    return IsComplete() ? FormatIndicator(GetOrInd()) : std::string();
}

std::string CIbReportPkt::GetKindName() const
{
    // The default covers 0x08 and 0x32 as well as types not listed.
    switch (GetType()) {
    case 0x34: return "Report(Position)";
    case 0x35: return "Report(Abort)";
    case 0x37: return "Report(Byte Mode)";
    case 0x4B: return "Report(User Application)";
    case 0x4D: return "Report(User Application Position)";
    default: return "Report";
    }
}

void CIbReportPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!IsComplete())
        return AppendShortPacketText(out, kMinLength);
    if (allContent)
        AppendReportHeader(out, *this);
    if (IsPositionReportType(GetType()))
        AppendPositionOrHex(out, hex);
    else
        AppendReportData(out, hex);
}

void CIbReportPkt::AppendFields(std::string& out) const { AppendDescription(out, true, true); }

bool CIbReportPkt::AreFieldsValid() const
{
    // A field beyond the payload is left to the length test.
    if (!IsReportHeaderValid(*this))
        return false;
    // A position report of type 0x34 must have polled at 0, a tighter rule than the 0 to 1 of the
    // shared header test.
    if (GetType() == 0x34 && HasField(6) && GetPolled() != 0)
        return false;
    if (RequiresUnreferenced(GetType()) && HasField(9) && GetByte(9) != 255)
        return false;
    return true;
}

// ----------------------------------------------------------- CIbDefReportPkt

CIbDefReportPkt::CIbDefReportPkt(uint32_t length, const uint8_t* bytes) : CReportPkt(length, bytes)
{
}

CIbDefReportPkt::CIbDefReportPkt(uint8_t start, uint8_t type, uint8_t mhaRefNum,
                                 const uint8_t userData[6])
    : CReportPkt(start, type, kLength, mhaRefNum)
{
    // There is no header beyond the reference: mha_ref_num is byte 5 and the data are bytes 6 to
    // 11. The checksum must follow this copy.
    SetUserData(userData);
    SetChecksum();
}

bool CIbDefReportPkt::IsLengthValid() const { return GetLength() == kLength; }

std::string CIbDefReportPkt::GetKindName() const
{
    return GetType() == 0x11 ? "Report(Position)" : "Default Report";
}

void CIbDefReportPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!IsComplete())
        return AppendShortPacketText(out, kMinLength);
    if (allContent)
        AppendPrintf(out, "mha_ref_num : %d\n", GetByte(GetLength() - 9));
    if (IsPositionReportType(GetType()))
        AppendPositionOrHex(out, hex);
    else
        AppendReportData(out, hex);
}

void CIbDefReportPkt::AppendFields(std::string& out) const { AppendDescription(out, true, true); }

// ----------------------------------------------------------------- CGGramPkt

CGGramPkt::CGGramPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

// The count is capped before the header length is added, so the total never exceeds 65535. Three
// data bytes give a 13-byte packet with data at 8 to 10 and the checksum at 11 and 12.
CGGramPkt::CGGramPkt(uint8_t start, uint8_t type, uint8_t gwyId, uint8_t mhaRefNum, uint8_t orInd,
                     const uint8_t* data, uint32_t count)
    : CPkt(start, type, (count < kMaxDataCount ? count : kMaxDataCount) + kHeaderLength)
{
    SetByte(5, gwyId);
    SetByte(6, mhaRefNum);
    SetByte(7, orInd);
    // The number to copy is worked out from the packet's own length and so is the capped one;
    // using count here could run past the end.
    CopyIn(8, data, GetDataCount());
    SetChecksum();
}

uint32_t CGGramPkt::GetDataCount() const
{
    // Without the test a packet shorter than the header would make this unsigned subtraction wrap.
    return IsComplete() ? GetLength() - kHeaderLength : 0;
}

// The data part has no fixed size, so any length from the bare header up is accepted, including
// one with no data.
bool CGGramPkt::IsLengthValid() const { return IsComplete(); }

bool CGGramPkt::GetMhaRefNum(uint8_t& out) const
{
    if (!IsComplete() || GetType() == 0x0E)
        return false;
    out = GetRefNum();
    return true;
}

std::string CGGramPkt::GetAddressSummary() const
{
    return IsComplete() ? FormatIndicator(GetOrInd()) : std::string();
}

std::string CGGramPkt::GetKindName() const
{
    switch (GetType()) {
    case 0x38: return "Global Gram(Byte Mode)";
    case 0x4C: return "Global Gram(User Application)";
    default: return "Global Gram";
    }
}

void CGGramPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!IsComplete())
        return AppendShortPacketText(out, kHeaderLength);
    if (allContent)
        AppendPrintf(out, "gwy_id : %d\n%s : %d\nor_ind : %d\n", GetGwyId(),
                     GetType() == 0x0E ? "gwy_dgram_ref_num" : "mha_ref_num", GetRefNum(),
                     GetOrInd());
    out += "user_data :\n";
    AppendUserData(out, hex, GetUserData(), GetDataCount());
}

void CGGramPkt::AppendFields(std::string& out) const { AppendDescription(out, true, true); }

bool CGGramPkt::AreFieldsValid() const
{
    // or_ind may go up to 15 here, against 3 in the reports.
    if (HasField(7) && GetOrInd() > 15)
        return false;
    // These two types must carry 255 as their reference; the other GlobalGram types may carry any
    // value.
    if ((GetType() == 0x38 || GetType() == 0x4C) && HasField(6) && GetRefNum() != 255)
        return false;
    return true;
}

// --------------------------------------------------------------- CUserCmdPkt

CUserCmdPkt::CUserCmdPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CUserCmdPkt::GetUserData(int i) const
{
    // The data are bytes 6 to 10 of the 13. Only the index is checked here, not the packet's
    // length.
    return i >= 0 && i < kUserDataSize ? GetByte(6 + static_cast<uint32_t>(i)) : 0;
}

bool CUserCmdPkt::IsLengthValid() const { return GetLength() == kLength; }

std::string CUserCmdPkt::GetKindName() const { return "User Command"; }

void CUserCmdPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (GetLength() < kLength)
        return AppendShortPacketText(out, kLength);
    if (allContent)
        AppendPrintf(out, "gwy_id : %d\n", GetGwyId());
    out += "user_data :\n";
    AppendPrintf(out, hex ? "%02X %02X %02X %02X %02X\n" : "%d %d %d %d %d\n", GetUserData(0),
                 GetUserData(1), GetUserData(2), GetUserData(3), GetUserData(4));
}

void CUserCmdPkt::AppendFields(std::string& out) const { AppendDescription(out, true, true); }

// -------------------------------------------------------- CSelfDiagReportPkt

CSelfDiagReportPkt::CSelfDiagReportPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes)
{
}

uint8_t CSelfDiagReportPkt::GetTestResult(int i) const
{
    // The results sit at bytes 10 to 12, between mha_ref_num and the checksum.
    return i >= 0 && i < 3 ? GetByte(10 + static_cast<uint32_t>(i)) : 0;
}

bool CSelfDiagReportPkt::IsLengthValid() const { return GetLength() == kLength; }

bool CSelfDiagReportPkt::GetMhaRefNum(uint8_t& out) const
{
    if (!IsComplete())
        return false;
    // Read from a fixed place, unlike CReportPkt, which counts back from the end; an overlong
    // packet still gives byte 9.
    out = GetByte(9);
    return true;
}

std::string CSelfDiagReportPkt::GetAddressSummary() const
{
    return IsComplete() ? FormatIndicator(GetOrInd()) : std::string();
}

std::string CSelfDiagReportPkt::GetKindName() const { return "Report(Remote Self Diagnostic)"; }

void CSelfDiagReportPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!IsComplete())
        return AppendShortPacketText(out, kLength);
    if (allContent)
        AppendReportHeader(out, *this);
    out += "test_result :";
    AppendPrintf(out, hex ? "%02X %02X %02X\n" : "%d %d %d\n", GetTestResult(0), GetTestResult(1),
                 GetTestResult(2));
}

void CSelfDiagReportPkt::AppendFields(std::string& out) const { AppendDescription(out, true, true); }

bool CSelfDiagReportPkt::AreFieldsValid() const
{
    if (!IsReportHeaderValid(*this))
        return false;
    // This class has the one type, so 255 is required without a type test. A packet too short to
    // hold byte 9 passes.
    return !(HasField(9) && GetByte(9) != 255);
}

// ----------------------------------------------------- CStConditionReportPkt

std::string SignalStrengthText(uint8_t level)
{
    // Levels 0 and 15 are the open ends of the scale and read as below -126 dB and above -81 dB.
    if (level == 0)
        return "< -126[dB] (  0)\n";
    if (level == 15)
        return "> - 81[dB] ( 15)\n";
    // Level 1 gives -123 dB and level 14 gives -84 dB. Levels above 15 are not capped and follow
    // the same formula.
    return StrPrintf("=  %3d[dB] (%3d)\n", 3 * level - 126, level);
}

CStConditionReportPkt::CStConditionReportPkt(uint32_t length, const uint8_t* bytes)
    : CPkt(length, bytes)
{
}

int CStConditionReportPkt::GetFreqCorrMax() const
{
    // Sign and magnitude, not two's complement: 0x0B has the sign bit and magnitude 3, so it gives
    // -3. The range is -7 to 7, the upper four bits are ignored, and 0x08 gives plain 0.
    uint8_t b = GetByte(12);
    int magnitude = b & 0x07;
    return (b & 0x08) ? -magnitude : magnitude;
}

int CStConditionReportPkt::GetFreqCorrMean() const
{
    // The same scheme over the whole byte, with a range of -127 to 127: 0x85 gives -5.
    uint8_t b = GetByte(13);
    int magnitude = b & 0x7F;
    return (b & 0x80) ? -magnitude : magnitude;
}

bool CStConditionReportPkt::IsLengthValid() const { return GetLength() == kLength; }

std::string CStConditionReportPkt::GetAddressSummary() const
{
    return IsComplete() ? FormatIndicator(GetOrInd()) : std::string();
}

std::string CStConditionReportPkt::GetKindName() const { return "Report(ST Condition)"; }

void CStConditionReportPkt::AppendDescription(std::string& out, bool allContent, bool hex) const
{
    if (!IsComplete())
        return AppendShortPacketText(out, kLength);
    if (allContent)
        AppendPrintf(out, "gyw_id : %d\nor_ind : %d\n", GetGwyId(), GetOrInd());
    if (hex) {
        AppendHex(out, GetData(7), PayloadEnd() - 7);
        return;
    }
    AppendPrintf(out, "successful_burst_no : %d\nfailed_burst_no : %d\n", GetSuccessfulBurstNo(),
                 GetFailedBurstNo());
    out += "signal strength min : ";
    out += SignalStrengthText(GetSignalStrengthMin());
    out += "signal strength max : ";
    out += SignalStrengthText(GetSignalStrengthMax());
    out += "signal strength mean : ";
    out += SignalStrengthText(GetSignalStrengthMean());
    AppendPrintf(out,
                 "freq_corr_max  : %d\nfreq_corr_mean : %d\npacket error   : %d\nframr no       : %d\n",
                 GetFreqCorrMax(), GetFreqCorrMean(), GetPacketError(), GetFrameNumber());
}

void CStConditionReportPkt::AppendFields(std::string& out) const { AppendDescription(out, true, true); }

bool CStConditionReportPkt::AreFieldsValid() const
{
    // or_ind is the one field with a limit here; the burst counts, strengths and corrections pass
    // with any value.
    return !(HasField(6) && GetOrInd() > 3);
}
