#pragma once
// CSendLog: the record kept with each Send Log packet, in the same position of
// its own list. It follows the submission's fate: accepted by the SC, then the
// delivery notifications (System Response packets) from satellite, gateway or
// recipient; a later notification overwrites an earlier one.

#include <cstdint>
#include <deque>
#include <string>

class CArchive;
class CSysResponsePkt;

// The fields of a System Response that a Send Log record uses.
struct CSysResponseFields {
    uint8_t origin = 0;     // 0 Satellite, 1 Gwy, 2 Recipient, 3 SC
    uint8_t originId = 0;
    uint8_t status = 0;
    uint8_t diagCode = 0;
    uint8_t mhaRefNum = 0;
    uint16_t gwyRefNum = 0;
    uint8_t ackMask = 0;
    // False for a response too short to hold all of these fields: it names
    // no record.
    bool complete = true;

    static CSysResponseFields From(const CSysResponsePkt& response);
    // Bytes a System Response needs to hold them all: ack_mask at 12, then
    // the checksum.
    static constexpr uint32_t kNeededLength = 15;
};

class CSendLog {
public:
    // The loading default: not notified, time 0; the stored values replace it.
    CSendLog();
    // A new submission made at time (as the records keep it: the document
    // gives its clock's): not accepted, not notified.
    CSendLog(uint8_t mhaRef, uint8_t ackLevel, uint32_t time = 0);

    // When ref is this submission's number: marks it accepted and returns true.
    bool MarkAccepted(uint8_t ref);
    // The SC refused the submission (codes 3, 5, 6): it is never sent again.
    void MarkRefused() { m_refused = true; }
    // Queued again at the next connection: neither accepted nor refused.
    bool AwaitsAcceptance() const { return !m_accepted && !m_refused; }

    // True when this record is the one the response names (a search over the
    // records ends here), whether or not anything was recorded. *changed (when
    // given) tells whether a value of the record changed: a notification
    // recorded or a gwy_ref_num learned.
    bool ApplyResponse(const CSysResponsePkt& response, bool* changed = nullptr);
    bool ApplyResponse(const CSysResponseFields& response, bool* changed = nullptr);

    // The Send Log's "Time", "Request Ack Level", "Receive Ack Level" and
    // "Error Code" columns. A refused submission shows "Refused" as its
    // received acknowledgment.
    std::string GetTimeText() const;
    std::string GetRequestAckText() const;
    std::string GetReceiveAckText() const;
    std::string GetErrorCodeText() const;

    // 21 bytes: accepted (4), notified (4), ack level, ack mask, diag code,
    // mha ref, origin, origin id, status (1 each), gwy ref num (2), time (4).
    // The accepted word is 1 when the SC took the submission, 2 when it
    // refused it, 0 while it waits: a reader that knows only "not 0" takes a
    // refused submission as one not to send again.
    void Serialize(CArchive& ar);

    static constexpr size_t kStoredSize = 21;

    bool m_accepted;
    bool m_refused = false;  // the SC refused it with code 3, 5 or 6
    // This record's identity while the program runs (never stored): unique
    // for every record made, kept by copies.
    uint64_t m_id;
    uint32_t m_time;       // submission time, seconds since 1970-01-01 00:00 UTC
    bool m_notified;       // a delivery notification has been recorded
    uint8_t m_ackMask;
    uint16_t m_gwyRefNum;  // learned from a Gwy response
    uint8_t m_diagCode;
    uint8_t m_status;
    uint8_t m_originId;
    uint8_t m_origin;
    uint8_t m_ackLevel;    // requested at submission, 0 ... 4
    uint8_t m_mhaRef;
};

// "None", "Gwy Nack", "Gwy Ack", "Recipient Nack", "Recipient Ack" for 0 ... 4;
// "(Undefined)" for any other level.
const char* AckLevelName(uint8_t level);
// "Satellite", "Gwy", "Recipient", "SC" for 0 ... 3; "(Undefined)" otherwise.
const char* OriginName(uint8_t origin);

// The index of the record with this identity, or -1.
int FindSendLogRecord(const std::deque<CSendLog>& records, uint64_t id);

// A delivery notification: of the records the response names, the newest one
// the SC accepted takes it (mha_ref_num comes round again after 255
// submissions, and a number is given out anew after Setting Mha_ref_num, but
// the SC notifies only what it took); when none of them was accepted, the
// newest one. Returns that record's index, or -1 when no record matches or the
// origin is unknown. changed tells whether the record's values changed (the
// document is then modified).
int ApplySysResponse(std::deque<CSendLog>& records, const CSysResponsePkt& response, bool& changed);
int ApplySysResponse(std::deque<CSendLog>& records, const CSysResponseFields& response, bool& changed);
