#pragma once
// The one drawing of surtitle rows: every surface that shows a surtitle (the
// projection box, the preview cards, the console's previews) turns its laid
// out rows into glyph outlines here, so the letters are the same pixels at
// the same size wherever they appear.
#include "presentation/RowLayout.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <vector>

class QBrush;
class QPainter;

namespace ombrel::presentation {

struct RowsPlacement {
    double letterPx = 0;   // letter size in pixels
    double pitchPx = 0;    // distance between row tops
    double centreX = 0;    // rows are centred on this x
    double top = 0;        // top of the first row
};

// Each row's rectangle: centred, one pitch high, stacked from the top.
QList<QRectF> surtitleRowRects(const std::vector<RowLayout> &rows, const RowsPlacement &at);
// The rows' glyph outlines in place, half the leading above the letters as in
// a line box.
QPainterPath surtitlePath(const std::vector<RowLayout> &rows, const SurtitleLetter &letter, const RowsPlacement &at);
// Only rows [from, to) of them, in their places among all.
QPainterPath surtitlePath(const std::vector<RowLayout> &rows, const SurtitleLetter &letter, const RowsPlacement &at,
                          std::size_t from, std::size_t to);

// The same outlines kept glyph by glyph, for filling. Qt's rasterizer takes
// several times longer over one path as wide as a row than over its words one
// by one (a surtitle of two rows: 3 ms against under 1), so fill() fills the
// glyphs in groups that share no pixel, which draws the very pixels filling
// the joined path would. Only glyphs touching all along a row (the boxes of
// binary garbage) make a group wider than `widestGroup`: it is cut there, and
// a pixel where two of them meet may come out a shade off.
class SurtitleOutlines {
public:
    SurtitleOutlines() = default;
    SurtitleOutlines(const std::vector<RowLayout> &rows, const SurtitleLetter &letter, const RowsPlacement &at);

    bool isEmpty() const { return m_rows.empty(); }
    QRectF boundingRect() const { return m_bounds; }
    // What surtitlePath gives for the same rows.
    QPainterPath joined() const;
    // Glyphs wholly outside `shown` (in the painter's coordinates; all when
    // empty) are left out.
    void fill(QPainter &p, const QBrush &brush, const QRectF &shown = {}) const;
    static constexpr int widestGroup = 512;   // device pixels

private:
    struct Glyph {
        QPainterPath path;
        QRectF bounds;
    };
    std::vector<std::vector<Glyph>> m_rows;   // rows without glyphs left out
    QRectF m_bounds;
};

} // namespace ombrel::presentation
