/*
 * Names the relationships part that belongs to a part, reads it into a list, and converts between
 * relative targets and full part paths. Reading runs through relationshipsOf, which scans the
 * part's XML and resolves each internal target against the source part's folder; relativeTarget is
 * the way back for writing. The functions share no state, and the paths they build carry no
 * leading slash.
 */
#include "Relationships.h"

#include "XmlScan.h"

#include <QVarLengthArray>
#include <string_view>

namespace ombrel::exchange {

QString folderOf(const QString &partPath)
{
    const qsizetype slash = partPath.lastIndexOf(u'/');
    return slash < 0 ? QString() : partPath.left(slash);
}

QString relationshipsPartOf(const QString &partPath)
{
    // An empty part path gives "_rels/.rels", the relationships of the package itself: the folder
    // is empty, and lastIndexOf returns -1, so the name starts at 0.
    const QString folder = folderOf(partPath);
    const QString file = partPath.mid(partPath.lastIndexOf(u'/') + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file
        + QStringLiteral(".rels");
}

QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // A leading slash means the target already starts at the package root, so the source folder
    // plays no part.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // Segments as views, joined once: a presentation resolves a target for
    // each of its thousands of slides and notes pages.
    QVarLengthArray<QStringView, 16> segments;
    const auto walk = [&](QStringView path, bool relative) {
        for (const QStringView segment : path.tokenize(u'/', Qt::SkipEmptyParts)) {
            // From "ppt/slides", "../media/a.png" drops "slides" and gives "ppt/media/a.png". A
            // ".." with nothing left to drop is ignored, so the result cannot climb above the
            // root.
            if (relative && segment == u"..") {
                if (!segments.isEmpty())
                    segments.removeLast();
            } else if (!relative || segment != u".") {
                segments.append(segment);
            }
        }
    };
    walk(sourceFolder, false);
    walk(target, true);
    // One slash fewer than there are segments; without segments the path is empty.
    qsizetype size = segments.isEmpty() ? 0 : segments.size() - 1;
    for (const QStringView segment : segments)
        size += segment.size();
    QString path;
    path.reserve(size);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += u'/';
        path += segments[i];
    }
    return path;
}

QList<Relationship> relationshipsOf(const Package &package, const QString &partPath)
{
    QList<Relationship> list;
    const QString relsPath = relationshipsPartOf(partPath);
    if (!package.contains(relsPath))
        return list;
    const QString folder = folderOf(partPath);
    // Kept in a local because the scanner holds pointers into these bytes.
    const QByteArray bytes = package.bytes(relsPath);
    XmlScan xml(bytes);
    // A fault ends the loop just as the proper end does, so the relationships read before it are
    // still returned.
    while (!xml.atEnd()) {
        if (xml.next() != XmlScan::Start)
            continue;
        const QByteArrayView local = xml.localName();
        if (std::string_view(local.data(), size_t(local.size())) != "Relationship")
            continue;
        Relationship rel;
        rel.id = xml.attribute("Id");
        rel.type = xml.attribute("Type");
        rel.target = xml.attribute("Target");
        rel.external = xml.attribute("TargetMode") == u"External";
        // An external target is no part path and must not be joined to the folder.
        rel.path = rel.external ? rel.target : resolveTarget(folder, rel.target);
        list.append(std::move(rel));
    }
    return list;
}

bool isKind(const Relationship &rel, QStringView kind)
{
    // The size test comes first so that the index of the slash cannot be negative. The slash keeps
    // "Layout" from matching a type that ends in "/slideLayout".
    return rel.type.size() > kind.size() && rel.type.endsWith(kind)
        && rel.type.at(rel.type.size() - kind.size() - 1) == u'/';
}

QString relativeTarget(const QString &fromFolder, const QString &toPath)
{
    const QStringList from = fromFolder.split(u'/', Qt::SkipEmptyParts);
    const QStringList to = toPath.split(u'/', Qt::SkipEmptyParts);
    qsizetype shared = 0;
    // The last segment of toPath is its file name and is never counted as shared. From
    // "ppt/slides" to "ppt/media/a.png" one folder is shared, which leaves one "../" and
    // "media/a.png".
    while (shared < from.size() && shared < to.size() - 1 && from[shared] == to[shared])
        ++shared;
    QString target;
    for (qsizetype i = shared; i < from.size(); ++i)
        target += QStringLiteral("../");
    return target + to.mid(shared).join(u'/');
}

} // namespace ombrel::exchange
