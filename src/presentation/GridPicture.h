#pragma once
// The test grid picture: the slide layout "GridFull No Title" of the built-in
// PowerPoint model turned into a vector picture of 1920 × 1080 units
// (one unit is 6350 EMU), so that the projector is aligned with the same grid
// the exported presentations carry.
#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace ombrel::presentation {

struct GridItem {
    enum Kind { Rect, Line };
    Kind kind = Rect;
    QRectF rect; // Rect
    QLineF line; // Line
    std::optional<QColor> stroke;
    double strokeWidth = 0;
    QList<qreal> dash; // on/off lengths in stroke widths; empty: solid
    std::optional<QColor> fill;
    bool fillIsBackground = false; // drawn in the profile's background colour
    QString text;
    double textSize = 0; // picture units
    QColor textColour;
};

class GridPicture {
public:
    static constexpr double width = 1920;
    static constexpr double height = 1080;

    QList<GridItem> items;

    // Stretched to `target` without keeping its proportions.
    void paint(QPainter &painter, const QRectF &target, const QColor &background) const;
};

GridPicture convertSlideLayout(const QByteArray &xml);

// Built from the model's layout on first use and kept.
const GridPicture &gridPicture();

} // namespace ombrel::presentation
