#pragma once
// CRealTimeHarness: a connection document on a real serial device, with its
// real receive thread and real time, and a scripted user.
//
// The harness plays the desktop program's main loop: the port's receive
// thread posts its notifications, which the loop takes (WM_SERIAL_DATA to
// OnDataReceived, or OnTerminalData in Terminal mode; WM_SERIAL_LOST to
// OnSerialLost), and the window timers fire on the steady clock. Posted
// messages come before timers, as on the desktop. Modal boxes and the
// progress dialog run the same loop. Every wait has a limit, so a test that
// breaks fails instead of hanging.

#include "document/VeltraxDoc.h"
#include "serial/PortDeviceMap.h"
#include "support/PostedQueue.h"
#include "support/TestUi.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CRealTimeHarness {
public:
    explicit CRealTimeHarness(int viewMode = kViewReceiveLog);
    ~CRealTimeHarness();

    CVeltraxDoc& Doc() { return *m_doc; }
    CTestUi& Ui() { return m_ui; }
    // Milliseconds since the harness was made.
    uint64_t Now() const { return m_now; }

    // Points COM portNumber at the device path.
    void UseDevice(uint8_t portNumber, const std::string& path);
    // Whether COM portNumber waits for its device after it was lost.
    void SetReconnect(uint8_t portNumber, bool on);

    // Runs until done() holds, at most maxMs; returns done().
    bool RunUntil(const std::function<bool()>& done, uint64_t maxMs);
    void RunFor(uint64_t ms);

    int LineNotifications() const { return m_lineNotifications; }
    int LostNotifications() const { return m_lostNotifications; }

private:
    void Loop(uint64_t deadlineMs, const std::function<bool()>& done);
    void Dispatch(const CPostedQueue::Posted& p);
    uint64_t Elapsed() const;

    std::chrono::steady_clock::time_point m_start;
    uint64_t m_now = 0;
    CTestUi m_ui;
    CPostedQueue m_posted;
    CPortDeviceMap m_devices;
    std::unique_ptr<CVeltraxDoc> m_doc;
    int m_lineNotifications = 0;
    int m_lostNotifications = 0;
    int m_depth = 0;
};
