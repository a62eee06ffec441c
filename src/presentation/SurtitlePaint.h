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

} // namespace ombrel::presentation
