#pragma once
// Writes "[Content_Types].xml": defaults by extension, then overrides by part.
#include <QList>
#include <QPair>
#include <QByteArray>
#include <QString>

namespace ombrel::exchange {

struct ContentTypes {
    QList<QPair<QString, QString>> defaults;  // extension, content type
    QList<QPair<QString, QString>> overrides; // part name with leading "/", content type
};

QByteArray contentTypesXml(const ContentTypes &types);

} // namespace ombrel::exchange
