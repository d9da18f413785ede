#pragma once
// Addressed messages: IB Message and the SC's message references, the
// references with time stamp, OB Message, and IB Default Message.
//
// IB Message layout (type 0x06; also 0x31, 0x36, 0x3C, 0x4A):
//   5 gwy_id, 6 polled, 7 ack_level, 8 priority, 9 msg_body_type,
//   10 mha_ref_num, 11 rcpnt_quan, 12 subject_ind, 13 recipient addresses,
//   then the subject and one NUL (when subject_ind is 1), the auxiliary body
//   type (when msg_body_type is 0 or 15) and the body up to the checksum.
// References with time stamp (0x39, 0x3D to 0x41): bytes 5 to 12 as above,
//   13 the single recipient byte, 14 to 20 year, month, day, hour, minute,
//   second, day of week; from 21 the auxiliary body type and the body.
// OB Message (0x0C): 5 gwy_id, 6 subject_ind, 7 msg_body_type, 8 or_quan,
//   9 the addresses (originator first), then subject, auxiliary type, body.
// IB Default Message (0x07): 5 mha_ref_num, the body from 6.
//
// The fixed header decides whether a packet is short; the addresses, the
// subject and the body are bounded by the end of the payload, and malformed
// addresses are reported inside the text.

#include "packets/Pkt.h"

#include <optional>
#include <string>

class CMailPkt : public CPkt {
public:
    using CPkt::CPkt;

    // The fixed header is there.
    bool IsLengthValid() const override;
    std::string GetSubjectSummary() const override;
    // msg_body_type <= 15, address count <= 7, subject_ind <= 1, each tested
    // only when the packet holds it.
    bool AreFieldsValid() const override;

    // Offset of the auxiliary body type byte, or of the body when there is
    // none: addresses offset + addresses length + subject length.
    virtual uint32_t GetBodyOffset() const;
    // Length of the subject field, NUL included; 0 when there is none.
    virtual uint32_t GetSubjectLength() const;
    // Total length of the address field.
    virtual uint32_t GetAddressesLength() const;
    virtual uint32_t GetAddressesOffset() const;
    virtual uint8_t GetSubjectInd() const;
    virtual uint8_t GetAddressCount() const;
    virtual uint8_t GetMsgBodyType() const;

    // The address functions of OrAddress.h over this packet's payload.
    uint32_t GetAddressLength(uint32_t pos) const;
    std::string FormatAddress(uint32_t& pos, uint32_t length, bool originator, bool& valid) const;
    // Over the address field only.
    std::string FormatRecipients(bool hasOriginator) const;
    std::string FormatOriginator() const;
    // The same, appending to out.
    void AppendRecipients(std::string& out, bool hasOriginator) const;
    void AppendOriginator(std::string& out) const;

    // The auxiliary body type when the body type has one and the packet
    // holds it.
    std::optional<uint8_t> GetAuxBodyType() const;
    // Where the body starts (after the auxiliary byte) and how long it is.
    uint32_t GetBodyStart() const;
    uint32_t GetBodyLength() const;

protected:
    // Where the fixed fields of a kind lie.
    struct MailLayout {
        uint32_t subjectInd;
        uint32_t msgBodyType;
        uint32_t addressCount;
        uint32_t addresses;
        uint32_t minimumLength;  // the shortest packet that holds the fixed header
    };
    virtual const MailLayout& GetLayout() const = 0;

    bool HasFixedHeader() const { return GetLength() >= GetLayout().minimumLength; }
    void AppendShortText(std::string& out) const { AppendShortPacketText(out, GetLayout().minimumLength); }
    // The field at pos is missing or at most max / equal to value.
    bool FieldAtMost(uint32_t pos, uint8_t max) const { return !HasField(pos) || GetByte(pos) <= max; }
    bool FieldEquals(uint32_t pos, uint8_t value) const { return !HasField(pos) || GetByte(pos) == value; }

    // The subject without its NUL (or without the last payload byte when it
    // runs to the end).
    std::string SubjectText() const;
    // The same, appending to out.
    void AppendSubject(std::string& out) const;
    // The body type line and the body, "Message : " heading included.
    void AppendBody(std::string& out, bool hex) const;
};

// IB Message (0x06) and the message references 0x31, 0x36, 0x3C, 0x4A.
class CIbMsgPkt : public CMailPkt {
public:
    CIbMsgPkt(uint32_t length, const uint8_t* bytes);
    // An IB Message (type 0x06) to send. The subject and its NUL are written
    // only when subjectInd is not 0, the auxiliary byte only when msgBodyType
    // is 0 or 15.
    CIbMsgPkt(uint8_t start, uint8_t gwyId, uint8_t polled, uint8_t ackLevel, uint8_t priority,
              uint8_t msgBodyType, uint8_t mhaRefNum, uint8_t rcpntQuan, uint8_t subjectInd,
              const uint8_t* recipients, uint32_t recipientCount, const uint8_t* subject,
              uint32_t subjectCount, const uint8_t* body, uint32_t bodyCount, uint8_t auxBodyType);

    bool GetMhaRefNum(uint8_t& out) const override;
    // The recipient list.
    std::string GetAddressSummary() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
    // Adds polled <= 1, ack_level <= 4, priority <= 3, and for 0x36 and 0x3C
    // mha_ref_num 255, rcpnt_quan 1 and subject_ind 0.
    bool AreFieldsValid() const override;

    // 0x3C has a one-byte recipient field and no subject.
    uint32_t GetSubjectLength() const override;
    uint32_t GetAddressesLength() const override;

    uint8_t GetGwyId() const { return GetByte(5); }
    uint8_t GetPolled() const { return GetByte(6); }
    uint8_t GetAckLevel() const { return GetByte(7); }
    uint8_t GetPriority() const { return GetByte(8); }
    uint8_t GetRcpntQuan() const { return GetByte(11); }

protected:
    const MailLayout& GetLayout() const override;
};

// The message references with time stamp: 0x39, 0x3D to 0x41.
class CIbIoMsgRefPkt : public CIbMsgPkt {
public:
    CIbIoMsgRefPkt(uint32_t length, const uint8_t* bytes);

    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    // The IB Message rule, mha_ref_num 255, rcpnt_quan 1 and subject_ind 0.
    bool AreFieldsValid() const override;

    // The body follows the time stamp; there is no subject, and the
    // recipient field is one byte.
    uint32_t GetBodyOffset() const override;
    uint32_t GetSubjectLength() const override;
    uint32_t GetAddressesLength() const override;

    uint8_t GetYear() const { return GetByte(14); }
    uint8_t GetMonth() const { return GetByte(15); }
    uint8_t GetDay() const { return GetByte(16); }
    uint8_t GetHour() const { return GetByte(17); }
    uint8_t GetMinute() const { return GetByte(18); }
    uint8_t GetSecond() const { return GetByte(19); }
    uint8_t GetDayOfWeek() const { return GetByte(20); }  // 0 = Sunday

protected:
    const MailLayout& GetLayout() const override;
};

// OB Message (0x0C): a message delivered from the network.
class CObMsgPkt : public CMailPkt {
public:
    CObMsgPkt(uint32_t length, const uint8_t* bytes);

    // The originator.
    std::string GetAddressSummary() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;

    uint8_t GetGwyId() const { return GetByte(5); }
    uint8_t GetOrQuan() const { return GetByte(8); }

protected:
    const MailLayout& GetLayout() const override;
};

// IB Default Message (0x07): a body sent with the SC's default settings.
class CIbDefMsgPkt : public CPkt {
public:
    CIbDefMsgPkt(uint32_t length, const uint8_t* bytes);
    // Type 0x07, length count + 8.
    CIbDefMsgPkt(uint8_t start, uint8_t mhaRefNum, const uint8_t* body, uint32_t count);

    // mha_ref_num is there.
    bool IsLengthValid() const override;
    bool GetMhaRefNum(uint8_t& out) const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
};
