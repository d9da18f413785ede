#pragma once
// CVirtualLoop: the main window's message loop on a virtual clock, for a
// port on an in-memory line with a far end.
//
// The receive loop reads the line into the port's buffer (at most one chunk
// in transit), the port's notifications are delivered in order, and due
// timers are fired. Modal boxes and the progress dialog of the scripted user
// run the same loop, as they do on the desktop. Virtual time only moves when
// nothing is left to do at the current time, straight to the next timer or
// far-end event: thirty virtual seconds take no real time.
//
// What is driven (a whole document, or the link alone) comes from the
// derived class: its port, and what a notification and a timer do.

#include "serial/MemoryLine.h"
#include "support/FarEnd.h"
#include "support/ScriptedFarEnd.h"
#include "support/TestUi.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class CSerialPort;

class CVirtualLoop {
public:
    CVirtualLoop();
    virtual ~CVirtualLoop();

    CVirtualLoop(const CVirtualLoop&) = delete;
    CVirtualLoop& operator=(const CVirtualLoop&) = delete;

    CTestUi& Ui() { return m_ui; }
    CMemoryLine& Line() { return m_line; }
    CScriptedFarEnd& Far() { return m_scripted; }
    // Replaces the scripted far end (nullptr: back to it); the far end must
    // outlive its use.
    void SetFarEnd(CFarEnd* farEnd) { m_farEnd = farEnd ? farEnd : &m_scripted; }
    uint64_t Now() const { return m_now; }

    // Handles everything that is due at the current virtual time.
    void Pump();
    // Runs until the virtual time has advanced by ms.
    void RunFor(uint64_t ms);
    // Runs until done() holds, at most maxMs of virtual time; returns done().
    bool RunUntil(const std::function<bool()>& done, uint64_t maxMs);

    // WM_SERIAL_LINE notifications seen.
    int LineNotifications() const { return m_lineNotifications; }

protected:
    // Puts the port on the line and the virtual clock, its notifications
    // into the loop's queue.
    void Attach(CSerialPort& port);
    // A notification of the port (WM_SERIAL_LINE is also counted here).
    virtual void OnSerialNotification(uint32_t message, size_t count) = 0;
    virtual void OnTimer(int id) = 0;
    // The far end as it is now (the scripted one unless replaced).
    CFarEnd& FarEnd() { return *m_farEnd; }

    uint64_t m_now = 0;

private:
    struct Posted {
        uint32_t message;
        size_t count;
    };

    // One unit of work at the current time; false when there was none.
    bool Step();
    // Runs the loop until done() or deadlineMs.
    void Loop(uint64_t deadlineMs, const std::function<bool()>& done);
    std::optional<uint64_t> NextEvent() const;

    CMemoryLine m_line;
    CTestUi m_ui;
    CScriptedFarEnd m_scripted;
    CFarEnd* m_farEnd;
    CSerialPort* m_port = nullptr;
    std::deque<Posted> m_posted;
    int m_lineNotifications = 0;
    int m_depth = 0;
};
