#pragma once
// Writes a relationships part from (id, type, target) triples.
#include <QByteArray>
#include <QList>
#include <QString>

namespace ombrel::exchange {

struct RelationshipOut {
    QString id;
    QString type; // full type URI
    QString target;
};

QByteArray relationshipsXml(const QList<RelationshipOut> &relationships);

} // namespace ombrel::exchange
