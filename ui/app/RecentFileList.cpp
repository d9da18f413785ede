/*
 * Keeps a list of distinct paths, newest first and at most kSize long, and stores it under
 * numbered keys.
 */
#include "ui/app/RecentFileList.h"

#include "ui/app/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString Key(int index)
{
    // Keys count from 1: index 0 is File1.
    return QString::fromLatin1(kRecentFileSection) + QStringLiteral("/File%1").arg(index + 1);
}

QString Normalised(const QString& path)
{
    // Makes spellings comparable: "/a/../b/x" becomes "/b/x". Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = Normalised(path);
    // Removing first moves a known file to the front instead of listing it twice.
    m_files.removeAll(entry);
    m_files.prepend(entry);
    while (m_files.size() > kSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_files.size())
        m_files.removeAt(index);
}

void CRecentFileList::Load(QSettings& settings)
{
    m_files.clear();
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings.value(Key(i)).toString();
        // The first empty key ends the list; Save leaves no gaps, as it fills from File1 and
        // removes the keys left over.
        if (path.isEmpty())
            break;
        if (!m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::Save(QSettings& settings) const
{
    for (int i = 0; i < kSize; ++i) {
        if (i < m_files.size())
            settings.setValue(Key(i), m_files[i]);
        else
            settings.remove(Key(i));
    }
}
