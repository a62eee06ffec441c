/*
 * Measures and paints preview cards. Geometry comes from row and note counts alone, while the text
 * is laid out by `text` when first needed and kept inside the card. Painting goes from the slide's
 * rectangle to the text's origin and then to a picture of the filled outlines, which is copied for
 * as long as `pictureCurrent` accepts it. `prepare` fills those same two stores ahead of painting,
 * so both must work with the same width and pixel ratio. A new letter does not undo layouts
 * already stored in cards, so the cards themselves have to be dropped when it changes.
 */
#include "editor/preview/CardPainter.h"

#include "presentation/RowLayout.h"
#include "presentation/SurtitlePaint.h"
#include "presentation/SurtitleText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <atomic>
#include <cmath>
#include <thread>

namespace ombrel::editor {

namespace {

// Atomic because `prepare` runs `text` on two threads at once, and both count here.
std::atomic<long long> laidOut = 0;

// A slide shows a few dozen characters a line; a line of thousands (pasted
// by mistake) would cost seconds to draw in full. Beyond this it is cut.
constexpr int maxShownChars = 200;
// Likewise a surtitle of thousands of lines (an import gone wrong) would make
// a card tens of thousands of pixels tall: it shows its first rows and an
// ellipsis, the check already says it does not fit.
constexpr qsizetype maxShownRows = 24;

// The extra row is the ellipsis that `text` puts after the first 24 lines: 24 lines count as 24,
// while 25 or 3000 count as 25. The two must cut alike, or the slide's height would not fit its
// text.
int shownRows(const Card &card)
{
    return int(std::min(card.lines.size(), maxShownRows + 1));
}

// Cuts across runs so that each kept piece stays in its own run. With runs of 150 and 100
// characters the total of 250 is too long: the first leaves 49 of the 199 allowed, the second is
// cut to 49, and the ellipsis makes 200.
presentation::Row cutRow(const presentation::Row &row)
{
    int length = 0;
    for (const presentation::Run &run : row)
        length += int(run.text.size());
    if (length <= maxShownChars)
        return row;
    presentation::Row cut;
    int left = maxShownChars - 1;
    for (const presentation::Run &run : row) {
        if (left <= 0)
            break;
        presentation::Run part = run;
        part.text.truncate(left);
        left -= int(part.text.size());
        cut.append(part);
    }
    // `cut` has at least one run here: only a row longer than the limit gets this far, and `left`
    // starts above zero.
    cut.last().text += QChar(0x2026);
    return cut;
}

// The style hint makes Qt look for another fixed-width font when the named family is not
// installed.
QFont numberFont(int px, bool bold)
{
    QFont f(QStringLiteral("JetBrains Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QFont uiFont(int px)
{
    QFont f;
    f.setPixelSize(px);
    return f;
}

} // namespace

long long CardPainter::layouts() { return laidOut; }

// A [TIRA] counts no rows and so gets the least height. With a pitch of 25.2 pixels, the default
// two rows need 70.4 and give 71, and three rows need 95.6 and give 96. Rounding up keeps the last
// row from losing a fraction of a pixel.
int CardPainter::slideHeight(const Card &card) const
{
    const int rows = card.kind == CardKind::Tira ? 0 : shownRows(card);
    const double least = m_slideRows * pitch() + slidePad;
    return int(std::ceil(std::max(least, rows * pitch() + slidePad)));
}

// Must leave room for what `paint` draws, as the notes are placed without any check against this
// height. A note card with one note and an error line takes 2 * 18 + 16 + 8 = 60 pixels.
int CardPainter::height(const Card &card) const
{
    if (card.kind == CardKind::Note)
        return int(card.notes.size() + (card.errorText.isEmpty() ? 0 : 1)) * noteRow + 16 + gap;
    int h = slideHeight(card) + gap;
    if (!card.notes.isEmpty())
        h += int(card.notes.size()) * noteRow + 10;
    return h;
}

// Half of the gap lies above the slide and half below, so neighbouring cards stand a full gap
// apart. A width of 400 leaves a surtitle 400 - 64 - 12 = 324 pixels; a very narrow preview still
// gets 40, which may then reach past its edge.
QRect CardPainter::slideRect(const Card &card, int width) const
{
    const int left = card.kind == CardKind::Note ? 12 : numberColumn;
    const int h = card.kind == CardKind::Note ? height(card) - gap : slideHeight(card);
    return QRect(left, gap / 2, std::max(40, width - left - rightMargin), h);
}

QRect CardPainter::numberRect(const Card &card) const
{
    if (card.kind == CardKind::Note)
        return {};
    return QRect(0, gap / 2, numberColumn - 8, slideHeight(card));
}

// `paintSlide` draws the triangle from the same offsets written out again, so a change to one has
// to be made in both.
QRect CardPainter::badgeRect(const Card &card, int width) const
{
    if (card.messages.isEmpty() || card.kind == CardKind::Note)
        return {};
    const QRect slide = slideRect(card, width);
    return QRect(slide.right() - 22, slide.top() + 4, 18, 16);
}

const CardText &CardPainter::text(const Card &card) const
{
    if (!card.text) {
        ++laidOut;
        auto text = std::make_shared<CardText>();
        if (card.kind == CardKind::Sub || card.kind == CardKind::Hidden) {
            std::vector<presentation::RowLayout> rows;
            QStringList lines = card.lines;
            // Lines are dropped before formatting, so an enormous surtitle costs no more than 25
            // rows of layout.
            if (lines.size() > maxShownRows) {
                lines.resize(maxShownRows);
                lines.append(QString(QChar(0x2026)));
            }
            for (const presentation::Row &row : presentation::formatSurtitle(lines, presentation::DashForm::AsWritten))
                rows.emplace_back(cutRow(row), m_letter);
            const presentation::RowsPlacement at{double(letterPx), pitch(), 0, 0};
            text->outlines = presentation::SurtitleOutlines(rows, m_letter, at);
            // The rectangles use the same placement as the outlines, which lets `paintSlide`
            // strike through hidden rows in the text's own coordinates.
            text->rowRects = presentation::surtitleRowRects(rows, at);
            text->rows = int(rows.size());
        }
        card.text = std::move(text);
    }
    return *card.text;
}

void CardPainter::prepare(const QList<const Card *> &cards, int width, qreal ratio) const
{
    // Only worth a thread for a picture made afresh: the first, a new
    // letter, another theme.
    constexpr qsizetype sharedFrom = 4;
    QList<const Card *> drawn;
    for (const Card *card : cards) {
        if (card->kind != CardKind::Sub && card->kind != CardKind::Hidden)
            continue;
        const QRect slide = slideRect(*card, width);
        // The test for missing text must come first, since the rest dereferences it. A card that
        // has its text but a stale picture is drawn again without a new layout.
        if (!card->text || !pictureCurrent(*card->text, textOrigin(*card->text, slide), slide, ratio))
            drawn.append(card);
    }
    // `hardware_concurrency` may return 0 when the count is unknown, which also ends here.
    if (drawn.size() < sharedFrom || std::thread::hardware_concurrency() < 2)
        return; // painting makes them as it goes
    const auto prepareFrom = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const CardText &t = text(*drawn[i]);
            if (!t.outlines.isEmpty()) {
                const QRect slide = slideRect(*drawn[i], width);
                picture(t, textOrigin(t, slide), slide, ratio);
            }
        }
    };
    // With five cards this thread takes the first two and the other takes three. The join has to
    // come before returning: the lambda refers to `drawn` and to locals of this call, and
    // destroying a thread that is still joinable ends the program.
    const qsizetype half = drawn.size() / 2;
    std::thread other(prepareFrom, half, drawn.size());
    prepareFrom(0, half);
    other.join();
}

void CardPainter::paint(QPainter &p, const Card &card, int width, const CardState &state) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect slide = slideRect(card, width);
    if (card.kind == CardKind::Note) {
        p.setPen(card.errorText.isEmpty() ? m_colours.note : m_colours.err);
        p.setBrush(m_colours.notebg);
        p.drawRoundedRect(QRectF(slide).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        paintNotes(p, card.notes, slide.top() + 8, width, card.errorText);
        p.restore();
        return;
    }
    paintNumber(p, card, state);
    paintSlide(p, card, slide);
    // The frame is pushed outwards by half the pen's width, so its inner edge meets the slide and
    // covers none of it: a 3 pixel pen is centred 1.5 pixels outside.
    if (state.current) {
        const int w = state.focused ? 3 : 2;
        p.setPen(QPen(m_colours.slideline, w));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(slide).adjusted(-w / 2.0, -w / 2.0, w / 2.0, w / 2.0), 7, 7);
    }
    if (!card.notes.isEmpty())
        paintNotes(p, card.notes, slide.bottom() + 6, width, {});
    p.restore();
}

void CardPainter::paintSlide(QPainter &p, const Card &card, const QRect &slide) const
{
    p.setPen(Qt::NoPen);
    p.setBrush(m_colours.slideBg);
    p.drawRoundedRect(slide, 6, 6);
    if (card.kind == CardKind::Tira) {
        QFont f = uiFont(11);
        f.setBold(true);
        const QFontMetrics fm(f);
        const QString label = QStringLiteral("TIRA");
        const QRect r(0, 0, fm.horizontalAdvance(label) + 14, fm.height() + 4);
        const QRect at(slide.center() - r.center(), r.size());
        p.setBrush(m_colours.tiraBg);
        p.drawRoundedRect(at, 4, 4);
        p.setFont(f);
        p.setPen(m_colours.tiraFg);
        p.drawText(at, Qt::AlignCenter, label);
    } else {
        const CardText &t = text(card);
        const QPointF origin = textOrigin(t, slide);
        // The clip and the opacity end with this save, so the badge below is drawn whole and at
        // full strength. The fading does not alter the ground, because the picture's background is
        // the colour already beneath it.
        p.save();
        p.setClipRect(slide);
        if (card.kind == CardKind::Hidden)
            p.setOpacity(0.45);
        paintText(p, t, origin, slide);
        // Only after `paintText`, which adds the origin itself and takes the picture only while
        // the painter stands on whole pixels.
        p.translate(origin);
        if (card.kind == CardKind::Hidden) {
            p.setPen(QPen(m_colours.slideFg, 1.5));
            for (const QRectF &r : t.rowRects)
                p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        }
        p.restore();
    }
    if (!card.messages.isEmpty()) {
        const QRect b(slide.right() - 22, slide.top() + 4, 18, 16);
        QPainterPath tri;
        tri.moveTo(b.center().x(), b.top());
        tri.lineTo(b.right(), b.bottom());
        tri.lineTo(b.left(), b.bottom());
        tri.closeSubpath();
        p.fillPath(tri, card.errors ? m_colours.err : m_colours.warn);
        p.setPen(m_colours.slideBg);
        p.setFont(uiFont(11));
        p.drawText(b.adjusted(0, 3, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    }
}

void CardPainter::paintText(QPainter &p, const CardText &t, QPointF origin, const QRect &slide) const
{
    if (t.outlines.isEmpty())
        return;
    // Only a painter moved by whole pixels can take the picture; anything
    // else (a scaled print) fills the outlines themselves.
    const QTransform &m = p.worldTransform();
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    if (m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy())) {
        p.save();
        p.translate(origin);
        t.outlines.fill(p, m_colours.slideFg);
        p.restore();
        return;
    }
    // The fraction of the origin is already drawn into the picture, so only the whole part is
    // added here. Adding the full origin would count the fraction twice and make the copy blur.
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const CardText::Picture &pic = picture(t, origin, slide, ratio);
    p.drawImage(whole + QPointF(pic.at), pic.image);
}

// One row on a slide 71 pixels tall with its top at 4 starts at 4 + (71 - 25.2) / 2 = 26.9; the
// 0.9 is the fraction the picture is made for.
QPointF CardPainter::textOrigin(const CardText &t, const QRect &slide) const
{
    return {slide.left() + slide.width() / 2.0, slide.top() + (slide.height() - t.rows * pitch()) / 2};
}

// Text without outlines counts as current because it needs no picture. `shown` follows the slide's
// size, so a change of width also makes the picture stale. Anything new that affects how the
// picture looks must be compared here and stored by `picture`.
bool CardPainter::pictureCurrent(const CardText &t, QPointF origin, const QRect &slide, qreal ratio) const
{
    const QPointF fraction = origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
    const CardText::Picture &pic = t.picture;
    return t.outlines.isEmpty()
        || (!pic.image.isNull() && pic.fraction == fraction && pic.shown == QRectF(slide).translated(-origin) && pic.ground == m_colours.slideBg.rgba()
            && pic.ink == m_colours.slideFg.rgba() && pic.ratio == ratio);
}

const CardText::Picture &CardPainter::picture(const CardText &t, QPointF origin, const QRect &slide, qreal ratio) const
{
    const QPointF fraction = origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
    CardText::Picture &pic = t.picture;
    if (!pictureCurrent(t, origin, slide, ratio)) {
        // Rows cut at a couple of hundred characters reach far past the
        // slide: what it does not show is not filled.
        const QRectF shown = QRectF(slide).translated(-origin);
        // When no part of the text falls within the slide, a unit box stands in, so a small
        // picture is still made and kept.
        QRectF bounds = t.outlines.boundingRect().intersected(shown);
        if (bounds.isEmpty())
            bounds = QRectF(0, 0, 1, 1);
        bounds.translate(fraction);
        // The box grows outwards to whole pixels plus a margin for smoothed edges. Bounds from
        // -50.3 to 50.3 with a fraction of 0.5 become -49.8 to 50.8, so the image runs from -51 to
        // 53 and is 104 wide.
        const QPoint corner(int(std::floor(bounds.left())) - 1, int(std::floor(bounds.top())) - 1);
        const QSize size(int(std::ceil(bounds.right())) + 2 - corner.x(), int(std::ceil(bounds.bottom())) + 2 - corner.y());
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(m_colours.slideBg);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(fraction - QPointF(corner));
        t.outlines.fill(ip, m_colours.slideFg, shown);
        // The painter has to let go of the image before it is moved into the card.
        ip.end();
        pic = {std::move(image), corner, fraction, shown, m_colours.slideBg.rgba(), m_colours.slideFg.rgba(), ratio};
    }
    return pic;
}

void CardPainter::paintNumber(QPainter &p, const Card &card, const CardState &state) const
{
    const QRect r = numberRect(card);
    const bool small = card.kind == CardKind::Hidden;
    p.setFont(numberFont(small ? 11 : 14, state.current));
    p.setPen(state.current ? m_colours.acc : m_colours.fg);
    if (card.secondNumber.isEmpty()) {
        p.drawText(r, Qt::AlignRight | Qt::AlignTop, card.number);
        return;
    }
    // Measured while the painter still has the main number's font, since the second number is
    // placed below that one's height.
    const QFontMetrics fm(p.font());
    p.drawText(r, Qt::AlignRight | Qt::AlignTop, card.number);
    p.setFont(numberFont(11, false));
    p.setPen(m_colours.mut);
    p.drawText(r.adjusted(0, fm.height() + 2, 0, 0), Qt::AlignRight | Qt::AlignTop, card.secondNumber);
}

// Rows have a fixed height and are shortened with an ellipsis, never wrapped; `height` depends on
// that. The error line comes last, below the notes.
void CardPainter::paintNotes(QPainter &p, const QStringList &rows, int top, int width, const QString &errorRow) const
{
    const QFont f = uiFont(12);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int left = numberColumn + 6;
    const int w = std::max(20, width - left - rightMargin - 6);
    int y = top;
    p.setPen(m_colours.note);
    for (const QString &note : rows) {
        p.drawText(QRect(left, y, w, noteRow), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(QStringLiteral("# ") + note, Qt::ElideRight, w));
        y += noteRow;
    }
    if (!errorRow.isEmpty()) {
        p.setPen(m_colours.err);
        p.drawText(QRect(left, y, w, noteRow), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(errorRow, Qt::ElideRight, w));
    }
}

} // namespace ombrel::editor
