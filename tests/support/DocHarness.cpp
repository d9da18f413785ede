/*
 * Joins a document to the in-memory line and virtual clock: the base class reports serial
 * notifications and due timers, and the overrides pass them on to the document.
 */
#include "support/DocHarness.h"

#include "support/SimFarEnd.h"

CDocHarness::CDocHarness(int viewMode)
{
    Ui().SetViewMode(viewMode);
    m_doc = std::make_unique<CVeltraxDoc>(Ui());
    Attach(m_doc->GetPort());
}

CDocHarness::~CDocHarness()
{
    // The document goes while its far end still exists, and the far end is detached before the
    // object behind it is destroyed.
    m_doc.reset();
    SetFarEnd(nullptr);
    m_sim.reset();
}

void CDocHarness::UseSimulatedSc(CSimulatedSc& sc)
{
    m_sim = std::make_unique<CSimFarEnd>(sc, Line());
    SetFarEnd(m_sim.get());
}

bool CDocHarness::OpenPortOnly()
{
    CVeltraxDoc& d = *m_doc;
    d.ResetReceiver();
    const CPortSettings s = d.GetPortSettings();
    return d.GetPort().Open(s.portNumber, s.baudRate, s.dataBits, s.parity, s.stopBits, 0);
}

void CDocHarness::OnSerialNotification(uint32_t message, size_t count)
{
    m_doc->OnSerialNotification(message, count);
}

void CDocHarness::OnTimer(int id)
{
    m_doc->OnTimer(id);
}
