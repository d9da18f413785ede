#pragma once
// CScStatus: the SC's status as its last Status packet reported it.

#include <cstdint>
#include <string>

class CStatusPkt;

class CScStatus {
public:
    CScStatus();
    virtual ~CScStatus();

    // Nothing reported: counts, satellites and state 0, not valid. The
    // outbound count is left; it is read only right after an update.
    void Clear();
    // Takes the fields of a Status; the inbound count it replaces is kept for
    // HasIbCountChanged.
    void Update(const CStatusPkt& status);
    // The inbound-queue count differs from the one before the last update.
    bool HasIbCountChanged() const { return m_prevQueuedIb != m_queuedIb; }

    // The status-bar line: empty before any Status, "No Satellite in view",
    // or the satellites, each gateway id and the state name; once the SC
    // stopped answering the state reads "No answer" ("Status No answer"
    // alone when there is nothing else to show).
    std::string GetStatusText() const;
    // "Idle", "Sending", "Receiving" or "Testing".
    static const char* GetStateName(uint8_t state);

    bool IsValid() const { return m_valid; }
    // The link gave up on a packet after its last transmission: the SC no
    // longer answers. Cleared by the next Status and by Clear.
    void NoteNoAnswer() { m_noAnswer = true; }
    bool IsAnswering() const { return !m_noAnswer; }
    uint8_t GetQueuedIb() const { return m_queuedIb; }
    uint8_t GetQueuedOb() const { return m_queuedOb; }
    uint8_t GetPrevQueuedIb() const { return m_prevQueuedIb; }
    uint8_t GetSatInView() const { return m_satInView; }
    uint8_t GetGwyCount() const { return m_gwyCount; }
    uint8_t GetGwyId(int i) const { return i >= 0 && i < 256 ? m_gwyIds[i] : 0; }
    uint8_t GetState() const { return m_state; }

private:
    uint8_t m_prevQueuedIb = 0;
    uint8_t m_queuedOb = 0;
    bool m_valid = false;
    uint8_t m_queuedIb = 0;
    uint8_t m_gwyIds[256] = {};
    uint8_t m_gwyCount = 0;
    uint8_t m_satInView = 0;
    uint8_t m_state = 0;
    bool m_noAnswer = false;
};
