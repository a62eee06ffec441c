#pragma once
// Relationships of the parts of an Open Packaging package: listing them,
// resolving their targets to part paths, and the relative target to write.
#include "exchange/package/Package.h"

#include <QList>
#include <QString>

namespace ombrel::exchange {

struct Relationship {
    QString id;
    QString type;
    QString target; // as written in the part
    bool external = false;
    QString path;   // the resolved part path (no leading "/"), or the target when external
};

// "ppt/slides/_rels/slide1.xml.rels" for "ppt/slides/slide1.xml".
QString relationshipsPartOf(const QString &partPath);

// The folder of a part path ("ppt/slides" for "ppt/slides/slide1.xml").
QString folderOf(const QString &partPath);

// Resolves a non-external target against the folder of the source part.
QString resolveTarget(const QString &sourceFolder, const QString &target);

// The relationships of a part; a missing relationships part means none.
QList<Relationship> relationshipsOf(const Package &package, const QString &partPath);

// True when the type ends with "/" followed by `kind` ("slideLayout", ...).
bool isKind(const Relationship &rel, QStringView kind);

// The target to write from a part in `fromFolder` to the part `toPath`.
QString relativeTarget(const QString &fromFolder, const QString &toPath);

} // namespace ombrel::exchange
