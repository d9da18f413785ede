#pragma once
// The packets that carry SC settings: the numeric parameter packets (Get
// Parameter, Set Parameter and the SC's Parameter Response), which address a
// setting by number and carry its value bytes, and the (Q)Function Command,
// which carries the SC's text commands and the SC's text answers.
//
// None of them has list summaries or display options: Describe gives
// DescribeFields. Field accessors read only inside the payload and give 0 for
// a field the packet is too short to hold.

#include "packets/Pkt.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// A packet that addresses one SC parameter by number.
class CParamPkt : public CPkt {
public:
    virtual uint8_t GetParameterNum() const = 0;

protected:
    CParamPkt(uint32_t length, const uint8_t* bytes);
    CParamPkt(uint8_t start, uint8_t type, uint32_t length);
};

// Get Parameter (type 0x12): 8 bytes, the parameter number in byte 5.
class CGetParamPkt : public CParamPkt {
public:
    static constexpr uint8_t kType = 0x12;
    static constexpr uint32_t kLength = 8;

    CGetParamPkt(uint32_t length, const uint8_t* bytes);
    CGetParamPkt(uint8_t start, uint8_t parameterNum);
    // Lets a literal 0 parameter number pick the constructor above rather
    // than be read as a null byte pointer.
    template <class Num, std::enable_if_t<std::is_integral_v<Num>, int> = 0>
    CGetParamPkt(uint8_t start, Num parameterNum) : CGetParamPkt(start, static_cast<uint8_t>(parameterNum))
    {
    }

    uint8_t GetParameterNum() const override;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// A parameter packet that carries value bytes: the parameter number at
// GetParameterNumOffset, the value byte count after it, then the value bytes
// and one further byte that is not interpreted (builders here write 0).
class CParamValuePkt : public CParamPkt {
public:
    virtual uint32_t GetParameterNumOffset() const = 0;

    uint8_t GetParameterNum() const override;
    uint8_t GetValueCount() const;
    // Value byte i, or 0 when i is not below the count or the byte lies
    // outside the payload.
    uint8_t GetValueByte(int i) const;
    // Every one of the counted value bytes lies inside the payload.
    bool HasAllValueBytes() const;

protected:
    CParamValuePkt(uint32_t length, const uint8_t* bytes);
    // Writes the parameter number, the count and the value bytes; the caller
    // sets the checksum once the other fields are in.
    CParamValuePkt(uint8_t start, uint8_t type, uint32_t fixedLength, uint32_t numOffset,
                   uint8_t parameterNum, const uint8_t* values, uint8_t count);

    // The length that holds every field the rendering shows.
    uint32_t RenderedLength() const;
    // "parameter_num", "parameter_value_byte_count" and the value line.
    void AppendValueFields(std::string& out) const;
};

// The value line of a parameter packet: "parameter_value_byte: ", the value
// bytes in the form the parameter number selects, and "\n".
std::string FormatParamValueLine(uint8_t parameterNum, const uint8_t* values, size_t count);

// Set Parameter (type 0x13): count + 10 bytes.
class CSetParamPkt : public CParamValuePkt {
public:
    static constexpr uint8_t kType = 0x13;

    CSetParamPkt(uint32_t length, const uint8_t* bytes);
    CSetParamPkt(uint8_t start, uint8_t parameterNum, const uint8_t* values, uint8_t count);

    uint32_t GetParameterNumOffset() const override { return 5; }

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// Parameter Response (type 0x14): count + 11 bytes, the SC's status in byte 5.
class CParamResponsePkt : public CParamValuePkt {
public:
    static constexpr uint8_t kType = 0x14;

    CParamResponsePkt(uint32_t length, const uint8_t* bytes);
    CParamResponsePkt(uint8_t start, uint8_t status, uint8_t parameterNum, const uint8_t* values,
                      uint8_t count);

    uint32_t GetParameterNumOffset() const override { return 6; }
    uint8_t GetStatus() const;  // 0 to 4

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};

// How a function command text is framed.
enum class FunctionText {
    Query,    // the text begins with "$"; CR LF is appended
    Setting,  // the text lacks the "$" and ends with its own CR LF; "$" is put in front
};

// (Q)Function Command (type 0x71): the payload, bytes 5 to length - 3, is text.
class CFunctionCmdPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x71;
    // The envelope around the payload text.
    static constexpr uint32_t kEnvelopeLength = 7;

    CFunctionCmdPkt(uint32_t length, const uint8_t* bytes);
    // Query: payload = text + CR LF, length = text length + 9.
    // Setting: payload = "$" + text, length = text length + 8.
    // A text too long for the 16-bit length field is cut to fit.
    CFunctionCmdPkt(uint8_t start, FunctionText kind, std::string_view text);

    // The payload up to its first NUL byte, as the SC answer handler reads it.
    std::string GetText() const;

    bool IsLengthValid() const override;  // at least the envelope
    void AppendFields(std::string& out) const override;
    // Every function command the DTE sent (start 0x85 or 0x86) waits for the
    // SC's answer before the next queued packet leaves.
    bool AwaitsReply() const override;
};
