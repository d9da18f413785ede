#pragma once
// CExitSignals: SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in the terminal,
// the end of the session) as a Qt signal on the user-interface thread, so
// that the program ends by its normal exit path instead of dying with what
// it received unsaved.
//
// The handler only writes the signal's number into a socket pair; a socket
// notifier reads it in the event loop. One object at a time; the former
// handlers come back when it is destroyed.

#include <QObject>

#include <csignal>

class QSocketNotifier;

class CExitSignals : public QObject {
    Q_OBJECT
public:
    explicit CExitSignals(QObject* parent = nullptr);
    ~CExitSignals() override;

    // False when the handlers could not be installed (the program then ends
    // as the system ends it).
    bool IsInstalled() const { return m_installed; }

    // "SIGTERM", "SIGINT", "SIGHUP".
    static const char* Name(int signalNumber);

signals:
    void Received(int signalNumber);

private:
    void OnReadable();

    bool m_installed = false;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_former[3] = {};
};
