#pragma once
// CDocHarness: a connection document on an in-memory line, run on a virtual
// clock, with a scripted user and a far end.
//
// The harness plays the main window's message loop: the receive loop reads
// the line into the port's buffer (at most one chunk in transit), the chunk
// is delivered as WM_SERIAL_DATA (OnDataReceived, or OnTerminalData in
// Terminal mode), and due timers are forwarded to OnTimer. Modal boxes and
// the progress dialog run the same loop, as they do on the desktop. Virtual
// time only moves when nothing is left to do at the current time, straight
// to the next timer or far-end event: thirty virtual seconds take no real
// time.

#include "document/VeltraxDoc.h"
#include "serial/MemoryLine.h"
#include "support/FarEnd.h"
#include "support/ScriptedFarEnd.h"
#include "support/TestUi.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class CSimFarEnd;
class CSimulatedSc;

class CDocHarness {
public:
    explicit CDocHarness(int viewMode = kViewReceiveLog);
    ~CDocHarness();

    CVeltraxDoc& Doc() { return *m_doc; }
    CTestUi& Ui() { return m_ui; }
    CMemoryLine& Line() { return m_line; }
    CScriptedFarEnd& Far() { return m_scripted; }
    // Replaces the scripted far end (nullptr: back to it); the far end must
    // outlive its use.
    void SetFarEnd(CFarEnd* farEnd) { m_farEnd = farEnd ? farEnd : &m_scripted; }
    // Puts the simulated SC at the far end (it must outlive the harness).
    void UseSimulatedSc(CSimulatedSc& sc);
    uint64_t Now() const { return m_now; }

    // Opens the port without the connection set-up, as in Terminal mode:
    // the link is idle until the test queues and sends.
    bool OpenPortOnly();

    // Handles everything that is due at the current virtual time.
    void Pump();
    // Runs until the virtual time has advanced by ms.
    void RunFor(uint64_t ms);
    // Runs until done() holds, at most maxMs of virtual time; returns done().
    bool RunUntil(const std::function<bool()>& done, uint64_t maxMs);

    // WM_SERIAL_LINE notifications seen.
    int LineNotifications() const { return m_lineNotifications; }

private:
    struct Posted {
        uint32_t message;
        size_t count;
    };

    // One unit of work at the current time; false when there was none.
    bool Step();
    void Dispatch(const Posted& m);
    // Runs the loop until done() or deadlineMs.
    void Loop(uint64_t deadlineMs, const std::function<bool()>& done);
    std::optional<uint64_t> NextEvent() const;

    uint64_t m_now = 0;
    CMemoryLine m_line;
    CTestUi m_ui;
    CScriptedFarEnd m_scripted;
    CFarEnd* m_farEnd;
    std::unique_ptr<CSimFarEnd> m_sim;
    std::unique_ptr<CVeltraxDoc> m_doc;
    std::deque<Posted> m_posted;
    int m_lineNotifications = 0;
    int m_depth = 0;
};
