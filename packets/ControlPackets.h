#pragma once
// The packets that run the exchange between the DTE and the SC rather than
// carry user traffic: the Link Level Acknowledgment, the Configuration and
// Communication Commands, the System Announcement, the Status and the System
// Response.
//
// None of them has list summaries or display options: Describe gives
// DescribeFields. The field accessors read only inside the payload (the
// acknowledgment's status code is byte 4 of the header) and give 0 for a field
// the packet is too short to hold, so a checksum byte is never taken for a
// field.

#include "packets/Pkt.h"

#include <cstdint>
#include <string>
#include <type_traits>

// Link Level Acknowledgment (type 0x01): 7 bytes, the status code in byte 4.
class CLinkAckPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x01;
    static constexpr uint32_t kLength = 7;

    // Status codes.
    static constexpr uint8_t kNoError = 0;
    static constexpr uint8_t kBufferUnavailable = 1;
    static constexpr uint8_t kInvalidChecksum = 2;
    static constexpr uint8_t kInvalidParameter = 3;
    static constexpr uint8_t kSizeExceedsQueue = 4;
    static constexpr uint8_t kIllFormed = 5;
    static constexpr uint8_t kUnrecognizedType = 6;
    static constexpr uint8_t kDuplicateSequence = 7;

    CLinkAckPkt(uint32_t length, const uint8_t* bytes);
    // The acknowledgment the link sends at once, outside the send queue.
    CLinkAckPkt(uint8_t start, uint8_t statusCode);
    // Lets a literal 0 status code pick the constructor above rather than be
    // read as a null byte pointer.
    template <class Code, std::enable_if_t<std::is_integral_v<Code>, int> = 0>
    CLinkAckPkt(uint8_t start, Code statusCode) : CLinkAckPkt(start, static_cast<uint8_t>(statusCode))
    {
    }

    uint8_t GetStatusCode() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;  // status code 0 to 7
};

// "No error" ... "Duplicate packet sequence number"; nullptr above 7.
const char* LinkAckStatusText(uint8_t code);

// Configuration Command (type 0x02): 20 bytes.
class CConfigCmdPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x02;
    static constexpr uint32_t kLength = 20;

    CConfigCmdPkt(uint32_t length, const uint8_t* bytes);

    uint32_t GetPinCode() const;  // 0 to 9999
    uint8_t GetDesiredGwyId() const;
    uint8_t GetDefPolled() const;        // 0 to 1
    uint8_t GetDefAckLevel() const;      // 0 to 4
    uint8_t GetDefRepOrInd() const;      // 0 to 3
    uint8_t GetDefMsgOrInd() const;      // 0 to 15
    uint8_t GetDefPriority() const;      // 0 to 3
    uint8_t GetDefMsgBodyType() const;   // 0 to 15
    uint8_t GetDefServType() const;      // 0 to 15
    uint8_t GetGwySearchMode() const;    // 0 to 4

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};

// Communication Command (type 0x03): 13 bytes; asks the SC to act.
class CCommCmdPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x03;
    static constexpr uint32_t kLength = 13;

    // Type codes the document sends.
    static constexpr uint8_t kStatusRequest = 16;
    static constexpr uint8_t kDeleteIbMessage = 18;
    static constexpr uint8_t kClearIbQueue = 19;
    static constexpr uint8_t kListIbQueue = 48;       // the SC re-sends its inbound-queue references
    static constexpr uint8_t kDeliverObMessages = 52; // the SC delivers its queued outbound traffic

    CCommCmdPkt(uint32_t length, const uint8_t* bytes);
    // valueBytes: four bytes, or nullptr for all 0.
    CCommCmdPkt(uint8_t start, uint8_t typeCode, uint8_t gwyId, const uint8_t* valueBytes = nullptr);

    uint8_t GetTypeCode() const;
    uint8_t GetValueByte(int i) const;  // i 0 to 3; 0 otherwise
    uint8_t GetGwyId() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    // A status request (type code 16) holds back the next transmission until
    // the SC's answer has been handled.
    bool AwaitsReply() const override;
};

// System Announcement (type 0x04): 10 bytes.
class CSysAnnouncePkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x04;
    static constexpr uint32_t kLength = 10;

    CSysAnnouncePkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetAnnounceCode() const;
    uint8_t GetGwyId() const;
    uint8_t GetDestOrInd() const;  // 0 to 15

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};

// Status (type 0x05): 22 + 2 * gwy_quan bytes. The gateway entries (two bytes
// each) follow gwy_quan; the queue counts, the GPS time and the satellite
// counters follow the entries.
class CStatusPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x05;
    static constexpr uint32_t kFixedLength = 22;

    CStatusPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetState() const;       // 0 to 9
    uint8_t GetStDiagCode() const;  // 0 to 7, or 20 and above
    uint8_t GetActiveMhaMsgRef() const;
    uint8_t GetSatInView() const;
    uint8_t GetGwyQuan() const;
    uint8_t GetGwyId(int i) const;
    uint8_t GetGwySecondByte(int i) const;
    uint8_t GetQueuedObMsgs() const;
    uint8_t GetQueuedIbMsgs() const;
    uint16_t GetWeek() const;
    uint32_t GetSecondsIntoWeek() const;
    uint8_t GetTotalSats() const;
    uint8_t GetStoredSats() const;
    uint8_t GetCheckErrs() const;

    // The length the packet must have for its gwy_quan.
    uint32_t ExpectedLength() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;

private:
    // Offset of the first field after the gateway entries.
    uint32_t TailOffset() const;
};

// System Response (type 0x0B): 15 bytes; a delivery notification for an
// inbound submission.
class CSysResponsePkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x0B;
    static constexpr uint32_t kLength = 15;

    CSysResponsePkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetOrigin() const;  // 0 to 3
    uint8_t GetOriginId() const;
    uint8_t GetStatus() const;  // 0 to 15
    uint8_t GetDiagCode() const;
    uint8_t GetResponseMhaRefNum() const;
    uint16_t GetGwyRefNum() const;
    uint8_t GetAckMask() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};
