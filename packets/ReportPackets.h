#pragma once
// Reports, GlobalGrams and User Commands: the short forms of user traffic.
//
// A report carries six bytes of user data just before the checksum, with its
// mha_ref_num in the byte before them; both are found from the end of the
// packet, so a report of the wrong length still shows the bytes it ends with.
// Every report needs 14 bytes (the IB Default Report's length) to be shown at
// all; the IB Report's fixed header at bytes 5 to 9 lies within the payload
// from that length on.
//
// In position reports (0x11, 0x34, 0x4D) the user data hold a 24-bit
// latitude code and a 24-bit longitude code.

#include "packets/Pkt.h"

#include <cstdint>
#include <string>

// The report: six bytes of user data before the checksum, mha_ref_num in the
// byte before them.
class CReportPkt : public CPkt {
public:
    static constexpr uint32_t kMinLength = 14;
    static constexpr int kUserDataSize = 6;

    // mha_ref_num, the byte at length - 9.
    bool GetMhaRefNum(uint8_t& out) const override;
    // User data byte i (0 to 5), from length - 8; 0 when not there.
    uint8_t GetUserData(int i) const;

    // Position reports: the user data as latitude and longitude codes.
    uint32_t GetLatitudeCode() const;
    uint32_t GetLongitudeCode() const;

protected:
    CReportPkt(uint32_t length, const uint8_t* bytes);
    // Header, mha_ref_num at length - 9, checksum.
    CReportPkt(uint8_t start, uint8_t type, uint32_t length, uint8_t mhaRefNum);

    // Long enough to render at all.
    bool IsComplete() const { return GetLength() >= kMinLength; }
    // "user_data :\n" and the six bytes in decimal or hex.
    std::string FormatReportData(bool hex) const;
    // The latitude and longitude lines.
    std::string FormatPosition() const;
    // The user data of a position report: the position, or the bytes in hex.
    std::string FormatPositionOrHex(bool hex) const;
    // The same three, appending to out.
    void AppendReportData(std::string& out, bool hex) const;
    void AppendPosition(std::string& out) const;
    void AppendPositionOrHex(std::string& out, bool hex) const;
    void SetUserData(const uint8_t userData[kUserDataSize]);
};

// IB Report (0x08) and the report references 0x32, 0x34, 0x35, 0x37, 0x4B,
// 0x4D.
class CIbReportPkt : public CReportPkt {
public:
    static constexpr uint32_t kLength = 18;

    CIbReportPkt(uint32_t length, const uint8_t* bytes);
    CIbReportPkt(uint8_t start, uint8_t type, uint8_t gwyId, uint8_t polled, uint8_t servType,
                 uint8_t orInd, uint8_t mhaRefNum, const uint8_t userData[6]);

    uint8_t GetGwyId() const { return GetByte(5); }
    uint8_t GetPolled() const { return GetByte(6); }
    uint8_t GetServType() const { return GetByte(7); }
    uint8_t GetOrInd() const { return GetByte(8); }

    bool IsLengthValid() const override;
    std::string GetAddressSummary() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;
};

// IB Default Report (0x09) and IB Position Report (0x11).
class CIbDefReportPkt : public CReportPkt {
public:
    static constexpr uint32_t kLength = 14;

    CIbDefReportPkt(uint32_t length, const uint8_t* bytes);
    CIbDefReportPkt(uint8_t start, uint8_t type, uint8_t mhaRefNum, const uint8_t userData[6]);

    bool IsLengthValid() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
};

// GlobalGram: IB GGram (0x0A), OB GGram (0x0E) and the references 0x33,
// 0x38, 0x4C. User data from byte 8 up to the checksum.
class CGGramPkt : public CPkt {
public:
    static constexpr uint32_t kHeaderLength = 10;  // the length with no data
    static constexpr uint32_t kMaxDataCount = 0xFFFF - kHeaderLength;

    CGGramPkt(uint32_t length, const uint8_t* bytes);
    // count + 10 bytes; data beyond what a 16-bit length can carry is not
    // taken (count is limited to kMaxDataCount).
    CGGramPkt(uint8_t start, uint8_t type, uint8_t gwyId, uint8_t mhaRefNum, uint8_t orInd,
              const uint8_t* data, uint32_t count);

    uint8_t GetGwyId() const { return GetByte(5); }
    // mha_ref_num, or gwy_dgram_ref_num in an OB GGram.
    uint8_t GetRefNum() const { return GetByte(6); }
    uint8_t GetOrInd() const { return GetByte(7); }
    // Bytes 8 to length - 3; 0 when the header is incomplete.
    uint32_t GetDataCount() const;
    const uint8_t* GetUserData() const { return GetData(8); }

    bool IsLengthValid() const override;
    // None for an OB GGram, whose byte 6 is the gateway's reference.
    bool GetMhaRefNum(uint8_t& out) const override;
    std::string GetAddressSummary() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;

private:
    bool IsComplete() const { return GetLength() >= kHeaderLength; }
};

// User Command (0x0D): five bytes of user data for the DTE.
class CUserCmdPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 13;
    static constexpr int kUserDataSize = 5;

    CUserCmdPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetGwyId() const { return GetByte(5); }
    // User data byte i (0 to 4).
    uint8_t GetUserData(int i) const;

    bool IsLengthValid() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
};

// Remote self-diagnostic report reference (0x3B).
class CSelfDiagReportPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 15;

    CSelfDiagReportPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetGwyId() const { return GetByte(5); }
    uint8_t GetPolled() const { return GetByte(6); }
    uint8_t GetServType() const { return GetByte(7); }
    uint8_t GetOrInd() const { return GetByte(8); }
    // Test result byte i (0 to 2).
    uint8_t GetTestResult(int i) const;

    bool IsLengthValid() const override;
    bool GetMhaRefNum(uint8_t& out) const override;
    std::string GetAddressSummary() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;

private:
    bool IsComplete() const { return GetLength() >= kLength; }
};

// ST condition report reference (0x3A): burst counts, signal strengths and
// frequency corrections.
class CStConditionReportPkt : public CPkt {
public:
    static constexpr uint32_t kLength = 20;

    CStConditionReportPkt(uint32_t length, const uint8_t* bytes);

    uint8_t GetGwyId() const { return GetByte(5); }
    uint8_t GetOrInd() const { return GetByte(6); }
    int GetSuccessfulBurstNo() const { return GetByte(7) & 0x0F; }
    int GetFailedBurstNo() const { return GetByte(8) & 0x0F; }
    uint8_t GetSignalStrengthMin() const { return GetByte(9); }
    uint8_t GetSignalStrengthMax() const { return GetByte(10); }
    uint8_t GetSignalStrengthMean() const { return GetByte(11); }
    // Bit 3 the sign, bits 0 to 2 the magnitude.
    int GetFreqCorrMax() const;
    // Bit 7 the sign, bits 0 to 6 the magnitude.
    int GetFreqCorrMean() const;
    int GetPacketError() const { return GetWord(14) & 0x0FFF; }
    int GetFrameNumber() const { return GetWord(16) & 0x0FFF; }

    bool IsLengthValid() const override;
    std::string GetAddressSummary() const override;
    std::string GetKindName() const override;
    void AppendDescription(std::string& out, bool allContent, bool hex) const override;
    void AppendFields(std::string& out) const override;
    bool AreFieldsValid() const override;

private:
    bool IsComplete() const { return GetLength() >= kLength; }
};

// The text of a signal strength level, with its newline: "< -126[dB] (  0)",
// "> - 81[dB] ( 15)", or 3 dB a step from -126 dB between them.
std::string SignalStrengthText(uint8_t level);
