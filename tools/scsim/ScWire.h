#pragma once
// The simulated SC's wire encoding: the packets it sends, built byte by byte
// from their layouts, and the checks it makes on the packets the DTE sends.
//
// Everything here works on plain CPkt buffers and fixed offsets, never on the
// packet kind classes, so the simulator is an encoder of its own and a check
// on the program's decoders.

#include "packets/Pkt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Packet types the simulator reads or writes.
enum : uint8_t {
    kScLinkAck = 0x01,
    kScConfigCmd = 0x02,
    kScCommCmd = 0x03,
    kScStatus = 0x05,
    kScIbMsg = 0x06,
    kScIbDefMsg = 0x07,
    kScIbReport = 0x08,
    kScIbDefReport = 0x09,
    kScIbGGram = 0x0A,
    kScSysResponse = 0x0B,
    kScObMsg = 0x0C,
    kScUserCmd = 0x0D,
    kScObGGram = 0x0E,
    kScIbPosReport = 0x11,
    kScIbMsgRef = 0x31,
    kScIbReportRef = 0x32,
    kScIbGGramRef = 0x33,
    kScIbPosReportRef = 0x34,
    kScFunctionCmd = 0x71,
};

// Communication Command type codes.
enum : uint8_t {
    kScCmdStatusRequest = 16,
    kScCmdDeleteOne = 18,
    kScCmdDeleteAll = 19,
    kScCmdListInbound = 48,
    kScCmdDeliverOutbound = 52,
};

// Link acknowledgment status codes.
enum : uint8_t {
    kScAckNoError = 0,
    kScAckBufferUnavailable = 1,
    kScAckInvalidChecksum = 2,
    kScAckInvalidParameter = 3,
    kScAckQueueCapacity = 4,
    kScAckIllFormed = 5,
    kScAckUnknownType = 6,
    kScAckDuplicate = 7,
};

// System Response status values: 15 acknowledges; 0, 1 and 10 are the
// refusals the DTE reports as a Nack.
enum : uint8_t {
    kScRespAck = 15,
};

// A packet from the SC: start byte 0x05, byte 4 = 0, the payload from offset
// 5, checksum set. The sender rewrites start and byte 4 before each
// transmission.
std::unique_ptr<CPkt> BuildScPacket(uint8_t type, const std::vector<uint8_t>& payload);

// The seven-byte Link Level Acknowledgment with its status code in byte 4.
std::unique_ptr<CPkt> BuildScLinkAck(uint8_t start, uint8_t code);

struct ScGateway {
    uint8_t id = 0;
    uint8_t info = 0;  // the second byte of the gateway entry
};

struct ScStatusFields {
    uint8_t state = 0;
    uint8_t diagCode = 0;
    uint8_t activeMhaRef = 0;
    uint8_t satInView = 0;
    std::vector<ScGateway> gateways;  // at most 255 are written
    uint8_t queuedOb = 0;
    uint8_t queuedIb = 0;
    uint16_t gpsWeek = 0;
    uint32_t gpsSeconds = 0;  // 24 bits are written
    uint8_t totalSats = 0;
    uint8_t storedSats = 0;
    uint8_t checkErrs = 0;
};
// Status payload: 15 + 2 × gateways bytes (total length 22 + 2n).
std::vector<uint8_t> EncodeStatus(const ScStatusFields& f);

struct ScSysResponseFields {
    uint8_t origin = 0;  // 0 Satellite, 1 Gwy, 2 Recipient, 3 SC
    uint8_t originId = 0;
    uint8_t status = 0;
    uint8_t diagCode = 0;
    uint8_t mhaRef = 0;
    uint16_t gwyRef = 0;
    uint8_t ackMask = 0;
};
// System Response payload, 8 bytes (total length 15).
std::vector<uint8_t> EncodeSysResponse(const ScSysResponseFields& f);

// A delivered message. The addresses are encoded as the O/R address field
// of an OB Message: the originator first, then the recipients.
struct ScObMessage {
    uint8_t gwyId = 130;
    std::string originator = "OPS";          // characters, terminal 0x00 added; empty: indicator 0
    std::vector<uint8_t> recipients = {0x01};  // encoded recipient addresses
    uint8_t recipientCount = 1;
    bool hasSubject = true;
    std::string subject = "Notice";
    uint8_t bodyType = 0;
    uint8_t auxBodyType = 5;  // written only for body types 0 and 15
    std::string body = "Hello from the network";
};
std::vector<uint8_t> EncodeObMessage(const ScObMessage& m);

// GlobalGram payload (OB GGram and the GGram reference): gwy_id, the
// reference byte, or_ind, data.
std::vector<uint8_t> EncodeGGram(uint8_t gwyId, uint8_t refNum, uint8_t orInd,
                                 const std::vector<uint8_t>& data);

// User Command payload: gwy_id and exactly five data bytes (missing ones 0).
std::vector<uint8_t> EncodeUserCommand(uint8_t gwyId, const std::vector<uint8_t>& data);

// The text payload of a (Q)Function Command.
std::vector<uint8_t> EncodeText(const std::string& text);

// An IB Message layout, as the reference of a default message lists it: one
// indicator recipient, no subject.
struct ScIbMessageFields {
    uint8_t gwyId = 0;
    uint8_t polled = 0;
    uint8_t ackLevel = 0;
    uint8_t priority = 0;
    uint8_t bodyType = 0;
    uint8_t auxBodyType = 0;  // written only for body types 0 and 15
    uint8_t mhaRef = 0;
    uint8_t recipientIndicator = 0;
    std::vector<uint8_t> body;
};
std::vector<uint8_t> EncodeIbMessage(const ScIbMessageFields& f);

// An IB Report layout (11 bytes): gwy_id, polled, serv_type, or_ind,
// mha_ref_num, six user data bytes.
std::vector<uint8_t> EncodeIbReport(uint8_t gwyId, uint8_t polled, uint8_t servType, uint8_t orInd,
                                    uint8_t mhaRef, const uint8_t userData[6]);

// The payload of a received packet: bytes 5 .. length - 3, empty when the
// packet has none.
std::vector<uint8_t> PayloadOf(const CPkt& p);

// The payload of a received packet as text, ending at its first NUL byte.
std::string PayloadText(const CPkt& p);

// The contents check of an intact packet from the DTE of a known type: 0
// when it is acceptable, kScAckInvalidParameter when a field that is
// present lies outside its range, kScAckIllFormed when the length does not
// suit the kind (a variable-length kind without its fixed header included).
uint8_t CheckDteContents(const CPkt& p);

// The mha reference number a submission carries (types 6 to 10 and 0x11).
uint8_t SubmissionMhaRef(const CPkt& p);

// The display name of a packet type without the trailing newline.
std::string ScTypeName(uint8_t type);
