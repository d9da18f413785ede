#pragma once
// Message body types and how each kind of message body is shown.
//
// msg_body_type is 0 to 15. Types 0 and 15 are followed by an auxiliary body
// type byte in front of the body; the combination of the two decides the name
// and the rendering. A combination is defined when the body type is 1 to 14,
// 0 with auxiliary 2 or 5, or 15 with auxiliary 0 to 7.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Body types 0 and 15 carry an auxiliary body type byte.
bool HasAuxBodyType(uint8_t msgBodyType);

// The combination has a name of its own. auxBodyType is ignored for body
// types without an auxiliary byte. Nothing above 15 is defined.
bool IsDefinedBodyType(uint8_t msgBodyType, uint8_t auxBodyType);

// The display name of a combination ("IA5TEXT ia5", "G3 Facsimile", ...).
// For an undefined combination of 0 or 15 it is the name of the body type
// alone ("IA5TEXT", "Externally Defined"); nullptr above 15.
const char* GetMsgBodyTypeName(uint8_t msgBodyType, uint8_t auxBodyType = 0);

// What follows "Message body type : " on the body type line (no newline).
// aux is the auxiliary byte, or nullopt when the packet ends before it; it is
// ignored for body types without one.
std::string FormatMsgBodyType(uint8_t msgBodyType, std::optional<uint8_t> aux);
// The same, appending to out.
void AppendMsgBodyType(std::string& out, uint8_t msgBodyType, std::optional<uint8_t> aux);

// The body as shown under "Message : ". Undefined combinations (and a missing
// auxiliary byte) show as user data; defined ones as hex when hex is set,
// otherwise as text, where the Externally Defined text forms turn NUL bytes
// into line breaks (auxiliary 0 to 2) or into the separators of a message list
// (auxiliary 3), without a newline at the end.
std::string FormatMsgBody(uint8_t msgBodyType, std::optional<uint8_t> aux, bool hex,
                          const uint8_t* body, size_t count);
// The same, appending to out.
void AppendMsgBody(std::string& out, uint8_t msgBodyType, std::optional<uint8_t> aux, bool hex,
                   const uint8_t* body, size_t count);
