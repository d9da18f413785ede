#pragma once
// CReceiveThread: the worker thread that feeds a CSerialPort from its device.
//
// The thread waits for line events and hands the bytes to the user-interface
// thread one chunk at a time: it reads at most 80 bytes, the port sets its
// receive-busy flag and notifies WM_SERIAL_DATA, and the thread reads nothing
// more until the user-interface thread has consumed the chunk and cleared
// the flag. It blocks meanwhile (it never spins) and is woken by the clear.
// A carrier-detect change is notified as WM_SERIAL_LINE. When the device
// goes away the thread notifies WM_SERIAL_LOST once and ends; the
// user-interface thread then closes the port.
//
// The port starts the thread after the device has opened and ends it in
// Close: Close clears the port's open flag, ends the device wait and the
// busy wait, and joins.

#include <thread>

class CSerialPort;

class CReceiveThread {
public:
    CReceiveThread() = default;
    // Joins a thread still running; the port must be closing by then.
    ~CReceiveThread();

    CReceiveThread(const CReceiveThread&) = delete;
    CReceiveThread& operator=(const CReceiveThread&) = delete;

    // Starts the loop on port, which must be open. False when the system
    // has no thread to give.
    bool Start(CSerialPort& port);
    // Waits, without a time limit, for the loop to end. The caller has
    // cleared the port's open flag and woken the thread.
    void Join();
    bool IsStarted() const { return m_thread.joinable(); }

    // The loop itself, run until the port closes or its device is lost.
    static void Run(CSerialPort& port);

private:
    std::thread m_thread;
};
