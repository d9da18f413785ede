#include "packets/ExtStatusPackets.h"

#include "packets/Formatters.h"
#include "packets/PayloadFields.h"

namespace {

// Appends the payload bytes from pos to the end of the payload as characters.
void AppendPayloadChars(std::string& out, const CPkt& p, uint32_t pos)
{
    // Both positions are unsigned in the subtraction, so without this test a pos beyond the
    // payload end would wrap to a huge count. A pos at or past the end appends nothing.
    if (pos < p.PayloadEnd())
        AppendChars(out, p.GetData(pos), p.PayloadEnd() - pos);
}

} // namespace

// ---------------------------------------------------------------------------
// (Q)Nxl System Response

CExtSysResponsePkt::CExtSysResponsePkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes)
{
}

uint8_t CExtSysResponsePkt::GetSystemStatusCode() const { return Field8(*this, 5); }

bool CExtSysResponsePkt::IsLengthValid() const { return GetLength() == kLength; }

void CExtSysResponsePkt::AppendFields(std::string& out) const
{
    if (!HasField(5))
        return AppendShortPacketText(out, 8);
    AppendPrintf(out, "system_status_code : %d\n", GetSystemStatusCode());
}

bool CExtSysResponsePkt::AreFieldsValid() const
{
    // Absent fields pass here; a packet cut short is for IsLengthValid to reject.
    if (HasField(5) && GetSystemStatusCode() > 1)
        return false;
    for (uint32_t pos = 6; pos <= 8; ++pos)
        if (HasField(pos) && GetByte(pos) != 0)
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// (Q)Digital I/O Status Reference

CDigitalIoStatusPkt::CDigitalIoStatusPkt(uint32_t length, const uint8_t* bytes)
    : CPkt(length, bytes)
{
}

uint8_t CDigitalIoStatusPkt::GetPortLevels() const { return Field8(*this, 5); }
uint8_t CDigitalIoStatusPkt::GetPortDirections() const { return Field8(*this, 6); }

bool CDigitalIoStatusPkt::IsPortHigh(int bit) const
{
    // The range test must come first, since shifting by a negative count is undefined. With levels
    // 0x05, bits 0 and 2 are high; a bit outside 0 to 7 gives false, the same as low.
    return bit >= 0 && bit < 8 && (GetPortLevels() >> bit & 1) != 0;
}

bool CDigitalIoStatusPkt::IsPortOutput(int bit) const
{
    if (bit < 0 || bit >= 8)
        return false;
    if (bit < 2)
        return true;
    if (bit < 4)
        return false;
    // Only bits 4 to 7 get here, so the low four bits of byte 6 have no effect. With directions
    // 0x10, bit 4 is an output and bits 5 to 7 are inputs.
    return (GetPortDirections() >> bit & 1) != 0;
}

bool CDigitalIoStatusPkt::IsLengthValid() const { return GetLength() == kLength; }

void CDigitalIoStatusPkt::AppendFields(std::string& out) const
{
    static const char* const names[8] = {
        "Output Port 0", "Output Port 1", "Input  Port 0", "Input  Port 1",
        "Spare  Port 0", "Spare  Port 1", "Spare  Port 2", "Spare  Port 3",
    };
    if (!HasField(6))
        return AppendShortPacketText(out, kLength);
    for (int bit = 0; bit < 8; ++bit)
        AppendPrintf(out, "%s (%s) : %s\n", names[bit], IsPortOutput(bit) ? "Out" : "In ",
                     IsPortHigh(bit) ? "Hight" : "Low ");
}

// ---------------------------------------------------------------------------
// (Q)Battery Status Reference

CBatteryStatusPkt::CBatteryStatusPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CBatteryStatusPkt::GetStatus() const { return Field8(*this, 5); }

bool CBatteryStatusPkt::IsLengthValid() const { return GetLength() == kLength; }

void CBatteryStatusPkt::AppendFields(std::string& out) const
{
    static const char* const texts[] = {"OK", "LOW", "INVALID"};
    if (!HasField(5))
        return AppendShortPacketText(out, kLength);
    uint8_t status = GetStatus();
    AppendPrintf(out, "status : %s\n", status < 3 ? texts[status] : "Error");
}

bool CBatteryStatusPkt::AreFieldsValid() const { return !HasField(5) || GetStatus() < 3; }

// ---------------------------------------------------------------------------
// (Q)Message TX Control Status Reference, (Q)RF Block Status Reference

COnOffStatusPkt::COnOffStatusPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t COnOffStatusPkt::GetStatus() const { return Field8(*this, 5); }

bool COnOffStatusPkt::IsLengthValid() const { return GetLength() == kLength; }

void COnOffStatusPkt::AppendFields(std::string& out) const
{
    if (!HasField(5))
        return AppendShortPacketText(out, kLength);
    uint8_t status = GetStatus();
    AppendPrintf(out, "status : %s\n", status == 0 ? "OFF" : status == 1 ? "ON" : "(Undefined)");
}

bool COnOffStatusPkt::AreFieldsValid() const { return !HasField(5) || GetStatus() < 2; }

// ---------------------------------------------------------------------------
// (Q)Analog Status Reference

CAnalogStatusPkt::CAnalogStatusPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CAnalogStatusPkt::GetReading(int port) const
{
    // Port 7 reads byte 12. The range test precedes the cast because port -1 would wrap to byte 4,
    // ahead of the payload.
    return port >= 0 && port < kPortCount ? Field8(*this, 5 + static_cast<uint32_t>(port)) : 0;
}

bool CAnalogStatusPkt::IsLengthValid() const { return GetLength() == kLength; }

void CAnalogStatusPkt::AppendFields(std::string& out) const
{
    if (!HasField(5, kPortCount))
        return AppendShortPacketText(out, kLength);
    for (int port = 0; port < kPortCount; ++port)
        AppendPrintf(out, "Analog Port %d : %3d\n", port, GetReading(port));
}

// ---------------------------------------------------------------------------
// (Q)IB Subject

CIbSubjectPkt::CIbSubjectPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CIbSubjectPkt::GetIbQueueMsgs() const { return Field8(*this, 5); }

std::string CIbSubjectPkt::GetEntryText(int i) const
{
    // The count comes from the packet and may promise more entries than arrived, so the payload is
    // tested separately below.
    if (i < 0 || i >= GetIbQueueMsgs())
        return {};
    // Entry 0 starts at byte 6, right after the count; entry 1 covers bytes 21 to 35.
    uint32_t pos = 6 + kEntryLength * static_cast<uint32_t>(i);
    if (!HasField(pos, kEntryLength))
        return {};
    std::string out;
    AppendChars(out, GetData(pos), kEntryLength);
    return out;
}

bool CIbSubjectPkt::IsLengthValid() const
{
    // Two entries need 15 * 2 + 8 = 38 bytes, and an empty queue exactly 8.
    return HasField(5) && GetLength() == kEntryLength * GetIbQueueMsgs() + kFixedLength;
}

void CIbSubjectPkt::AppendFields(std::string& out) const
{
    if (!HasField(5))
        return AppendShortPacketText(out, kFixedLength);
    // The entries run together, as the SC sends them; whatever follows the
    // count up to the checksum is shown, whole entries or not.
    AppendPrintf(out, "ib_queue_msgs : %d\n", GetIbQueueMsgs());
    AppendPayloadChars(out, *this, 6);
}

// ---------------------------------------------------------------------------
// (Q)TX Log

CTxLogPkt::CTxLogPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

uint8_t CTxLogPkt::GetTxLogMsgs() const { return Field8(*this, 5); }

bool CTxLogPkt::IsLengthValid() const { return GetLength() >= kFixedLength; }

void CTxLogPkt::AppendFields(std::string& out) const
{
    if (!HasField(5))
        return AppendShortPacketText(out, kFixedLength);
    AppendPrintf(out, "tx_log_msgs : %d\n", GetTxLogMsgs());
    AppendPayloadChars(out, *this, 6);
    out += '\n';
}

// ---------------------------------------------------------------------------
// (Q)Gps Position Information

CGpsPositionPkt::CGpsPositionPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

// A bare envelope of 7 bytes passes; its payload is empty, and so is its description.
bool CGpsPositionPkt::IsLengthValid() const { return GetLength() >= kEnvelopeLength; }

void CGpsPositionPkt::AppendFields(std::string& out) const
{
    AppendPayloadChars(out, *this, 5);
}
