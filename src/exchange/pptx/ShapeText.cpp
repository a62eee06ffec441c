#include "ShapeText.h"

#include "SlideXml.h"

#include "script/Whitespace.h"

#include "exchange/package/XmlScan.h"

#include <QList>
#include <string_view>

namespace ombrel::exchange {

namespace {

// A stretch of text in one style, with its literal asterisks already escaped.
struct Piece {
    QString text;
    bool bold = false;
    bool italic = false;
};

bool isOn(const QString &value) { return value == u"1" || value == u"true"; }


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
    // An italic "a" followed by a bold italic "b" gives *a**b***: the italic stays open across the
    // boundary and both styles close at the end.
    for (const Piece &piece : pieces) {
        switchTo(piece.bold, piece.italic);
        line += piece.text;
    }
    switchTo(false, false);
    return line;
}

// Reads an a:r or a:fld up to its end: its properties and its first a:t.
Piece readRun(XmlScan &xml)
{
    Piece piece;
    bool haveText = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.next();
        if (xml.isEnd()) {
            --depth;
        } else if (xml.isStart()) {
            if (xml.is(ns::Drawing, "rPr")) {
                piece.bold = isOn(xml.attribute(ns::None, "b"));
                piece.italic = isOn(xml.attribute(ns::None, "i"));
                ++depth;
            } else if (xml.is(ns::Drawing, "t") && !haveText) {
                haveText = true;
                piece.text = xml.elementText();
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
    // In place: a slide's text can be large, and a copy would be as large.
    for (QString &line : lines)
        line.truncate(script::trimmedEnd(line).size());
    while (!lines.isEmpty() && script::isBlank(lines.first()))
        lines.removeFirst();
    while (!lines.isEmpty() && script::isBlank(lines.last()))
        lines.removeLast();
    return lines;
}

} // namespace

void readShapes(const QByteArray &data, const std::function<void(const ShapeLines &)> &shape)
{
    XmlScan xml(data);
    bool inShape = false;
    ShapeLines current;
    QList<Piece> pieces;
    auto endLine = [&] {
        current.lines.append(written(pieces));
        pieces.clear();
    };
    auto add = [&](Piece piece) {
        if (piece.text.isEmpty())
            return;
        if (!pieces.isEmpty() && pieces.last().bold == piece.bold && pieces.last().italic == piece.italic)
            pieces.last().text += piece.text;
        else
            pieces.append(std::move(piece));
    };
    while (!xml.atEnd()) {
        xml.next();
        if (xml.isStart()) {
            if (xml.is(ns::Presentation, "sp")) {
                inShape = true;
                current = {};
                pieces.clear();
            } else if (!inShape) {
                continue;
            } else if (xml.is(ns::Presentation, "cNvPr")) {
                current.language = shapeNameLanguage(xml.attribute(ns::None, "name"));
            } else if (xml.is(ns::Presentation, "ph")) {
                const QString type = xml.attribute(ns::None, "type");
                current.placeholderType = type.isEmpty() ? QStringLiteral("obj") : type;
            } else if (xml.is(ns::Drawing, "p")) {
                pieces.clear();
            } else if (xml.is(ns::Drawing, "br")) {
                endLine();
            } else if (xml.is(ns::Drawing, "r") || xml.is(ns::Drawing, "fld")) {
                // A line end inside a run's text (CR, LF or CR LF, also written
                // as character references) breaks the line, as a:br does: left
                // in, it would become a line of the script of its own kind.
                Piece piece = readRun(xml);
                qsizetype from = 0;
                for (qsizetype i = 0; i < piece.text.size(); ++i) {
                    const QChar c = piece.text[i];
                    if (c != u'\r' && c != u'\n')
                        continue;
                    add({piece.text.mid(from, i - from), piece.bold, piece.italic});
                    endLine();
                    if (c == u'\r' && i + 1 < piece.text.size() && piece.text[i + 1] == u'\n')
                        ++i;
                    from = i + 1;
                }
                if (from > 0)
                    piece.text = piece.text.mid(from);
                add(std::move(piece));
            }
        } else if (xml.isEnd() && inShape) {
            if (xml.is(ns::Drawing, "p")) {
                endLine();
            } else if (xml.is(ns::Presentation, "sp")) {
                inShape = false;
                current.lines = finished(current.lines);
                shape(current);
            }
        }
    }
}

bool isHiddenSlide(const QByteArray &data)
{
    XmlScan xml(data);
    while (!xml.atEnd()) {
        if (xml.next() == XmlScan::Start && xml.is(ns::Presentation, "sld")) {
            const QString show = xml.attribute(ns::None, "show");
            return show == u"0" || show == u"false";
        }
    }
    return false;
}

} // namespace ombrel::exchange
