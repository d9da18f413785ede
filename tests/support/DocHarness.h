#pragma once
// CDocHarness: a connection document on an in-memory line, run on a virtual
// clock (CVirtualLoop), with a scripted user and a far end.
//
// A chunk is delivered as WM_SERIAL_DATA (OnDataReceived, or OnTerminalData
// in Terminal mode), WM_SERIAL_LOST as OnSerialLost, and due timers are
// forwarded to OnTimer.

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
    void OnSerialData(size_t count) override;
    void OnTimer(int id) override;
    void OnSerialLost() override;

    std::unique_ptr<CSimFarEnd> m_sim;
    std::unique_ptr<CVeltraxDoc> m_doc;
};
