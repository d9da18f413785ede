/*
 * Keeps one packet as an owned byte buffer and supplies the reading, writing, checksum and storage
 * code that the packet kinds share. The buffer is filled from received bytes, from separate header
 * fields or by a Serialize load, and wider values are assembled low byte first through the bounded
 * GetByte. Changing a byte leaves the stored checksum stale, so SetChecksum has to run after the
 * last change. Text output goes through the virtual AppendDescription and AppendFields, which a
 * derived kind overrides to replace the hex dump.
 */
#include "packets/Pkt.h"

#include "packets/Archive.h"
#include "packets/Formatters.h"

#include <cstring>

// a is the plain sum and b the sum of the successive values of a, both modulo 256. The two results
// are chosen so that summing on over check0 and then check1 brings both to 0. Bytes 1, 2 give a =
// 3 and b = 4, hence check0 = 249 and check1 = 4; a and b then go to 252 and 0, and end at 0 and
// 0.
void ComputeChecksum(const uint8_t* bytes, size_t count, uint8_t& check0, uint8_t& check1)
{
    uint8_t a = 0, b = 0;
    for (size_t i = 0; i < count; ++i) {
        a = static_cast<uint8_t>(a + bytes[i]);
        b = static_cast<uint8_t>(b + a);
    }
    check0 = static_cast<uint8_t>(-(a + b));
    check1 = b;
}

CPkt::CPkt() = default;

CPkt::CPkt(uint32_t length, const uint8_t* bytes) : m_length(length)
{
    if (length) {
        m_bytes.reset(new uint8_t[length]);
        if (bytes)
            std::memcpy(m_bytes.get(), bytes, length);
        else
            std::memset(m_bytes.get(), 0, length);
    }
}

CPkt::CPkt(uint8_t start, uint8_t type, uint32_t length, const uint8_t* payload) : m_length(length)
{
    if (!length)
        return;
    m_bytes.reset(new uint8_t[length]());
    // SetByte drops writes past the end, so a length below 5 loses header bytes instead of
    // overrunning the buffer.
    SetByte(0, start);
    SetByte(1, type);
    SetByte(2, static_cast<uint8_t>(length & 0xFF));
    SetByte(3, static_cast<uint8_t>((length >> 8) & 0xFF));
    SetByte(4, 0);
    // The subtraction is unsigned and would wrap for a length below 7, so the length is tested
    // before the copy.
    if (payload && length > 7)
        std::memcpy(m_bytes.get() + 5, payload, length - 7);
}

CPkt::~CPkt() = default;

void CPkt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The record's count is 16 bits wide; a longer packet cannot be
        // stored faithfully and is refused rather than cut.
        if (m_length > 0xFFFF) {
            ar.Fail("packet longer than 65,535 bytes");
            return;
        }
        ar.WriteWord(static_cast<uint16_t>(m_length));
        if (m_length)
            ar.WriteBytes(m_bytes.get(), m_length);
        return;
    }
    uint16_t count = ar.ReadWord();
    if (!ar.Ok())
        return;
    // This test and the one above come before the buffer is replaced, so a load they refuse leaves
    // the old packet in place.
    if (count > ar.Remaining()) {
        ar.Fail("packet record runs past the end of the data");
        return;
    }
    m_bytes.reset(count ? new uint8_t[count] : nullptr);
    m_length = count;
    if (count) {
        std::vector<uint8_t> bytes;
        ar.ReadBytes(count, bytes);
        std::memcpy(m_bytes.get(), bytes.data(), count);
    }
}

bool CPkt::IsLengthValid() const { return true; }
bool CPkt::GetMhaRefNum(uint8_t&) const { return false; }
std::string CPkt::GetAddressSummary() const { return {}; }
std::string CPkt::GetSubjectSummary() const { return {}; }
std::string CPkt::GetKindName() const { return {}; }
void CPkt::AppendDescription(std::string& out, bool, bool) const { AppendFields(out); }
void CPkt::AppendFields(std::string& out) const { AppendHex(out, m_bytes.get(), m_length); }

std::string CPkt::Describe(bool allContent, bool hex) const
{
    std::string out;
    AppendDescription(out, allContent, hex);
    return out;
}

std::string CPkt::DescribeFields() const
{
    std::string out;
    AppendFields(out);
    return out;
}
bool CPkt::AwaitsReply() const { return false; }
bool CPkt::AreFieldsValid() const { return true; }

uint16_t CPkt::GetWord(uint32_t pos) const
{
    return static_cast<uint16_t>(GetByte(pos) | (GetByte(pos + 1) << 8));
}

uint32_t CPkt::GetTriple(uint32_t pos) const
{
    return GetByte(pos) | (GetByte(pos + 1) << 8) | (static_cast<uint32_t>(GetByte(pos + 2)) << 16);
}

uint32_t CPkt::GetDword(uint32_t pos) const
{
    // Without the cast, a top byte of 0x80 or more would be shifted into the sign bit of an int.
    return GetTriple(pos) | (static_cast<uint32_t>(GetByte(pos + 3)) << 24);
}

const uint8_t* CPkt::GetData(uint32_t pos) const
{
    if (!m_bytes || pos > m_length)
        return nullptr;
    return m_bytes.get() + pos;
}

uint8_t* CPkt::MutableData(uint32_t pos)
{
    if (!m_bytes || pos > m_length)
        return nullptr;
    return m_bytes.get() + pos;
}

void CPkt::SetByte(uint32_t pos, uint8_t value)
{
    if (pos < m_length)
        m_bytes[pos] = value;
}

void CPkt::SetWord(uint32_t pos, uint16_t value)
{
    SetByte(pos, static_cast<uint8_t>(value));
    SetByte(pos + 1, static_cast<uint8_t>(value >> 8));
}

void CPkt::CopyIn(uint32_t pos, const uint8_t* bytes, uint32_t count)
{
    if (!bytes || !count || pos >= m_length)
        return;
    // pos is already known to be below m_length, so the subtraction cannot wrap; bytes that do not
    // fit are dropped.
    if (count > m_length - pos)
        count = m_length - pos;
    std::memcpy(m_bytes.get() + pos, bytes, count);
}

void CPkt::SetStartAndSeq(uint8_t start, uint8_t seq)
{
    SetByte(0, start);
    SetByte(4, seq);
    // Comes last because the checksum covers bytes 0 and 4.
    SetChecksum();
}

void CPkt::SetChecksum()
{
    if (m_length < 2)
        return;
    uint8_t c0, c1;
    ComputeChecksum(m_bytes.get(), m_length - 2, c0, c1);
    m_bytes[m_length - 2] = c0;
    m_bytes[m_length - 1] = c1;
}

bool CPkt::IsChecksumValid() const
{
    if (m_length < 7)
        return false;
    uint8_t a = 0, b = 0;
    // The loop includes the two checksum bytes, which cancel the sums of an intact packet, so no
    // stored value has to be compared.
    for (uint32_t i = 0; i < m_length; ++i) {
        a = static_cast<uint8_t>(a + m_bytes[i]);
        b = static_cast<uint8_t>(b + a);
    }
    return a == 0 && b == 0;
}

std::string CPkt::HexDump() const
{
    return FormatHex(m_bytes.get(), m_length);
}

void CPkt::AppendShortPacketText(std::string& out, uint32_t needed) const
{
    AppendPrintf(out, "*** Packet too short: %u bytes, %u needed to show its fields ***\n",
                 static_cast<unsigned>(m_length), static_cast<unsigned>(needed));
    AppendHex(out, m_bytes.get(), m_length);
}
