#pragma once
// CRecentFileList: the four most recently used documents, newest first, kept
// in "Recent File List" / "File1" ... "File4".

#include <QStringList>

class QSettings;

class CRecentFileList {
public:
    static constexpr int kSize = 4;

    // Puts the path (made absolute and clean) in front; an entry already
    // there moves to the front; the oldest beyond four drops out.
    void Add(const QString& path);
    // Removes the entry at index (a document that no longer opens).
    void Remove(int index);
    void Clear() { m_files.clear(); }

    const QStringList& Files() const { return m_files; }
    // The newest entry, or empty.
    QString First() const { return m_files.value(0); }

    // Empty entries end the list.
    void Load(QSettings& settings);
    // Writes the entries and removes the keys of the positions not in use.
    void Save(QSettings& settings) const;

private:
    QStringList m_files;
};
