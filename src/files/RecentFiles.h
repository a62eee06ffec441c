#pragma once
// The recent files list as stored: newest first, at most ten, one per path.
#include "services/Json.h"

#include <QList>
#include <QString>

namespace ombrel::files {

struct RecentFile {
    QString path;
    QString name;
    qint64 t = 0; // last open or save, ms
};

class RecentFiles {
public:
    static constexpr int limit = 10;

    // Entries that are not objects with a text path are dropped.
    static RecentFiles fromJson(const Json &stored);
    Json toJson() const;

    // Moves the path to the front with time `t`.
    void touch(const QString &path, const QString &name, qint64 t);
    void remove(const QString &path);
    void clear() { m_entries.clear(); }

    const QList<RecentFile> &entries() const { return m_entries; }

private:
    QList<RecentFile> m_entries;
};

// The folder shown under a recent file: "/Users/<name>" becomes "~".
QString recentFolderLabel(const QString &path);

} // namespace ombrel::files
