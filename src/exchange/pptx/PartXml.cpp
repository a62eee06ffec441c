/*
 * Pulls single facts out of a part's XML text by streaming through it, without building a tree.
 * Each call starts a new reader at the top of the text, and elements and attributes are matched by
 * qualified name, prefix included. slideName is attributeOfAll reduced to its first value.
 */
#include "PartXml.h"

#include "exchange/package/XmlText.h"

#include <QXmlStreamReader>

namespace ombrel::exchange {

QStringList attributeOfAll(const QString &xml, QStringView element, QStringView attribute)
{
    QStringList values;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // A syntax error makes atEnd() true, so the values found before it are still returned.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.qualifiedName() != element)
            continue;
        for (const QXmlStreamAttribute &a : reader.attributes())
            if (a.qualifiedName() == attribute) {
                values.append(a.value().toString());
                break;
            }
    }
    return values;
}

QString firstAsEmptyElement(const QString &xml, QStringView element)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.qualifiedName() != element)
            continue;
        QString out = u'<' + element.toString();
        for (const QXmlStreamAttribute &a : reader.attributes())
            out += u' ' + a.qualifiedName().toString() + QStringLiteral("=\"") + xmlEscaped(a.value())
                + u'"';
        return out + QStringLiteral("/>");
    }
    return {};
}

QString firstElementText(const QString &xml, QStringView element)
{
    QXmlStreamReader reader(xml);
    qint64 tokenStart = 0;
    while (!reader.atEnd()) {
        // Taken before the token is read, since afterwards the offset is already past the start
        // tag.
        const qint64 before = reader.characterOffset();
        reader.readNext();
        if (reader.tokenType() != QXmlStreamReader::StartElement || reader.qualifiedName() != element)
            continue;
        tokenStart = before;
        // Moves to the matching end tag, passing over nested elements, so the offset then marks
        // the end of the whole element.
        reader.skipCurrentElement();
        if (reader.hasError())
            return {};
        // The offset before a start tag can include the white space before it.
        const QString text = xml.mid(tokenStart, reader.characterOffset() - tokenStart);
        const qsizetype open = text.indexOf(u'<');
        return open < 0 ? QString() : text.mid(open);
    }
    return {};
}

QString slideName(const QString &xml)
{
    const QStringList names = attributeOfAll(xml, u"p:cSld", u"name");
    return names.isEmpty() ? QString() : names.first();
}

} // namespace ombrel::exchange
