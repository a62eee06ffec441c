#pragma once
// An unpacked ZIP package: entry names (as keys only, never as file paths)
// to their bytes, in the order of the archive's central directory.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace ombrel::exchange {

struct Package {
    QStringList names;
    QHash<QString, QByteArray> parts;
    // What the parts and names point into, when read in blocks (ZipLimits::inBlocks).
    QList<QByteArray> blocks;
    QString nameBlock;

    bool contains(const QString &path) const { return parts.contains(path); }
    QByteArray bytes(const QString &path) const { return parts.value(path); }
    // The part decoded as UTF-8 (an empty text for a missing part).
    QString text(const QString &path) const { return QString::fromUtf8(parts.value(path)); }
};

} // namespace ombrel::exchange
