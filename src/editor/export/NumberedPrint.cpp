/*
 * Lays the cards out one below the other in CSS pixels and lets the painter's scale turn them into
 * device dots. Each card's text becomes a small document, whose height decides whether the card
 * still fits or opens a new page. The number, the box and the text are then painted at the same
 * height.
 */
#include "editor/export/NumberedPrint.h"

#include "script/Markup.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <memory>

namespace ombrel::editor {

namespace {

// Sizes in CSS pixels (1/96 inch), as the preview's list draws them.
constexpr qreal numberColumn = 40;
constexpr qreal letter = 13;
constexpr qreal inner = 6;
constexpr qreal gap = 8;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

std::unique_ptr<QTextDocument> cardText(const exchange::NumberedItem &item, qreal width, bool tira)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(letter));
    doc->setDefaultFont(font);
    doc->setDocumentMargin(inner);
    // With the width fixed the text wraps, which makes the document's height the card's height.
    doc->setTextWidth(width);
    QStringList lines;
    // A [TIRA] is only escaped; other lines have their markup turned into HTML, with the same
    // escaping handed over.
    for (const QString &line : item.lines)
        lines << (tira ? escaped(line) : script::fmt::html(line, escaped));
    const QString colour = tira ? QStringLiteral("#ffffff") : QStringLiteral("#000000");
    doc->setHtml(QStringLiteral("<div style=\"color:%1\">%2</div>").arg(colour, lines.join(QStringLiteral("<br>"))));
    return doc;
}

} // namespace

QList<exchange::NumberedItem> printedItems(const script::Blocks &blocks, script::NumMode inUse)
{
    return exchange::numberedItems(blocks, inUse, true);
}

Status printNumbered(QPagedPaintDevice &device, const QList<exchange::NumberedItem> &items)
{
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("a impressora não aceitou o trabalho"));
    // At 1200 dpi the scale is 12.5, so a printable width of 9600 dots is 768 units, of which 728
    // are left for the box.
    const qreal scale = device.logicalDpiX() / 96.0;
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const qreal pageWidth = page.width() / scale;
    const qreal pageHeight = page.height() / scale;
    painter.scale(scale, scale);
    const qreal boxWidth = pageWidth - numberColumn;
    QFont numberFont(QStringLiteral("Arial"));
    numberFont.setPixelSize(int(letter) - 2);
    qreal y = 0;
    for (const exchange::NumberedItem &item : items) {
        // A [TIRA] is known by its text: exactly one line with just that word.
        const bool tira = item.lines.size() == 1 && item.lines.first() == QLatin1String("[TIRA]");
        std::unique_ptr<QTextDocument> doc = cardText(item, boxWidth, tira);
        const qreal height = doc->size().height();
        // A card taller than the page is painted from the top of a page and runs over its end;
        // without the y > 0 test it would first leave an empty page.
        if (y > 0 && y + height > pageHeight) {
            if (!device.newPage()) {
                painter.end();
                return fail(QStringLiteral("a impressora recusou uma página nova"));
            }
            y = 0;
        }
        painter.setFont(numberFont);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        // Starting at `inner`, the document's margin, puts the number level with the first line of
        // text.
        painter.drawText(QRectF(0, y + inner, numberColumn - 6, height), Qt::AlignRight | Qt::AlignTop, item.num);
        const QRectF box(numberColumn, y, boxWidth, height);
        // The box is painted before the text, otherwise the black fill would cover the white
        // letters.
        if (tira) {
            painter.fillRect(box, Qt::black);
        } else {
            painter.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 0.75));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
        }
        // Saved and restored so that one card's shift does not add to the next one's.
        painter.save();
        painter.translate(box.topLeft());
        doc->drawContents(&painter);
        painter.restore();
        y += height + gap;
    }
    // The device may fail only on finishing, so this result counts too.
    if (!painter.end())
        return fail(QStringLiteral("a impressora não terminou o trabalho"));
    return Done{};
}

} // namespace ombrel::editor
