/*
 * Takes paths apart and joins them purely as text, without asking the file system. lastSeparator
 * gives the place to cut, or -1 when there is none.
 */
#include "files/Paths.h"

#include <algorithm>

namespace ombrel::files {

namespace {

qsizetype lastSeparator(QStringView path)
{
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

} // namespace

QString displayName(QStringView path)
{
    // Without a separator, -1 + 1 starts the slice at 0 and keeps the whole path.
    return path.sliced(lastSeparator(path) + 1).toString();
}

QString folderOf(QStringView path)
{
    const qsizetype at = lastSeparator(path);
    // A file at the root, "/a.txt", also gives an empty folder; hasFolder tells the two cases
    // apart.
    return at < 0 ? QString() : path.first(at).toString();
}

bool hasFolder(QStringView path)
{
    return lastSeparator(path) >= 0;
}

QChar separatorOf(QStringView path)
{
    return path.contains(u'\\') && !path.contains(u'/') ? QChar(u'\\') : QChar(u'/');
}

QString joinPath(QStringView base, const QStringList &parts)
{
    const QChar separator = separatorOf(base);
    QString out = base.toString();
    for (const QString &part : parts)
        out += separator + part;
    return out;
}

QString withoutScriptExtension(QStringView name)
{
    for (const QStringView ext : {QStringView(u".ombrel"), QStringView(u".txt")}) {
        // Only one ending goes: "a.txt.ombrel" gives "a.txt".
        if (name.endsWith(ext, Qt::CaseInsensitive))
            return name.chopped(ext.size()).toString();
    }
    return name.toString();
}

} // namespace ombrel::files
