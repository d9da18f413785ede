#pragma once
// The SC maker's extension packets that report the state of the SC's own
// hardware and queues: the extension system response, digital I/O, battery,
// message transmission control and RF block, analog ports, the subjects of
// the inbound queue, the transmission log and GPS position information.
//
// The program only decodes and shows them. None has list summaries or display
// options: Describe gives DescribeFields. Field accessors read only inside the
// payload and give 0 for a field the packet is too short to hold. NUL bytes in
// the text parts show as "<NULL>".

#include "packets/Pkt.h"

#include <cstdint>
#include <string>

// (Q)Nxl System Response (type 0x1E): 11 bytes; byte 5 the system status code
// (0 or 1), bytes 6 to 8 reserved and 0.
class CExtSysResponsePkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x1E;
    static constexpr uint32_t kLength = 11;

    CExtSysResponsePkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetSystemStatusCode() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};

// (Q)Digital I/O Status Reference (type 0x45): 9 bytes; byte 5 the port
// levels, one bit per port; byte 6 the directions of the four spare ports in
// bits 4 to 7 (1 = output). Bits 0 and 1 are the output ports, bits 2 and 3
// the input ports, bits 4 to 7 the spare ports.
class CDigitalIoStatusPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x45;
    static constexpr uint32_t kLength = 9;

    CDigitalIoStatusPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetPortLevels() const;
    uint8_t GetPortDirections() const;
    bool IsPortHigh(int bit) const;
    // Bits 0 and 1 are always outputs, 2 and 3 always inputs; the spare ports
    // follow byte 6.
    bool IsPortOutput(int bit) const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// (Q)Battery Status Reference (type 0x46): 8 bytes; byte 5 0 OK, 1 low,
// 2 invalid.
class CBatteryStatusPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x46;
    static constexpr uint32_t kLength = 8;

    CBatteryStatusPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetStatus() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;  // status below 3
};

// (Q)Message TX Control Status Reference (type 0x47) and (Q)RF Block Status
// Reference (type 0x48): 8 bytes; byte 5 0 off, 1 on.
class COnOffStatusPkt : public CPkt {
public:
    static constexpr uint8_t kTypeTxControl = 0x47;
    static constexpr uint8_t kTypeRfBlock = 0x48;
    static constexpr uint32_t kLength = 8;

    COnOffStatusPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetStatus() const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;  // status below 2
};

// (Q)Analog Status Reference (type 0x49): 15 bytes; bytes 5 to 12 the
// readings of analog ports 0 to 7.
class CAnalogStatusPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x49;
    static constexpr uint32_t kLength = 15;
    static constexpr int kPortCount = 8;

    CAnalogStatusPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetReading(int port) const;  // port 0 to 7

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// (Q)IB Subject (type 0x50): 15 * n + 8 bytes; byte 5 ib_queue_msgs (n), then
// n subject entries of 15 bytes each.
class CIbSubjectPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x50;
    static constexpr uint32_t kFixedLength = 8;
    static constexpr uint32_t kEntryLength = 15;

    CIbSubjectPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetIbQueueMsgs() const;
    // The 15 bytes of entry i as characters, NUL bytes as "<NULL>"; empty when
    // the entry does not lie wholly inside the payload.
    std::string GetEntryText(int i) const;

    bool IsLengthValid() const override;
    void AppendFields(std::string& out) const override;
};

// (Q)TX Log (type 0x60): variable; byte 5 tx_log_msgs, then text to the end
// of the payload.
class CTxLogPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x60;
    static constexpr uint32_t kFixedLength = 8;

    CTxLogPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetTxLogMsgs() const;

    bool IsLengthValid() const override;  // any length that holds tx_log_msgs
    void AppendFields(std::string& out) const override;
};

// (Q)Gps Position Information (type 0x70): variable; the payload is text.
class CGpsPositionPkt : public CPkt {
public:
    static constexpr uint8_t kType = 0x70;
    static constexpr uint32_t kEnvelopeLength = 7;

    CGpsPositionPkt(uint32_t length, const uint8_t* bytes);

    bool IsLengthValid() const override;  // any length that holds the envelope
    void AppendFields(std::string& out) const override;
};
