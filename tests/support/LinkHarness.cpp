/*
 * Passes the loop's data notifications and timers into the link, and writes most of what the link
 * calls back with as lines of text in one list, so a test can check their order. Messages for the
 * user go to the scripted user's boxes instead and leave no line.
 */
#include "support/LinkHarness.h"

#include "packets/Pkt.h"

CLinkHarness::CLinkHarness() : m_link(m_port, Ui(), *this)
{
    Attach(m_port);
}

CLinkHarness::~CLinkHarness()
{
    // Closed here because the link and the event list still exist; members are destroyed only
    // after this body.
    m_port.Close();
}

bool CLinkHarness::OpenPort()
{
    return m_port.Open(1, 4800, 8, 0, 0, 0);
}

void CLinkHarness::OnSerialNotification(uint32_t message, size_t count)
{
    if (message == WM_SERIAL_DATA)
        m_link.OnDataReceived(count);
}

void CLinkHarness::OnTimer(int id)
{
    m_link.OnTimer(id);
}

void CLinkHarness::OnLinkTraffic(const CPkt& packet, bool incoming)
{
    // Incoming frames leave no line here.
    if (!incoming)
        m_events.push_back("wrote " + std::to_string(packet.GetType()));
}

AcceptedAs CLinkHarness::OnPacketAccepted(const CPkt& packet)
{
    m_events.push_back("accepted " + std::to_string(packet.GetType()));
    // The answer is the same for every packet; a failing disk is played in CommitAccepted.
    return AcceptedAs::Staged;
}

bool CLinkHarness::CommitAccepted()
{
    m_events.push_back(m_commitsFail ? "commit failed" : "committed");
    return !m_commitsFail;
}

void CLinkHarness::OnPacketReceived(std::unique_ptr<CPkt> packet, bool acknowledged)
{
    // The type is read before the move below empties the pointer.
    m_events.push_back("received " + std::to_string(packet->GetType()) + (acknowledged ? "" : ", unacknowledged"));
    m_received.push_back(std::move(packet));
}

void CLinkHarness::OnSubmissionAccepted(uint64_t submissionId)
{
    m_events.push_back("taken " + std::to_string(submissionId));
}

void CLinkHarness::OnSubmissionRefused(uint64_t submissionId)
{
    m_events.push_back("refused " + std::to_string(submissionId));
}

void CLinkHarness::OnHeadAnswered(bool awaitsReply)
{
    m_events.push_back(awaitsReply ? "answered, awaits reply" : "answered");
}

void CLinkHarness::TellUser(std::string_view text, LinkAlert alert)
{
    Ui().ShowMessage(text, alert == LinkAlert::Information ? MsgIcon::Information : MsgIcon::Exclamation,
                     MsgButtons::Ok);
}

void CLinkHarness::OnTerminalText(std::string_view text)
{
    m_events.push_back("text " + std::string(text));
}
