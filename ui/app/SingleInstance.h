#pragma once
// CSingleInstanceLock: one running program per user, under the lock name
// "Veltrax".
//
// The lock is a lock file "Veltrax.lock" in the user's runtime directory
// ($XDG_RUNTIME_DIR, or the temporary directory with the user's name when
// there is none). The file holds the owner's process id, so the lock of a
// program that crashed is taken over by the next start instead of keeping
// every later start out. A second start finds the lock held and ends without
// a word.

#include <QString>

#include <memory>

class QLockFile;

class CSingleInstanceLock {
public:
    // directory empty: the user's runtime directory.
    explicit CSingleInstanceLock(const QString& name = QStringLiteral("Veltrax"),
                                 const QString& directory = QString());
    ~CSingleInstanceLock();

    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    // True when this program now holds the lock (or already held it); false
    // when another running program holds it or the file cannot be made.
    bool TryAcquire();
    void Release();
    bool IsHeld() const { return m_held; }

    QString FilePath() const { return m_path; }
    static QString DefaultDirectory();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
