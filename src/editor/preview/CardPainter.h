#pragma once
// How a card looks and where its parts lie: the number column, the slide in
// the projection letter at 18 pixels, the notes below it. Sizes come from the
// card's content alone, so heights are known without laying out any text.
#include "editor/preview/Cards.h"
#include "presentation/ProjectionState.h"

#include <QColor>
#include <QPointF>
#include <QRect>

class QPainter;

namespace ombrel::editor {

struct PreviewColours {
    QColor bg, fg, mut, acc, slideline;
    QColor slideBg, slideFg, tiraBg, tiraFg;
    QColor note, notebg, err, warn;
};

struct CardState {
    bool current = false;
    bool focused = false;   // the preview holds the keyboard focus
};

class CardPainter {
public:
    static constexpr int numberColumn = 64;
    static constexpr int letterPx = 18;
    static constexpr double lineHeight = 1.4;
    static constexpr int slidePad = 20;       // above and below the rows together
    static constexpr int gap = 8;              // between cards
    static constexpr int rightMargin = 12;
    static constexpr int noteRow = 18;

    void setLetter(const presentation::SurtitleLetter &letter) { m_letter = letter; }
    const presentation::SurtitleLetter &letter() const { return m_letter; }
    void setColours(const PreviewColours &colours) { m_colours = colours; }
    const PreviewColours &colours() const { return m_colours; }
    // Slides are at least this many rows tall.
    void setSlideRows(int rows) { m_slideRows = rows; }
    int slideRows() const { return m_slideRows; }

    static double pitch() { return letterPx * lineHeight; }
    int height(const Card &card) const;
    int slideHeight(const Card &card) const;
    QRect slideRect(const Card &card, int width) const;   // in card coordinates
    QRect numberRect(const Card &card) const;
    QRect badgeRect(const Card &card, int width) const;   // empty without messages

    // The card's text, laid out on first use and kept with the card.
    const CardText &text(const Card &card) const;
    // Lays out and draws ahead, on two cores, what painting these cards will
    // need (laying out glyph outlines and filling them is the costly part of
    // a first picture). Painting alone reads or writes cards meanwhile.
    void prepare(const QList<const Card *> &cards, int width, qreal ratio) const;
    void paint(QPainter &p, const Card &card, int width, const CardState &state) const;

    // How many times card text was laid out (for the benchmarks).
    static long long layouts();

private:
    void paintSlide(QPainter &p, const Card &card, const QRect &slide) const;
    void paintNumber(QPainter &p, const Card &card, const CardState &state) const;
    // The text with its top centre at `origin`.
    void paintText(QPainter &p, const CardText &t, QPointF origin, const QRect &slide) const;
    QPointF textOrigin(const CardText &t, const QRect &slide) const;
    // The text filled on the slide's ground for a painter at whole pixels,
    // as far as the slide shows it.
    const CardText::Picture &picture(const CardText &t, QPointF origin, const QRect &slide, qreal ratio) const;
    bool pictureCurrent(const CardText &t, QPointF origin, const QRect &slide, qreal ratio) const;
    void paintNotes(QPainter &p, const QStringList &rows, int top, int width, const QString &errorRow) const;

    presentation::SurtitleLetter m_letter;
    PreviewColours m_colours;
    int m_slideRows = 2;
};

} // namespace ombrel::editor
