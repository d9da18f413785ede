#pragma once
// CDocHarness: a connection document on an in-memory line, run on a virtual
// clock (CVirtualLoop), with a scripted user and a far end.
//
// The port's notifications go to the document's OnSerialNotification, as the
// main window sends them, and due timers to OnTimer.

#include "document/VeltraxDoc.h"
#include "support/VirtualLoop.h"

#include <cstdint>
#include <memory>

class CSimFarEnd;
class CSimulatedSc;

class CDocHarness : public CVirtualLoop {
public:
    explicit CDocHarness(int viewMode = kViewReceiveLog);
    ~CDocHarness() override;

    CVeltraxDoc& Doc() { return *m_doc; }
    // Puts the simulated SC at the far end (it must outlive the harness).
    void UseSimulatedSc(CSimulatedSc& sc);

    // Opens the port without the connection set-up, as in Terminal mode:
    // the link is idle until the test queues and sends.
    bool OpenPortOnly();

private:
    void OnSerialNotification(uint32_t message, size_t count) override;
    void OnTimer(int id) override;

    std::unique_ptr<CSimFarEnd> m_sim;
    std::unique_ptr<CVeltraxDoc> m_doc;
};
