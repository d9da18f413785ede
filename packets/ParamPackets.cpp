#include "packets/ParamPackets.h"

#include "packets/Formatters.h"
#include "packets/PayloadFields.h"

#include <algorithm>
#include <cstring>

namespace {

// Parameters whose value is always shown byte by byte.
bool IsByteListParameter(uint8_t num)
{
    return num == 16 || num == 17 || num == 36;
}

// Parameters whose value is text.
bool IsTextParameter(uint8_t num)
{
    return num >= 49 && num <= 52;
}

// The largest total length that bytes 2 and 3 of the envelope can express.
constexpr uint32_t kLengthFieldMax = 0xFFFF;

} // namespace

// The parameter number decides the form first and the count second. With a count of 0, a text or
// byte list parameter shows nothing after the label, while a numeric one shows 0.
std::string FormatParamValueLine(uint8_t parameterNum, const uint8_t* values, size_t count)
{
    std::string out = "parameter_value_byte: ";
    if (IsTextParameter(parameterNum)) {
        // The text ends at its first NUL byte or at the last value byte.
        const void* nul = count ? std::memchr(values, 0, count) : nullptr;
        size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - values) : count;
        out.append(reinterpret_cast<const char*>(values), n);
    } else if (IsByteListParameter(parameterNum) || count > 4) {
        // Each byte is padded to three columns and followed by a space, so 7 and 120 give "  7 120
        // ".
        for (size_t i = 0; i < count; ++i)
            AppendPrintf(out, "%3d ", values[i]);
    } else {
        // The values are little-endian, so the loop starts at the last byte: 0x10, 0x27 becomes
        // 0x2710 and prints 10000. At most four bytes reach this branch, which fits unsigned long
        // even where it has 32 bits.
        unsigned long value = 0;
        for (size_t i = count; i-- > 0;)
            value = (value << 8) | values[i];
        AppendPrintf(out, "%lu", value);
    }
    out += '\n';
    return out;
}

// ---------------------------------------------------------------------------
// CParamPkt

CParamPkt::CParamPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

CParamPkt::CParamPkt(uint8_t start, uint8_t type, uint32_t length) : CPkt(start, type, length) {}

// ---------------------------------------------------------------------------
// Get Parameter

CGetParamPkt::CGetParamPkt(uint32_t length, const uint8_t* bytes) : CParamPkt(length, bytes) {}

// Byte 5 is the whole payload: five header bytes, the number and two checksum bytes make up the 8.
CGetParamPkt::CGetParamPkt(uint8_t start, uint8_t parameterNum) : CParamPkt(start, kType, kLength)
{
    SetByte(5, parameterNum);
    SetChecksum();
}

uint8_t CGetParamPkt::GetParameterNum() const { return Field8(*this, 5); }

bool CGetParamPkt::IsLengthValid() const { return GetLength() == kLength; }

void CGetParamPkt::AppendFields(std::string& out) const
{
    if (!HasField(5))
        return AppendShortPacketText(out, kLength);
    AppendPrintf(out, "parameter_num : %d\n", GetParameterNum());
}

// ---------------------------------------------------------------------------
// CParamValuePkt

CParamValuePkt::CParamValuePkt(uint32_t length, const uint8_t* bytes) : CParamPkt(length, bytes) {}

// The offset comes in as an argument because GetParameterNumOffset is still pure virtual while
// this base is being constructed. For a Set Parameter with 3 values the length is 13: number at 5,
// count at 6, values at 7 to 9, a 0 at 10 and the checksum at 11 and 12. With null values the
// count is still written and the value bytes stay 0.
CParamValuePkt::CParamValuePkt(uint8_t start, uint8_t type, uint32_t fixedLength,
                               uint32_t numOffset, uint8_t parameterNum, const uint8_t* values,
                               uint8_t count)
    : CParamPkt(start, type, fixedLength + count)
{
    SetByte(numOffset, parameterNum);
    SetByte(numOffset + 1, count);
    if (values)
        CopyIn(numOffset + 2, values, count);
}

uint8_t CParamValuePkt::GetParameterNum() const { return Field8(*this, GetParameterNumOffset()); }

uint8_t CParamValuePkt::GetValueCount() const { return Field8(*this, GetParameterNumOffset() + 1); }

uint8_t CParamValuePkt::GetValueByte(int i) const
{
    if (i < 0 || i >= GetValueCount())
        return 0;
    return Field8(*this, GetParameterNumOffset() + 2 + static_cast<uint32_t>(i));
}

// The uninterpreted byte after the values is not required. A Set Parameter with 3 values passes
// from 12 bytes on, although IsLengthValid demands 13.
bool CParamValuePkt::HasAllValueBytes() const
{
    return HasField(GetParameterNumOffset() + 1) &&
           HasField(GetParameterNumOffset() + 2, GetValueCount());
}

// Adds the number and count bytes, the values and the checksum: 5 + 2 + 3 + 2 = 12 for a Set
// Parameter with 3 values. If the count byte itself is missing it reads as 0, and the result is
// the minimum for an empty value.
uint32_t CParamValuePkt::RenderedLength() const
{
    // The value bytes end the rendering; the checksum follows them.
    return GetParameterNumOffset() + 2 + GetValueCount() + 2;
}

// Call only after HasAllValueBytes has returned true: the value line reads the counted bytes
// straight through a pointer, without the bounds test of GetValueByte.
void CParamValuePkt::AppendValueFields(std::string& out) const
{
    AppendPrintf(out, "parameter_num : %d\nparameter_value_byte_count : %d\n", GetParameterNum(),
                 GetValueCount());
    out += FormatParamValueLine(GetParameterNum(), GetData(GetParameterNumOffset() + 2),
                                GetValueCount());
}

// ---------------------------------------------------------------------------
// Set Parameter

CSetParamPkt::CSetParamPkt(uint32_t length, const uint8_t* bytes) : CParamValuePkt(length, bytes) {}

CSetParamPkt::CSetParamPkt(uint8_t start, uint8_t parameterNum, const uint8_t* values,
                           uint8_t count)
    : CParamValuePkt(start, kType, 10, 5, parameterNum, values, count)
{
    SetChecksum();
}

bool CSetParamPkt::IsLengthValid() const
{
    // Without the HasField test a missing count would read as 0 and be compared as if it had been
    // sent. The sum is computed as unsigned int, so a count of 255 gives 265 and does not wrap.
    return HasField(6) && GetLength() == GetValueCount() + 10u;
}

void CSetParamPkt::AppendFields(std::string& out) const
{
    // A count that runs past the payload shows the packet as too short
    // rather than reading the checksum (or beyond) as value bytes.
    if (!HasAllValueBytes())
        return AppendShortPacketText(out, RenderedLength());
    AppendValueFields(out);
}

// ---------------------------------------------------------------------------
// Parameter Response

CParamResponsePkt::CParamResponsePkt(uint32_t length, const uint8_t* bytes)
    : CParamValuePkt(length, bytes)
{
}

CParamResponsePkt::CParamResponsePkt(uint8_t start, uint8_t status, uint8_t parameterNum,
                                     const uint8_t* values, uint8_t count)
    : CParamValuePkt(start, kType, 11, 6, parameterNum, values, count)
{
    // The status sits in front of the parameter number, which moves the number to byte 6 and the
    // fixed part to 11 bytes. It must be written before the checksum is computed.
    SetByte(5, status);
    SetChecksum();
}

uint8_t CParamResponsePkt::GetStatus() const { return Field8(*this, 5); }

bool CParamResponsePkt::IsLengthValid() const
{
    return HasField(7) && GetLength() == GetValueCount() + 11u;
}

void CParamResponsePkt::AppendFields(std::string& out) const
{
    if (!HasAllValueBytes())
        return AppendShortPacketText(out, RenderedLength());
    AppendPrintf(out, "status : %d\n", GetStatus());
    AppendValueFields(out);
}

// A missing status counts as valid here, since the length is judged by IsLengthValid. Status 4
// passes and 5 does not.
bool CParamResponsePkt::AreFieldsValid() const { return !HasField(5) || GetStatus() <= 4; }

// ---------------------------------------------------------------------------
// (Q)Function Command

CFunctionCmdPkt::CFunctionCmdPkt(uint32_t length, const uint8_t* bytes) : CPkt(length, bytes) {}

namespace {

// The bytes a function command adds around its text: the envelope and CR LF
// for a query, the envelope and "$" for a setting.
uint32_t FramingLength(FunctionText kind)
{
    return CFunctionCmdPkt::kEnvelopeLength + (kind == FunctionText::Query ? 2 : 1);
}

// The text, cut where the packet would outgrow the 16-bit length field.
std::string_view FitText(FunctionText kind, std::string_view text)
{
    // The framing counts against the limit, so a query keeps at most 65,526 characters and a
    // setting 65,527. The rest is dropped without notice.
    return text.substr(0, std::min<size_t>(text.size(), kLengthFieldMax - FramingLength(kind)));
}

} // namespace

// The base needs the final length before the body runs, so FitText is called once for the length
// and again for the characters; both calls must see the same arguments to agree.
CFunctionCmdPkt::CFunctionCmdPkt(uint8_t start, FunctionText kind, std::string_view text)
    : CPkt(start, kType, static_cast<uint32_t>(FitText(kind, text).size()) + FramingLength(kind))
{
    std::string_view fitted = FitText(kind, text);
    const auto* chars = reinterpret_cast<const uint8_t*>(fitted.data());
    const auto n = static_cast<uint32_t>(fitted.size());
    // A query of 2 characters fills bytes 5 and 6, CR LF go to 7 and 8, and the checksum takes 9
    // and 10, for a length of 11.
    if (kind == FunctionText::Query) {
        CopyIn(5, chars, n);
        SetByte(5 + n, '\r');
        SetByte(6 + n, '\n');
    } else {
        SetByte(5, '$');
        CopyIn(6, chars, n);
    }
    SetChecksum();
}

std::string CFunctionCmdPkt::GetText() const
{
    // The early return keeps the unsigned subtraction below from wrapping and ensures there is a
    // payload to search.
    if (GetLength() <= kEnvelopeLength)
        return {};
    const auto* payload = reinterpret_cast<const char*>(GetData(5));
    size_t count = GetLength() - kEnvelopeLength;
    const void* nul = std::memchr(payload, 0, count);
    return std::string(payload, nul ? static_cast<const char*>(nul) - payload : count);
}

bool CFunctionCmdPkt::IsLengthValid() const { return GetLength() >= kEnvelopeLength; }

void CFunctionCmdPkt::AppendFields(std::string& out) const
{
    // The text as it went over the wire; commands and answers end in their own CR LF.
    if (GetLength() > kEnvelopeLength)
        AppendChars(out, GetData(5), GetLength() - kEnvelopeLength);
}

// Type 0x71 travels both ways. An answer from the SC carries one of the SC's start bytes and so
// awaits nothing.
bool CFunctionCmdPkt::AwaitsReply() const
{
    return GetStartByte() == kDteStart || GetStartByte() == kDteStartNumbered;
}
