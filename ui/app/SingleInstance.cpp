#include "ui/app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

CSingleInstanceLock::CSingleInstanceLock(const QString& name, const QString& directory)
{
    const QString dir = directory.isEmpty() ? DefaultDirectory() : directory;
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a dead owner makes the lock stale, never its age: the program
    // runs for days.
    m_lock->setStaleLockTime(0);
}

CSingleInstanceLock::~CSingleInstanceLock()
{
    Release();
}

QString CSingleInstanceLock::DefaultDirectory()
{
    // The runtime directory is the user's own; asked for without one set,
    // the toolkit would complain on the terminal, so it is only asked when
    // the variable is there.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!dir.isEmpty())
            return dir;
    }
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("user");
    const QString dir = QDir::temp().filePath(QStringLiteral("corvane-") + user);
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ExeOwner);
    return dir;
}

bool CSingleInstanceLock::TryAcquire()
{
    if (m_held)
        return true;
    m_held = m_lock->tryLock(0);
    return m_held;
}

void CSingleInstanceLock::Release()
{
    if (m_held) {
        m_lock->unlock();
        m_held = false;
    }
}
