#pragma once
// A little-endian binary archive: the persistence layer of packets, log
// records and the document file. Storing appends to a byte buffer; loading
// reads from a byte span and never reads past its end. Errors are sticky: the
// first failure is kept with its message and every later read yields zeros.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CArchive {
public:
    // An archive that stores into its own buffer (see GetBuffer).
    CArchive();
    // An archive that loads from bytes, which must outlive it.
    CArchive(const uint8_t* bytes, size_t count);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDword(uint32_t v);
    void WriteBytes(const uint8_t* bytes, size_t count);

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    // Reads count bytes into out; fails (and leaves out empty) when fewer remain.
    bool ReadBytes(size_t count, std::vector<uint8_t>& out);

    // Bytes not yet read (loading).
    size_t Remaining() const { return m_size - m_pos; }
    // Bytes read so far (loading) or written so far (storing).
    size_t Position() const { return m_storing ? m_buffer.size() : m_pos; }

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Records the first failure; later ones are ignored.
    void Fail(const std::string& message);

    const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }
    std::vector<uint8_t> TakeBuffer() { return std::move(m_buffer); }

private:
    bool Need(size_t count);

    bool m_storing;
    std::vector<uint8_t> m_buffer;
    const uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    std::string m_error;
};
