#pragma once
// CPkt: one packet of the SC's serial interface, in either direction.
//
// Envelope: byte 0 start (0x05/0x06 from the SC, 0x85/0x86 from the DTE),
// byte 1 type, bytes 2-3 total length (little-endian), byte 4 sequence or
// attempt number (the status code in a Link Level Acknowledgment), the payload
// from byte 5, and two checksum bytes at the end.
//
// A packet object is a thin view over its bytes: every field is read from the
// buffer when it is needed. Received packets may be of any length, shorter or
// longer than their kind expects, so every reader tests its offsets: GetByte
// and the other accessors yield 0 outside the buffer, and the renderings use
// HasField to decide whether a field is there at all.
//
// Short packets: when a packet is too short to hold every field its rendering
// shows, its renderings give AppendShortPacketText's instead (a notice line
// and the hex dump of the whole packet), its list summaries are empty and
// GetMhaRefNum is false. Nothing is ever shown for a field that is not there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CArchive;

// The DTE's start bytes: unnumbered and numbered mode. A packet is made with
// kDteStart; the link sets the start byte of its mode when it transmits it.
inline constexpr uint8_t kDteStart = 0x85;
inline constexpr uint8_t kDteStartNumbered = 0x86;
// The SC's start bytes: unnumbered and numbered mode.
inline constexpr uint8_t kScStart = 0x05;
inline constexpr uint8_t kScStartNumbered = 0x06;

class CPkt {
public:
    // Empty: length 0, no buffer; the target of a Serialize load.
    CPkt();
    // From received bytes: copies exactly length bytes, tests nothing.
    CPkt(uint32_t length, const uint8_t* bytes);
    // From fields: length bytes all 0, then start, type, the length field and
    // byte 4 = 0; when payload is given, its length - 7 bytes go to offset 5.
    // The checksum is left to the caller (SetChecksum).
    CPkt(uint8_t start, uint8_t type, uint32_t length, const uint8_t* payload = nullptr);

    CPkt(const CPkt&) = delete;
    CPkt& operator=(const CPkt&) = delete;

    // The virtual interface, in slot order.
    virtual ~CPkt();
    // Persistence record: 16-bit little-endian byte count, then the bytes.
    virtual void Serialize(CArchive& ar);
    virtual bool IsLengthValid() const;
    virtual bool GetMhaRefNum(uint8_t& out) const;
    virtual std::string GetAddressSummary() const;
    virtual std::string GetSubjectSummary() const;
    virtual std::string GetKindName() const;
    // The rendering (of every field when allContent, user data in hex when
    // hex) appended to out; the packet's fields alone, all of them, by
    // default.
    virtual void AppendDescription(std::string& out, bool allContent, bool hex) const;
    // Every field appended to out; the hex dump by default.
    virtual void AppendFields(std::string& out) const;
    virtual bool AwaitsReply() const;
    virtual bool AreFieldsValid() const;

    // AppendDescription and AppendFields into a string of their own.
    std::string Describe(bool allContent, bool hex) const;
    std::string DescribeFields() const;

    uint32_t GetLength() const { return m_length; }
    uint8_t GetStartByte() const { return GetByte(0); }
    uint8_t GetType() const { return GetByte(1); }
    uint8_t GetSeqByte() const { return GetByte(4); }

    // Readers yield 0 for bytes outside the packet.
    uint8_t GetByte(uint32_t pos) const { return pos < m_length ? m_bytes[pos] : 0; }
    uint16_t GetWord(uint32_t pos) const;
    uint32_t GetTriple(uint32_t pos) const;
    uint32_t GetDword(uint32_t pos) const;
    // Address of the byte at pos; pos = length gives the end. nullptr beyond.
    const uint8_t* GetData(uint32_t pos) const;

    // Ignored outside the packet.
    void SetByte(uint32_t pos, uint8_t value);
    // Writes byte 0 and byte 4 and recomputes the checksum.
    void SetStartAndSeq(uint8_t start, uint8_t seq);
    // Stores check0 and check1 at length - 2 and length - 1.
    void SetChecksum();
    // Both running sums over all bytes end at 0. A packet shorter than the
    // 7-byte envelope is never intact.
    bool IsChecksumValid() const;

    // FormatHex over the whole packet.
    std::string HexDump() const;

    // The Send Log record a queued submission belongs to (0: none). Kept with
    // the packet in the send queue and the hold list, so that the SC's
    // acceptance marks that record and no other carrying the same number.
    uint64_t GetSubmissionId() const { return m_submissionId; }
    void SetSubmissionId(uint64_t id) { m_submissionId = id; }

    // Index of the first checksum byte: the end of the payload.
    uint32_t PayloadEnd() const { return m_length >= 2 ? m_length - 2 : 0; }

    // The width bytes from pos all lie before the checksum.
    bool HasField(uint32_t pos, uint32_t width = 1) const
    {
        return static_cast<uint64_t>(pos) + width <= PayloadEnd();
    }

protected:
    // The rendering of a packet too short for its kind, which needs `needed`
    // bytes to show every field.
    void AppendShortPacketText(std::string& out, uint32_t needed) const;

    uint8_t* MutableData(uint32_t pos);
    void SetWord(uint32_t pos, uint16_t value);
    void CopyIn(uint32_t pos, const uint8_t* bytes, uint32_t count);

private:
    uint32_t m_length = 0;
    std::unique_ptr<uint8_t[]> m_bytes;
    uint64_t m_submissionId = 0;
};

// The two checksum bytes for bytes[0 .. count - 1].
void ComputeChecksum(const uint8_t* bytes, size_t count, uint8_t& check0, uint8_t& check1);
