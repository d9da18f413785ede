/*
 * Turns field structs into payload bytes, wraps payloads into packets, and checks or reads packets
 * that come from the DTE. The Encode functions return the payload alone; BuildScPacket adds the
 * five bytes before it and the two checksum bytes after it. Payload index i is therefore packet
 * offset i + 5, and the reading functions use packet offsets. Multi-byte values are written low
 * byte first.
 */
#include "tools/scsim/ScWire.h"

#include "packets/PacketTypeTable.h"

namespace {

// Low byte first: 0x1234 is written as 34 12.
void PutWord(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Shared by both message encoders, so the two agree on when the extra byte stands before the body.
bool HasBodyAux(uint8_t bodyType) { return bodyType == 0 || bodyType == 15; }

// The field at pos lies before the checksum.
bool Present(const CPkt& p, uint32_t pos) { return pos < p.PayloadEnd(); }

// A present field above its maximum.
bool Exceeds(const CPkt& p, uint32_t pos, uint8_t max)
{
    return Present(p, pos) && p.GetByte(pos) > max;
}

// pos counts from the start of the packet, not of the payload, and max is itself allowed.
struct FieldLimit {
    uint32_t pos;
    uint8_t max;
};

// Fields missing from a short packet pass here; the length check in CheckDteContents catches them.
bool AnyExceeds(const CPkt& p, std::initializer_list<FieldLimit> limits)
{
    for (const FieldLimit& l : limits)
        if (Exceeds(p, l.pos, l.max))
            return true;
    return false;
}

} // namespace

std::unique_ptr<CPkt> BuildScPacket(uint8_t type, const std::vector<uint8_t>& payload)
{
    // Five bytes before the payload and two of checksum: an 11-byte report payload makes a packet
    // of 18.
    const uint32_t length = static_cast<uint32_t>(payload.size()) + 7;
    auto p = std::make_unique<CPkt>(kScStart, type, length, payload.empty() ? nullptr : payload.data());
    p->SetChecksum();
    return p;
}

std::unique_ptr<CPkt> BuildScLinkAck(uint8_t start, uint8_t code)
{
    // With length 7 there is no payload; the status code takes the place of the attempt or
    // sequence number in byte 4.
    auto p = std::make_unique<CPkt>(start, kScLinkAck, 7);
    p->SetStartAndSeq(start, code);
    return p;
}

std::vector<uint8_t> EncodeStatus(const ScStatusFields& f)
{
    // The count is a single byte, so entries past 255 are dropped to keep it equal to the number
    // of pairs that follow.
    const size_t n = f.gateways.size() > 255 ? 255 : f.gateways.size();
    std::vector<uint8_t> out = {f.state, f.diagCode, f.activeMhaRef, f.satInView,
                                static_cast<uint8_t>(n)};
    for (size_t i = 0; i < n; ++i) {
        out.push_back(f.gateways[i].id);
        out.push_back(f.gateways[i].info);
    }
    out.push_back(f.queuedOb);
    out.push_back(f.queuedIb);
    PutWord(out, f.gpsWeek);
    // Three bytes, low first: 0x012345 becomes 45 23 01, and bits above 23 are lost.
    out.push_back(static_cast<uint8_t>(f.gpsSeconds & 0xFF));
    out.push_back(static_cast<uint8_t>((f.gpsSeconds >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>((f.gpsSeconds >> 16) & 0xFF));
    out.push_back(f.totalSats);
    out.push_back(f.storedSats);
    out.push_back(f.checkErrs);
    return out;
}

std::vector<uint8_t> EncodeSysResponse(const ScSysResponseFields& f)
{
    std::vector<uint8_t> out = {f.origin, f.originId, f.status, f.diagCode, f.mhaRef};
    PutWord(out, f.gwyRef);
    out.push_back(f.ackMask);
    return out;
}

// The default message gives 130, 1, 0, 2, "OPS", 0, 1, "Notice", 0, 5 and then the body text. The
// recipients are copied as they stand, so recipientCount has to match the addresses encoded there;
// nothing here compares them.
std::vector<uint8_t> EncodeObMessage(const ScObMessage& m)
{
    // The address count includes the originator, hence the + 1; it fits the byte for up to 254
    // recipients.
    std::vector<uint8_t> out = {m.gwyId, static_cast<uint8_t>(m.hasSubject ? 1 : 0), m.bodyType,
                                static_cast<uint8_t>(m.recipientCount + 1)};
    if (m.originator.empty()) {
        out.push_back(0x00);  // indicator 0: originator unknown
    } else {
        out.insert(out.end(), m.originator.begin(), m.originator.end());
        out.push_back(0x00);
    }
    out.insert(out.end(), m.recipients.begin(), m.recipients.end());
    if (m.hasSubject) {
        out.insert(out.end(), m.subject.begin(), m.subject.end());
        out.push_back(0x00);
    }
    if (HasBodyAux(m.bodyType))
        out.push_back(m.auxBodyType);
    out.insert(out.end(), m.body.begin(), m.body.end());
    return out;
}

std::vector<uint8_t> EncodeGGram(uint8_t gwyId, uint8_t refNum, uint8_t orInd,
                                 const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out = {gwyId, refNum, orInd};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> EncodeUserCommand(uint8_t gwyId, const std::vector<uint8_t>& data)
{
    // Starting from six zeros fixes the length: data {1, 2} gives gwyId, 1, 2, 0, 0, 0, and a
    // sixth data byte is dropped.
    std::vector<uint8_t> out(6, 0);
    out[0] = gwyId;
    for (size_t i = 0; i < 5 && i < data.size(); ++i)
        out[1 + i] = data[i];
    return out;
}

std::vector<uint8_t> EncodeText(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> EncodeIbMessage(const ScIbMessageFields& f)
{
    // mhaRef sits at index 5, packet offset 10, where SubmissionMhaRef looks for it in a kScIbMsg.
    // The constants 1 and 0 stand for one recipient and no subject.
    std::vector<uint8_t> out = {f.gwyId, f.polled, f.ackLevel, f.priority, f.bodyType, f.mhaRef,
                                1, 0, f.recipientIndicator};
    if (HasBodyAux(f.bodyType))
        out.push_back(f.auxBodyType);
    out.insert(out.end(), f.body.begin(), f.body.end());
    return out;
}

std::vector<uint8_t> EncodeIbReport(uint8_t gwyId, uint8_t polled, uint8_t servType, uint8_t orInd,
                                    uint8_t mhaRef, const uint8_t userData[6])
{
    // userData must point to six readable bytes. mhaRef at index 4 matches packet offset 9 in
    // SubmissionMhaRef.
    std::vector<uint8_t> out(11, 0);
    out[0] = gwyId;
    out[1] = polled;
    out[2] = servType;
    out[3] = orInd;
    out[4] = mhaRef;
    for (int i = 0; i < 6; ++i)
        out[5 + i] = userData[i];
    return out;
}

std::vector<uint8_t> PayloadOf(const CPkt& p)
{
    // Without this test the unsigned length - 7 would wrap to a huge count for a shorter packet.
    if (p.GetLength() <= 7)
        return {};
    const uint8_t* begin = p.GetData(5);
    return std::vector<uint8_t>(begin, begin + (p.GetLength() - 7));
}

std::string PayloadText(const CPkt& p)
{
    std::string text;
    for (uint32_t i = 5; i < p.PayloadEnd(); ++i) {
        const uint8_t c = p.GetByte(i);
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// Both checks are worked out first, and a bad field wins over a bad length. An 18-byte report with
// 4 at offset 8 yields kScAckInvalidParameter; a 17-byte report with good fields yields
// kScAckIllFormed. Types without a case are accepted as they are.
uint8_t CheckDteContents(const CPkt& p)
{
    const uint32_t len = p.GetLength();
    bool fieldsOk = true;
    bool lengthOk = true;
    switch (p.GetType()) {
    case kScConfigCmd:
        // Offset 8 is the last byte of the four-byte value at 5, so the value is read only when
        // all of it lies before the checksum.
        fieldsOk = !(Present(p, 8) && p.GetDword(5) > 9999) &&
                   !AnyExceeds(p, {{10, 1}, {11, 4}, {12, 3}, {13, 15}, {14, 3}, {15, 15}, {16, 15},
                                   {17, 4}});
        lengthOk = len == 20;
        break;
    case kScCommCmd:
        lengthOk = len == 13;
        break;
    case kScIbMsg:
        fieldsOk = !AnyExceeds(p, {{6, 1}, {7, 4}, {8, 3}, {9, 15}, {11, 7}, {12, 1}});
        // 15 is the seven framing bytes plus the fixed fields at offsets 5 to 12.
        lengthOk = len >= 15;
        break;
    case kScIbDefMsg:
        lengthOk = len >= 8;
        break;
    case kScIbReport:
        fieldsOk = !AnyExceeds(p, {{6, 1}, {7, 15}, {8, 3}});
        lengthOk = len == 18;
        break;
    case kScIbDefReport:
    case kScIbPosReport:
        lengthOk = len == 14;
        break;
    case kScIbGGram:
        fieldsOk = !AnyExceeds(p, {{7, 15}});
        lengthOk = len >= 10;
        break;
    case 0x0F:  // Position Command
    case 0x12:  // Get Parameter
        lengthOk = len == 8;
        break;
    case 0x13:  // Set Parameter
        // Byte 6 sets the expected length: a value of 4 calls for 14 bytes. Present keeps a
        // checksum byte from being taken for it.
        lengthOk = Present(p, 6) && len == p.GetByte(6) + 10u;
        break;
    default:
        break;
    }
    if (!fieldsOk)
        return kScAckInvalidParameter;
    if (!lengthOk)
        return kScAckIllFormed;
    return kScAckNoError;
}

// The offsets are read without a presence test. They lie inside the payload for submissions whose
// length CheckDteContents accepts, so that check belongs before this call.
uint8_t SubmissionMhaRef(const CPkt& p)
{
    switch (p.GetType()) {
    case kScIbMsg:
        return p.GetByte(10);
    case kScIbReport:
        return p.GetByte(9);
    case kScIbGGram:
        return p.GetByte(6);
    default:  // default message, default report, position report
        return p.GetByte(5);
    }
}

std::string ScTypeName(uint8_t type)
{
    std::string name = GetPacketTypeName(type);
    // back() on an empty string is undefined, so emptiness is tested first.
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}
