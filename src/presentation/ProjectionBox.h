#pragma once
// The one projection box renderer: background, test grid, surtitle rows with
// their shadow, and the debug contours. Every surface that shows a surtitle
// as the audience sees it (console previews, projection window, configuration
// preview, the measuring box) uses it, so they all draw the same picture.
#include "presentation/BoxGeometry.h"
#include "presentation/ProjectionState.h"
#include "presentation/SurtitlePaint.h"
#include "presentation/SurtitleText.h"
#include "presentation/TextShadow.h"

#include <QList>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace ombrel::presentation {

class ProjectionBox {
public:
    ProjectionBox();
    ~ProjectionBox();

    // Area, look, shadow, debug and test flags, grid opacity and outline.
    void setState(const ProjectionState &state);
    const ProjectionState &state() const { return m_state; }
    void setLetter(const SurtitleLetter &letter);
    const SurtitleLetter &letter() const { return m_letter; }
    // Nothing (blackout) or a text block (empty for a blank slide), and a
    // second language stacked below it in the state's second look. Stacked,
    // both are fitted in the surtitle area: the letter shrinks when they
    // would not fit at its size.
    void setText(std::optional<TextBlock> block, std::optional<TextBlock> second = std::nullopt);
    const std::optional<TextBlock> &text() const { return m_text; }
    const std::optional<TextBlock> &second() const { return m_second; }

    // The drawn rows' rectangles inside `box`, in order.
    QList<QRectF> rowRects(const QRectF &box) const;
    // Marks the rows that stick out of the surtitle area by more than 0.5 px
    // in a box of that size; the marks show through the debug contours.
    void markOverflow(const QRectF &box);
    const QList<bool> &overflow() const { return m_overflow; }

    // Draws the whole box into `box` (16:9; sizes follow its height), clipped to it.
    void paint(QPainter &painter, const QRectF &box) const;

    // Lays out and rasterises `next` ahead of its cue, for a paint into `box`
    // by a painter with `transform` on a device of `ratio`: when setText
    // then brings those rows, their first paint only draws. One block is
    // kept ahead; a change of letter, area or look drops it.
    void prepare(const TextBlock &next, const QRectF &box, const QTransform &transform, qreal ratio);
    // Whether `next` is laid out ahead (tests).
    bool prepared(const TextBlock &next) const { return m_ahead.valid && m_ahead.text == next; }

private:
    const std::vector<RowLayout> &rows() const;
    RowsPlacement placement(const QRectF &box) const;
    RowsPlacement placementFor(const QRectF &box, std::size_t rowCount,
                               const std::vector<RowLayout> *fitted = nullptr) const;
    std::size_t firstRowCount() const { return m_text ? std::size_t(m_text->size()) : 0; }
    QList<bool> overflowIn(const QRectF &box) const;

    ProjectionState m_state;
    SurtitleLetter m_letter;
    std::optional<TextBlock> m_text;
    std::optional<TextBlock> m_second;
    QList<bool> m_overflow;
    QRectF m_markedBox;
    mutable std::unique_ptr<std::vector<RowLayout>> m_rows;
    // The last shadow drawn and what it was drawn for: a repaint of the same
    // picture (an expose, the grid slider) does not blur again.
    struct ShadowCache {
        QRectF box;
        QTransform transform;
        qreal ratio = 0;
        TextPictures pictures;
        std::optional<TextPictures> second; // the second language in a colour of its own
        bool valid = false;
    };
    mutable ShadowCache m_shadow;
    struct Ahead {
        TextBlock text;
        std::unique_ptr<std::vector<RowLayout>> rows;
        ShadowCache shadow;
        bool valid = false;
    };
    Ahead m_ahead;
};

void applyProjectionState(ProjectionBox &box, const ProjectionState &state);
void markOverflow(ProjectionBox &box, const QRectF &boxRect);

// Pens of the debug contours for a box `boxHeight` pixels high.
QPen areaOutlinePen(const Outline &outline, double boxHeight);
QPen rowOutlinePen(double boxHeight);
inline const QColor overflowFill{0xff, 0x40, 0x40, 0x4d};

} // namespace ombrel::presentation
