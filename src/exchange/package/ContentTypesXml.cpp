#include "ContentTypesXml.h"

#include "XmlText.h"

namespace ombrel::exchange {

QByteArray contentTypesXml(const ContentTypes &types)
{
    // A presentation names every slide and notes page here: built as bytes in
    // one piece rather than grown as text and converted.
    qsizetype room = 160;
    for (const auto &[key, type] : types.defaults)
        room += 48 + key.size() + type.size();
    for (const auto &[key, type] : types.overrides)
        room += 48 + key.size() + type.size();
    QByteArray xml;
    xml.reserve(room + room / 8);
    xml += XmlDeclaration.toUtf8();
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    const auto entry = [&xml](const char *opening, const QString &key, const QString &type) {
        xml += opening;
        appendXmlEscapedUtf8(xml, key);
        xml += "\" ContentType=\"";
        appendXmlEscapedUtf8(xml, type);
        xml += "\"/>";
    };
    for (const auto &[extension, type] : types.defaults)
        entry("<Default Extension=\"", extension, type);
    for (const auto &[part, type] : types.overrides)
        entry("<Override PartName=\"", part, type);
    xml += "</Types>";
    return xml;
}

} // namespace ombrel::exchange
