/*
 * Writes integers and byte runs to a growing buffer, or reads them back from a caller's span, low
 * byte first. The read methods pass through Need, which checks the mode, earlier errors and the
 * bytes left before m_pos moves. Callers can therefore read a whole record and test Ok once at the
 * end.
 */
#include "packets/Archive.h"

#include <cstdio>

CArchive::CArchive() : m_storing(true) {}

// A null pointer gets size 0 whatever the count, so a later read fails in Need and doesn't touch
// the pointer.
CArchive::CArchive(const uint8_t* bytes, size_t count)
    : m_storing(false), m_bytes(bytes), m_size(bytes ? count : 0) {}

void CArchive::WriteByte(uint8_t v) { m_buffer.push_back(v); }

void CArchive::WriteWord(uint16_t v)
{
    // 0x1234 is stored as 34 12.
    m_buffer.push_back(static_cast<uint8_t>(v));
    m_buffer.push_back(static_cast<uint8_t>(v >> 8));
}

void CArchive::WriteDword(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_buffer.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CArchive::WriteBytes(const uint8_t* bytes, size_t count)
{
    if (count)
        m_buffer.insert(m_buffer.end(), bytes, bytes + count);
}

void CArchive::Fail(const std::string& message)
{
    // An empty message is replaced, because Ok takes an empty m_error to mean success.
    if (m_error.empty())
        m_error = message.empty() ? std::string("unknown archive error") : message;
}

bool CArchive::Need(size_t count)
{
    if (!Ok())
        return false;
    if (m_storing) {
        Fail("read from an archive that is storing");
        return false;
    }
    // The count is compared with what is left and not added to m_pos, as that sum could overflow
    // for a huge count.
    if (count > Remaining()) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "unexpected end of data at byte %zu (%zu more needed, %zu left)",
                      m_pos, count, Remaining());
        Fail(text);
        return false;
    }
    return true;
}

uint8_t CArchive::ReadByte()
{
    if (!Need(1))
        return 0;
    return m_bytes[m_pos++];
}

uint16_t CArchive::ReadWord()
{
    if (!Need(2))
        return 0;
    uint16_t v = static_cast<uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CArchive::ReadDword()
{
    if (!Need(4))
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(m_bytes[m_pos + i]) << (8 * i);
    m_pos += 4;
    return v;
}

bool CArchive::ReadBytes(size_t count, std::vector<uint8_t>& out)
{
    out.clear();
    if (!Need(count))
        return false;
    out.assign(m_bytes + m_pos, m_bytes + m_pos + count);
    m_pos += count;
    return true;
}
