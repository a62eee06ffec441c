#include "RelationshipsXml.h"

#include "XmlText.h"

namespace ombrel::exchange {

QByteArray relationshipsXml(const QList<RelationshipOut> &relationships)
{
    // A presentation's own list names every slide: built as bytes in one
    // piece rather than grown as text and converted.
    qsizetype room = 200;
    for (const RelationshipOut &rel : relationships)
        room += 48 + rel.id.size() + rel.type.size() + rel.target.size();
    QByteArray xml;
    xml.reserve(room + room / 8);
    xml += XmlDeclaration.toUtf8();
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const RelationshipOut &rel : relationships) {
        xml += "<Relationship Id=\"";
        appendXmlEscapedUtf8(xml, rel.id);
        xml += "\" Type=\"";
        appendXmlEscapedUtf8(xml, rel.type);
        xml += "\" Target=\"";
        appendXmlEscapedUtf8(xml, rel.target);
        xml += "\"/>";
    }
    xml += "</Relationships>";
    return xml;
}

} // namespace ombrel::exchange
