/*
 * Holds the recently used files in order and converts them to and from JSON. Reading goes entry by
 * entry, so a damaged one costs only itself, while touch() builds on remove() to keep a path from
 * appearing twice.
 */
#include "files/RecentFiles.h"

#include "files/Paths.h"
#include "services/JsonRead.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ombrel::files {

RecentFiles RecentFiles::fromJson(const Json &stored)
{
    RecentFiles list;
    if (!stored.is_array())
        return list;
    for (const Json &e : stored) {
        if (!e.is_object() || !e.contains("path") || !e["path"].is_string())
            continue;
        RecentFile f;
        f.path = QString::fromStdString(e["path"].get<std::string>());
        f.name = e.contains("name") && e["name"].is_string() ? QString::fromStdString(e["name"].get<std::string>())
                                                             : displayName(f.path);
        // A missing or unusable time counts as 0; the entry itself is kept.
        f.t = e.contains("t") ? integerOf<qint64>(e["t"]).value_or(0) : 0;
        list.m_entries << f;
        // Counted after the skips above, so dropped entries do not use up places.
        if (list.m_entries.size() == limit)
            break;
    }
    return list;
}

Json RecentFiles::toJson() const
{
    Json out = Json::array();
    for (const RecentFile &f : m_entries)
        out.push_back(Json{{"path", f.path.toStdString()}, {"name", f.name.toStdString()}, {"t", f.t}});
    return out;
}

void RecentFiles::touch(const QString &path, const QString &name, qint64 t)
{
    // Must come before the prepend, or the new entry would go as well.
    remove(path);
    m_entries.prepend({path, name, t});
    while (m_entries.size() > limit)
        m_entries.removeLast();
}

void RecentFiles::remove(const QString &path)
{
    m_entries.removeIf([&](const RecentFile &f) { return f.path == path; });
}

QString recentFolderLabel(const QString &path)
{
    // The match stops before the next slash: "/Users/ana/Docs" becomes "~/Docs".
    static const QRegularExpression home(QStringLiteral("^/Users/[^/]+"));
    QString folder = folderOf(path);
    folder.replace(home, QStringLiteral("~"));
    return folder;
}

} // namespace ombrel::files
