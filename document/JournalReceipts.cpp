#include "document/JournalReceipts.h"

#include "document/ReceiveJournal.h"
#include "packets/ControlPackets.h"
#include "packets/PacketTypeTable.h"
#include "packets/Pkt.h"

#include <algorithm>

bool CJournalReceipts::IsKept(const CPkt& packet)
{
    const uint8_t type = packet.GetType();
    return IsObTrafficType(type) || IsIbQueueRefType(type) || type == CSysResponsePkt::kType;
}

bool CJournalReceipts::IsSamePacket(const CPkt& packet, const std::vector<uint8_t>& bytes)
{
    const uint32_t length = packet.GetLength();
    if (length < 7 || bytes.size() != length)
        return false;
    const uint8_t* p = packet.GetData(0);
    return std::equal(p + 1, p + 4, bytes.begin() + 1) && std::equal(p + 5, p + length - 2, bytes.begin() + 5);
}

AcceptedAs CJournalReceipts::Stage(CReceiveJournal& journal, const CPkt& packet, uint32_t arrived)
{
    if (!IsKept(packet))
        return AcceptedAs::Transient;
    CStaged staged;
    staged.arrived = arrived;
    if (!m_awaited.empty()) {
        // The SC sends again what it holds, though not always first: one
        // that gave up on a packet goes on with the next and sends the one
        // it kept later.
        const auto same = std::find_if(m_awaited.begin(), m_awaited.end(),
                                       [&](const CAwaited& a) { return IsSamePacket(packet, a.packet); });
        if (same != m_awaited.end()) {
            staged.repetition = true;
            staged.crc = same->crc;
            m_staged.push_back(staged);
            // Nothing to stage: acknowledged at once.
            if (m_committed == m_staged.size() - 1)
                ++m_committed;
            return AcceptedAs::Transient;
        }
        // An SC that has not sent it again by now no longer holds it.
        if (++m_sinceAwaited >= kAwaitAtMost)
            m_awaited.clear();
    }
    staged.crc = journal.StageReceived(packet, arrived);
    m_staged.push_back(staged);
    return AcceptedAs::Staged;
}

bool CJournalReceipts::Commit(CReceiveJournal& journal)
{
    // The acknowledgments noted so far go with the same write.
    NoteAcked(journal);
    if (journal.Commit()) {
        m_committed = m_staged.size();
        return true;
    }
    // Let go, as the link lets them go: none of them is handed up.
    m_staged.erase(m_staged.begin() + static_cast<std::ptrdiff_t>(m_committed), m_staged.end());
    return false;
}

CJournalReceipts::CReceipt CJournalReceipts::Received(const CPkt& packet, bool acknowledged)
{
    CReceipt receipt;
    if (!IsKept(packet) || m_staged.empty())
        return receipt;
    const CStaged staged = m_staged.front();
    m_staged.pop_front();
    if (m_committed != 0)
        --m_committed;
    receipt.arrived = staged.arrived;
    if (staged.repetition) {
        receipt.file = false;
        if (acknowledged) {
            // Settled: the SC has heard of it at last.
            const auto it = std::find_if(m_awaited.begin(), m_awaited.end(),
                                         [&](const CAwaited& a) { return a.crc == staged.crc; });
            if (it != m_awaited.end())
                m_awaited.erase(it);
            m_acked.push_back(staged.crc);
        }
        return receipt;
    }
    if (acknowledged)
        m_acked.push_back(staged.crc);
    else {
        m_awaited.push_back(CAwaited{std::vector<uint8_t>(packet.GetData(0), packet.GetData(0) + packet.GetLength()),
                                     staged.crc});
        m_sinceAwaited = 0;
    }
    return receipt;
}

void CJournalReceipts::NoteAcked(CReceiveJournal& journal)
{
    if (m_acked.empty())
        return;
    journal.NoteAcked(m_acked);
    m_acked.clear();
}

void CJournalReceipts::Await(std::vector<CJournalEntry> unacknowledged)
{
    for (CJournalEntry& e : unacknowledged)
        m_awaited.push_back(CAwaited{std::move(e.packet), e.crc});
    m_sinceAwaited = 0;
}

void CJournalReceipts::Clear()
{
    m_staged.clear();
    m_committed = 0;
    m_acked.clear();
    m_awaited.clear();
    m_sinceAwaited = 0;
}
