#pragma once
// The channel between a second start and the running program.
//
// The program that holds the single-instance lock listens on a local socket
// beside the lock file. A second start connects, names the document it was
// given (or none) and waits for the running program to say it has taken the
// request; the running program then comes forward and opens the document as
// File > Open does, once no dialog of its own is open.
//
// The request is one line: "open\t<absolute path, percent-encoded>\n", or "show\n" without a
// document. The answer is "ok\n".

#include <QObject>
#include <QString>

class QLocalServer;

class CInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit CInstanceServer(QObject* parent = nullptr);
    ~CInstanceServer() override;

    // Listens at socketPath (a socket left there by a program that ended is
    // replaced: the caller holds the lock). False, with the reason in error,
    // when it cannot.
    bool Listen(const QString& socketPath, QString& error);

signals:
    // A second start asked for the window; documentPath is empty when it
    // named no document.
    void Requested(const QString& documentPath);

private:
    void OnConnection();

    QLocalServer* m_server = nullptr;
};

// The socket beside the lock file of lockPath ("Veltrax.lock" gives
// "Veltrax.socket").
QString InstanceSocketPath(const QString& lockPath);

// In the second start: hands the document (absolute path, or empty for none)
// to the running program. True once it answered that it took the request;
// false, with the reason in error, when it did not within timeoutMs.
bool PassToRunningInstance(const QString& socketPath, const QString& documentPath, QString& error,
                           int timeoutMs = 5000);
