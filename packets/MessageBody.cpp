/*
 * Turns a message body type and its auxiliary byte into a display name and picks the rendering of
 * the body: user data, hex, plain text, or text whose NUL bytes become separators. The Append
 * functions do the work on the caller's string, and the Format functions run them on a new one.
 * The name line and the body rest on the same two tests, HasAuxBodyType and IsDefinedBodyType, so
 * both agree on what counts as defined.
 */
#include "packets/MessageBody.h"

#include "packets/Formatters.h"

namespace {

// Indexed directly by body type 0 to 14, so the order of the entries is the mapping.
const char* const kPlainBodyTypeNames[15] = {
    "IA5TEXT",  // 0 without a defined auxiliary type
    "not used(formerly telex)",
    "Voice(under study by CCITT)",
    "G3 Facsimile",
    "G4 Class 1 Facsimile",
    "Teletex",
    "Videotex",
    "Nationally Defined",
    "Encrypted(under study by CCITT)",
    "Message(a message inside of message)",
    "not used(formerly simple formattable text)",
    "Mixed Mode",
    "not used",
    "not used",
    "Bilaterally Defined(binary data)",
};

// Indexed by the auxiliary type, which must be tested against 7 before the lookup.
const char* const kExternallyDefinedNames[8] = {
    "Externally Defined (Text-to-Facsimile)",
    "Externally Defined (Text-to-Voice)",
    "Externally Defined (Pre-defined O/R Addresses)",
    "Externally Defined (Message List)",
    "Externally Defined (NASA format)",
    "Externally Defined (UUENCODE format)",
    "Externally Defined (MIME format)",
    "Externally Defined (BINHEX format)",
};

constexpr uint8_t kIa5Text = 0;
constexpr uint8_t kExternallyDefined = 15;
constexpr uint8_t kMessageList = 3;

// Appends text in which every NUL byte is a separator: the n-th NUL
// (counting from 0) becomes separator(n).
template <class Separator>
void AppendSeparatedText(std::string& out, const uint8_t* body, size_t count, Separator separator)
{
    // One output byte per input byte is enough, as the separators passed below are single
    // characters.
    out.reserve(out.size() + count);
    size_t nul = 0;
    for (size_t i = 0; i < count; ++i) {
        if (body[i] == 0)
            out += separator(nul++);
        else
            out += static_cast<char>(body[i]);
    }
}

} // namespace

bool HasAuxBodyType(uint8_t msgBodyType)
{
    return msgBodyType == kIa5Text || msgBodyType == kExternallyDefined;
}

bool IsDefinedBodyType(uint8_t msgBodyType, uint8_t auxBodyType)
{
    if (msgBodyType == kIa5Text)
        return auxBodyType == 2 || auxBodyType == 5;
    if (msgBodyType == kExternallyDefined)
        return auxBodyType <= 7;
    // Type 15 has returned above, so this accepts 1 to 14 and rejects 16 and up.
    return msgBodyType < kExternallyDefined;
}

const char* GetMsgBodyTypeName(uint8_t msgBodyType, uint8_t auxBodyType)
{
    if (msgBodyType == kIa5Text) {
        if (auxBodyType == 5)
            return "IA5TEXT ia5";
        if (auxBodyType == 2)
            return "IA5TEXT ita2";
        return kPlainBodyTypeNames[0];
    }
    if (msgBodyType == kExternallyDefined)
        return auxBodyType <= 7 ? kExternallyDefinedNames[auxBodyType] : "Externally Defined";
    if (msgBodyType < kExternallyDefined)
        return kPlainBodyTypeNames[msgBodyType];
    return nullptr;
}

void AppendMsgBodyType(std::string& out, uint8_t msgBodyType, std::optional<uint8_t> aux)
{
    // Has to come before any name lookup: GetMsgBodyTypeName returns nullptr above 15, and a null
    // pointer must not be appended to a std::string.
    if (msgBodyType > kExternallyDefined) {
        AppendPrintf(out, "(*** Undefined msg_body_type %02x***)", msgBodyType);
        return;
    }
    if (!HasAuxBodyType(msgBodyType)) {
        out += GetMsgBodyTypeName(msgBodyType);
        return;
    }
    // The packet ends where its auxiliary byte should be.
    if (!aux) {
        // 0xFF is defined for neither type 0 nor type 15, so the lookup yields the bare name.
        out += GetMsgBodyTypeName(msgBodyType, 0xFF);
        out += " (*** Missing auxiliary msg_body_type ***)";
        return;
    }
    out += GetMsgBodyTypeName(msgBodyType, *aux);
    if (!IsDefinedBodyType(msgBodyType, *aux))
        AppendPrintf(out, " (*** Undefined auxiliary msg_body_type %02x***)", *aux);
}

std::string FormatMsgBodyType(uint8_t msgBodyType, std::optional<uint8_t> aux)
{
    std::string out;
    AppendMsgBodyType(out, msgBodyType, aux);
    return out;
}

void AppendMsgBody(std::string& out, uint8_t msgBodyType, std::optional<uint8_t> aux, bool hex,
                   const uint8_t* body, size_t count)
{
    const bool needsAux = HasAuxBodyType(msgBodyType);
    // The 0 stands in for an absent byte and decides nothing: types 0 and 15 without the byte are
    // caught by the !aux test, and the other types ignore the value.
    const uint8_t auxValue = aux.value_or(0);
    // The order of the branches matters: undefined combinations leave first, then hex, so only
    // defined text reaches the separator forms. Auxiliary types 4 to 7 go out as ordinary text.
    // For a message list the NULs numbered 0 and 1 become spaces and number 2 a line break, so a,
    // b, c, d with NULs between them show as "a b c" and then "d" on the next line.
    if (msgBodyType > kExternallyDefined || (needsAux && !aux) ||
        !IsDefinedBodyType(msgBodyType, auxValue))
        AppendUserData(out, hex, body, count);
    else if (hex)
        AppendHex(out, body, count);
    else if (msgBodyType != kExternallyDefined || auxValue > kMessageList)
        AppendText(out, body, count);
    else if (auxValue == kMessageList)
        // Each group of three NUL-separated items is one line.
        AppendSeparatedText(out, body, count, [](size_t n) { return n % 3 == 2 ? "\n" : " "; });
    else
        AppendSeparatedText(out, body, count, [](size_t) { return "\n"; });
}

std::string FormatMsgBody(uint8_t msgBodyType, std::optional<uint8_t> aux, bool hex,
                          const uint8_t* body, size_t count)
{
    std::string out;
    AppendMsgBody(out, msgBodyType, aux, hex, body, count);
    return out;
}
