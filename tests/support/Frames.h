#pragma once
// Builders of raw frames as they travel on the line, for tests.

#include "support/Bytes.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

// start, type, the length field, byte 4 = seq, the payload, the checksum.
Bytes MakeFrame(uint8_t start, uint8_t type, uint8_t seq, const Bytes& payload = {});
// The same with the two checksum bytes inverted.
Bytes WithBadChecksum(Bytes frame);
// The characters of text as payload bytes.
Bytes TextBytes(std::string_view text);
// A packet of the type around payload, sequence byte 0, checksum set: from
// the SC unless another start byte is given.
Bytes Frame(uint8_t type, const Bytes& payload, uint8_t start = 0x05);

// A Link Level Acknowledgment from the SC.
Bytes AckFrame(uint8_t code, uint8_t start = 0x05);
// A Status: state, satellites, gateway ids (second byte 0), counts.
Bytes StatusFrame(uint8_t seq, uint8_t state, uint8_t satInView, std::initializer_list<uint8_t> gwyIds,
                  uint8_t queuedOb, uint8_t queuedIb, uint8_t start = 0x05);
// A User Command (13 bytes): delivered traffic for the Receive Log.
Bytes UserCommandFrame(uint8_t seq, uint8_t tag, uint8_t start = 0x05);
// An IB Report Reference (0x32, 18 bytes) for the IB Queue.
Bytes IbReportRefFrame(uint8_t seq, uint8_t mhaRef, uint8_t start = 0x05);
// A System Response.
Bytes SysResponseFrame(uint8_t seq, uint8_t origin, uint8_t status, uint8_t mhaRef, uint16_t gwyRef,
                       uint8_t ackMask, uint8_t start = 0x05);
// A System Announcement.
Bytes SysAnnounceFrame(uint8_t seq, uint8_t code, uint8_t destOrInd, uint8_t start = 0x05);
// A (Q)Function Command answer carrying text.
Bytes FunctionAnswerFrame(uint8_t seq, std::string_view text, uint8_t start = 0x05);

// Fields of a frame the DTE sent.
inline uint8_t FrameType(const Bytes& f) { return f.size() > 1 ? f[1] : 0; }
inline uint8_t FrameSeq(const Bytes& f) { return f.size() > 4 ? f[4] : 0; }
// type_code of a Communication Command, 0 for other frames.
inline uint8_t CommTypeCode(const Bytes& f) { return FrameType(f) == 0x03 && f.size() > 5 ? f[5] : 0; }
// The text of a (Q)Function Command, without the envelope.
std::string_view FunctionTextOf(const Bytes& f);
