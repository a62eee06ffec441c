/*
 * Builds relationship URIs and content types by joining a fixed prefix with the caller's name and,
 * for content types, a "+xml" ending. Names go in unchecked and unescaped, so a misspelt one gives
 * a string that looks right but names no known type.
 */
#pragma once
// Relationship types and content types of ECMA-376 used by the exports.
#include <QString>

namespace ombrel::exchange::opc {

// The officeDocument relationship of `kind` ("slide", "theme", ...).
inline QString relType(QStringView kind)
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + kind;
}
// Core properties sit under "package/2006" instead of "officeDocument/2006", so relType() cannot
// build this one.
inline const QString CorePropertiesRel = QStringLiteral(
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");

inline const QString RelsType = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
inline const QString XmlType = QStringLiteral("application/xml");
inline const QString CoreType = QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml");
inline const QString AppType = QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml");

// "application/vnd.openxmlformats-officedocument.presentationml." + name + "+xml"
inline QString presentationType(QStringView name)
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.") + name
        + QStringLiteral("+xml");
}
// The prefix stops at "officedocument.", so `name` brings its own family: "drawingml.chart" gives
// "application/vnd.openxmlformats-officedocument.drawingml.chart+xml".
inline QString drawingType(QStringView name)
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.") + name + QStringLiteral("+xml");
}
inline QString wordType(QStringView name)
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.") + name
        + QStringLiteral("+xml");
}

} // namespace ombrel::exchange::opc
