#pragma once
// CLinePoller: the receive loop of a port whose device has no receive thread
// (a line inside the program; the platform's serial devices have one). While the port is open it looks at
// the line every few milliseconds from the user-interface thread and lets
// the port read one chunk at a time, exactly as a receive thread would: the
// port's notifications still reach the main window as queued calls.

#include <QObject>
#include <QTimer>

class CSerialPort;

class CLinePoller : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 4;

    CLinePoller(CSerialPort& port, QObject* parent = nullptr);

    // Runs while the port is open with a device that needs it; call after
    // anything that may have opened or closed the port.
    void Update();
    bool IsPolling() const { return m_timer.isActive(); }

    // One look at the line.
    void Poll();

private:
    CSerialPort& m_port;
    QTimer m_timer;
};
