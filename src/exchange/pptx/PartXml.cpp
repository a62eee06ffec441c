#include "PartXml.h"

#include "exchange/package/XmlScan.h"
#include "exchange/package/XmlText.h"

#include <QHash>
#include <QXmlStreamReader>
#include <utility>

namespace ombrel::exchange {

namespace {

ns::Id idOf(QStringView uri) { return ns::identify(uri.toUtf8()); }

bool isPresentation(const QXmlStreamReader &reader, QStringView local)
{
    return reader.name() == local && idOf(reader.namespaceUri()) == ns::Presentation;
}

// Writes elements with the export's prefixes; a namespace it does not
// declare gets a prefix of its own, declared on each element that uses it.
class Rewriter {
public:
    QString name(QStringView uri, QStringView local)
    {
        if (uri.isEmpty())
            return local.toString();
        switch (idOf(uri)) {
        case ns::Presentation: return QStringLiteral("p:") + local;
        case ns::Drawing: return QStringLiteral("a:") + local;
        case ns::Relationships: return QStringLiteral("r:") + local;
        case ns::Xml: return QStringLiteral("xml:") + local;
        default: break;
        }
        QString &prefix = m_prefixes[uri.toString()];
        if (prefix.isEmpty())
            prefix = QStringLiteral("o") + QString::number(m_prefixes.size());
        const QString declaration = QStringLiteral(" xmlns:") + prefix + QStringLiteral("=\"") + xmlEscaped(uri) + u'"';
        if (!m_declarations.contains(declaration))
            m_declarations += declaration;
        return prefix + u':' + local;
    }
    QString takeDeclarations() { return std::exchange(m_declarations, QString()); }

private:
    QHash<QString, QString> m_prefixes;
    QString m_declarations;
};

} // namespace

QStringList attributeOfAll(const QByteArray &xml, ns::Id elementNs, std::string_view element, ns::Id attributeNs,
                           QByteArrayView attribute)
{
    QStringList values;
    XmlScan scan(xml);
    while (!scan.atEnd())
        if (scan.next() == XmlScan::Start && scan.is(elementNs, element)) {
            const QString value = scan.attribute(attributeNs, attribute);
            if (!value.isNull())
                values.append(value);
        }
    return values;
}

QString firstAsEmptyElement(const QByteArray &xml, QStringView element)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || !isPresentation(reader, element))
            continue;
        Rewriter rewriter;
        QString attributes;
        for (const QXmlStreamAttribute &a : reader.attributes())
            attributes += u' ' + rewriter.name(a.namespaceUri(), a.name()) + QStringLiteral("=\"")
                + xmlEscaped(a.value()) + u'"';
        return QStringLiteral("<p:") + element + rewriter.takeDeclarations() + attributes + QStringLiteral("/>");
    }
    return {};
}

namespace {

// From the start tag the reader stands on, to its end tag.
QString elementTextFrom(QXmlStreamReader &reader)
{
    Rewriter rewriter;
    QString out;
    int depth = 0;
    bool tagOpen = false; // "<name attrs" written, ">" or "/>" not yet
    do {
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            if (tagOpen)
                out += u'>';
            const QString name = rewriter.name(reader.namespaceUri(), reader.name());
            QString attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes += u' ' + rewriter.name(a.namespaceUri(), a.name()) + QStringLiteral("=\"")
                    + xmlEscaped(a.value()) + u'"';
            out += u'<' + name + rewriter.takeDeclarations() + attributes;
            tagOpen = true;
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (tagOpen)
                out += QStringLiteral("/>");
            else
                out += QStringLiteral("</") + rewriter.name(reader.namespaceUri(), reader.name()) + u'>';
            rewriter.takeDeclarations();
            tagOpen = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (tagOpen)
                out += u'>';
            tagOpen = false;
            out += xmlEscaped(reader.text());
            break;
        default:
            break;
        }
    } while (depth > 0 && !reader.atEnd() && (reader.readNext(), !reader.hasError()));
    return depth == 0 ? out : QString();
}

} // namespace

QString firstElementText(const QByteArray &xml, QStringView element)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && isPresentation(reader, element))) {
    }
    if (reader.atEnd())
        return {};
    return elementTextFrom(reader);
}

QStringList elementTexts(const QByteArray &xml, QStringView element)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && isPresentation(reader, element)) {
            const QString text = elementTextFrom(reader);
            if (text.isEmpty())
                break;
            out.append(text);
        }
    return out;
}

QString slideName(const QByteArray &xml)
{
    XmlScan scan(xml);
    while (!scan.atEnd())
        if (scan.next() == XmlScan::Start && scan.is(ns::Presentation, "cSld"))
            return scan.attribute(ns::None, "name");
    return {};
}

} // namespace ombrel::exchange
