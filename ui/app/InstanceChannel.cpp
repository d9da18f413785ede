/*
 * Passes a request from a second start to the running program over a local socket.
 * PassToRunningInstance connects, writes one line and waits for the answer; on the other side
 * OnConnection reads the line, answers and emits Requested. The caller blocks under one deadline,
 * while the server works from its event loop.
 */
#include "ui/app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qsizetype kLongestRequest = 8192;
constexpr int kRequestTimeoutMs = 5000;

} // namespace

QString InstanceSocketPath(const QString& lockPath)
{
    const QFileInfo lock(lockPath);
    // Only the last suffix is replaced: "a.b.lock" gives "a.b.socket".
    return lock.dir().filePath(lock.completeBaseName() + QStringLiteral(".socket"));
}

CInstanceServer::CInstanceServer(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Restricts the socket to the same user; it takes effect only if set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CInstanceServer::OnConnection);
}

CInstanceServer::~CInstanceServer()
{
    m_server->close();
}

bool CInstanceServer::Listen(const QString& socketPath, QString& error)
{
    QLocalServer::removeServer(socketPath);
    if (m_server->listen(socketPath))
        return true;
    error = m_server->errorString();
    return false;
}

void CInstanceServer::OnConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Any end of the connection, abort included, frees the socket and with it the timer, its
        // child.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A caller that never finishes its line is dropped.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
        // Started once and not renewed by incoming data, so sending slowly gains no time.
        timer->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A line may arrive in pieces: an incomplete one waits for the next readyRead, unless
            // more than 8192 bytes have gathered without a line end.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest)
                    socket->abort();
                return;
            }
            const QString line = QString::fromUtf8(socket->readLine(kLongestRequest)).trimmed();
            QString document;
            if (line.startsWith(QLatin1String("open\t"))) {
                // Skips the five characters of "open\t": "open\t%2Ftmp%2Fa%20b" gives "/tmp/a b".
                document = QUrl::fromPercentEncoding(line.mid(5).toUtf8());
            } else if (line != QLatin1String("show")) {
                socket->abort();
                return;
            }
            // The answer goes out before the signal, so the second start need not wait while the
            // document is opened.
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            emit Requested(document);
        });
    }
}

bool PassToRunningInstance(const QString& socketPath, const QString& documentPath, QString& error, int timeoutMs)
{
    // One deadline covers connecting, writing and reading, so the three waits share timeoutMs
    // instead of each having it.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        error = QStringLiteral("it cannot be reached (%1)").arg(socket.errorString());
        return false;
    }
    // The encoding turns a line break or tab in the path into %0A or %09, so the request remains a
    // single line.
    const QByteArray request = documentPath.isEmpty() ? QByteArray("show\n")
                                                      : "open\t" + QUrl::toPercentEncoding(documentPath) + '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        error = QStringLiteral("it did not take the request (%1)").arg(socket.errorString());
        return false;
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            error = QStringLiteral("it did not answer within %1 seconds").arg(timeoutMs / 1000);
            return false;
        }
    }
    if (socket.readLine() != "ok\n") {
        error = QStringLiteral("it refused the request");
        return false;
    }
    return true;
}
