#include "ShapeText.h"

#include "script/Whitespace.h"

#include <QList>
#include <QXmlStreamReader>

namespace ombrel::exchange {

namespace {

struct Piece {
    QString text;
    bool bold = false;
    bool italic = false;
};

bool isOn(QStringView value) { return value == u"1" || value == u"true"; }

// Markers are written where the state changes rather than around every
// piece: italic text followed by bold italic text would otherwise give
// "*a****b***", whose four asterisks pair up wrongly.
QString written(const QList<Piece> &pieces)
{
    QString line;
    bool bold = false, italic = false;
    auto switchTo = [&](bool b, bool i) {
        if (b == bold && i == italic)
            return;
        // A backslash before a marker would escape it, and the markup has no
        // escape for the backslash: the backslashes go after the marker and
        // take the next piece's style; the text stays the same.
        qsizetype slashes = 0;
        while (slashes < line.size() && line[line.size() - 1 - slashes] == u'\\')
            ++slashes;
        line.chop(slashes);
        if (b != bold)
            line += QStringLiteral("**");
        if (i != italic)
            line += u'*';
        line += QString(slashes, u'\\');
        bold = b;
        italic = i;
    };
    for (const Piece &piece : pieces) {
        switchTo(piece.bold, piece.italic);
        line += piece.text;
    }
    switchTo(false, false);
    return line;
}

// Reads an a:r or a:fld up to its end: its properties and its first a:t.
Piece readRun(QXmlStreamReader &xml)
{
    Piece piece;
    bool haveText = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --depth;
        } else if (xml.isStartElement()) {
            if (xml.qualifiedName() == u"a:rPr") {
                piece.bold = isOn(xml.attributes().value(QLatin1String("b")));
                piece.italic = isOn(xml.attributes().value(QLatin1String("i")));
                ++depth;
            } else if (xml.qualifiedName() == u"a:t" && !haveText) {
                haveText = true;
                piece.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
        }
    }
    piece.text.replace(u'*', QStringLiteral("\\*"));
    return piece;
}

QStringList finished(QStringList lines)
{
    for (QString &line : lines)
        line = script::trimmedEnd(line).toString();
    while (!lines.isEmpty() && script::isBlank(lines.first()))
        lines.removeFirst();
    while (!lines.isEmpty() && script::isBlank(lines.last()))
        lines.removeLast();
    return lines;
}

} // namespace

void readShapes(const QByteArray &data, const std::function<void(const ShapeLines &)> &shape)
{
    QXmlStreamReader xml(data);
    bool inShape = false;
    ShapeLines current;
    QList<Piece> pieces;
    auto endLine = [&] {
        current.lines.append(written(pieces));
        pieces.clear();
    };
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (name == u"p:sp") {
                inShape = true;
                current = {};
                pieces.clear();
            } else if (!inShape) {
                continue;
            } else if (name == u"p:ph") {
                const QStringView type = xml.attributes().value(QLatin1String("type"));
                current.placeholderType = type.isEmpty() ? QStringLiteral("obj") : type.toString();
            } else if (name == u"a:p") {
                pieces.clear();
            } else if (name == u"a:br") {
                endLine();
            } else if (name == u"a:r" || name == u"a:fld") {
                Piece piece = readRun(xml);
                if (piece.text.isEmpty())
                    continue;
                if (!pieces.isEmpty() && pieces.last().bold == piece.bold && pieces.last().italic == piece.italic)
                    pieces.last().text += piece.text;
                else
                    pieces.append(std::move(piece));
            }
        } else if (xml.isEndElement() && inShape) {
            if (name == u"a:p") {
                endLine();
            } else if (name == u"p:sp") {
                inShape = false;
                current.lines = finished(current.lines);
                shape(current);
            }
        }
    }
}

bool isHiddenSlide(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == u"p:sld") {
            const QStringView show = xml.attributes().value(QLatin1String("show"));
            return show == u"0" || show == u"false";
        }
    }
    return false;
}

} // namespace ombrel::exchange
