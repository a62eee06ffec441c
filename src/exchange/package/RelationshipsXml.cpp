/*
 * Writes one element per triple in list order with each field escaped; no TargetMode is written,
 * so readers take the targets as internal, and an empty list still gives a complete root element.
 */
#include "RelationshipsXml.h"

#include "XmlText.h"

namespace ombrel::exchange {

QString relationshipsXml(const QList<RelationshipOut> &relationships)
{
    QString xml = XmlDeclaration.toString()
        + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (const RelationshipOut &rel : relationships)
        xml += QStringLiteral("<Relationship Id=\"") + xmlEscaped(rel.id) + QStringLiteral("\" Type=\"")
            + xmlEscaped(rel.type) + QStringLiteral("\" Target=\"") + xmlEscaped(rel.target) + QStringLiteral("\"/>");
    return xml + QStringLiteral("</Relationships>");
}

} // namespace ombrel::exchange
