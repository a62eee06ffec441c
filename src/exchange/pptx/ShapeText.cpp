/*
 * Recovers lines of marked-up text from slide XML in one forward pass. Runs are read into pieces
 * of uniform style, pieces are joined into a line at each break or paragraph end, and the finished
 * lines go to the callback when their shape closes. Asterisks in the text are escaped while a run
 * is read, before any markers are added, so the two cannot be confused.
 */
#include "ShapeText.h"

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

bool is(QByteArrayView name, std::string_view wanted) { return std::string_view(name.data(), size_t(name.size())) == wanted; }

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
    // The run's own start tag is already read, hence 1. The first a:t is not counted, because
    // reading its text also takes its end tag.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.next();
        if (xml.isEnd()) {
            --depth;
        } else if (xml.isStart()) {
            if (is(xml.qualifiedName(), "a:rPr")) {
                piece.bold = isOn(xml.attribute("b"));
                piece.italic = isOn(xml.attribute("i"));
                ++depth;
            } else if (is(xml.qualifiedName(), "a:t") && !haveText) {
                haveText = true;
                piece.text = xml.elementText();
            } else {
                ++depth;
            }
        }
    }
    // A text of 2*3 becomes 2\*3, so it is not read back as italic.
    piece.text.replace(u'*', QStringLiteral("\\*"));
    return piece;
}

// Blank lines between text lines stay; those at either end go.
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
    XmlScan xml(data);
    bool inShape = false;
    ShapeLines current;
    QList<Piece> pieces;
    // Each line is written separately, so a style that spans a break is closed before it and
    // opened again after it. A paragraph without text gives an empty line.
    auto endLine = [&] {
        current.lines.append(written(pieces));
        pieces.clear();
    };
    while (!xml.atEnd()) {
        xml.next();
        const QByteArrayView name = xml.qualifiedName();
        if (xml.isStart()) {
            if (is(name, "p:sp")) {
                inShape = true;
                current = {};
                pieces.clear();
            } else if (!inShape) {
                continue;
            } else if (is(name, "p:ph")) {
                const QString type = xml.attribute("type");
                current.placeholderType = type.isEmpty() ? QStringLiteral("obj") : type;
            } else if (is(name, "a:p")) {
                pieces.clear();
            } else if (is(name, "a:br")) {
                endLine();
            } else if (is(name, "a:r") || is(name, "a:fld")) {
                Piece piece = readRun(xml);
                // Dropping empty runs first lets equal styles on both sides of one merge.
                if (piece.text.isEmpty())
                    continue;
                if (!pieces.isEmpty() && pieces.last().bold == piece.bold && pieces.last().italic == piece.italic)
                    pieces.last().text += piece.text;
                else
                    pieces.append(std::move(piece));
            }
        } else if (xml.isEnd() && inShape) {
            if (is(name, "a:p")) {
                endLine();
            } else if (is(name, "p:sp")) {
                inShape = false;
                // Delivery waits for the end tag, so a shape cut off by a fault is not reported.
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
        // The first p:sld decides; without a show attribute the slide counts as visible.
        if (xml.next() == XmlScan::Start && is(xml.qualifiedName(), "p:sld")) {
            const QString show = xml.attribute("show");
            return show == u"0" || show == u"false";
        }
    }
    return false;
}

} // namespace ombrel::exchange
