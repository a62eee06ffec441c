#pragma once
// One surtitle row laid out in the projection letter, independent of size.
#include "presentation/ProjectionState.h"

#include <QList>
#include <QPainterPath>
#include <QString>
#include <memory>

class QTextLayout;

namespace ombrel::presentation {

struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool operator==(const Run &) const = default;
};
using Row = QList<Run>;

// Qt rounds font pixel sizes to whole pixels, so a row is laid out once at a
// large whole size without hinting, with design metrics, and every position is
// scaled from there: sizes are then honoured well below a hundredth of a pixel.
class RowLayout {
public:
    static constexpr int referencePx = 4096;

    RowLayout(const Row &row, const SurtitleLetter &letter);
    ~RowLayout();
    RowLayout(RowLayout &&) noexcept;
    RowLayout &operator=(RowLayout &&) noexcept;

    // The characters as drawn: the runs' texts joined.
    const QString &text() const { return m_text; }
    // In units of the letter size (multiply by the letter's pixel size).
    double width() const { return m_width; }
    // Right edge of the character ending before `end`, measured from the row's left edge.
    double edgeBefore(int end) const;
    // Glyph outlines in letter units, baseline at y = 0, starting at x = 0.
    const QPainterPath &outline() const;
    // The same outlines one path a glyph, in text order: outline() is them joined.
    const QList<QPainterPath> &glyphs() const;

    // Ascent and descent of the letter's regular face, in letter units.
    static double ascent(const SurtitleLetter &letter);
    static double descent(const SurtitleLetter &letter);

private:
    QString m_text;
    double m_width = 0;
    std::unique_ptr<QTextLayout> m_layout;
    mutable QList<QPainterPath> m_glyphs;
    mutable bool m_glyphsDone = false;
    mutable QPainterPath m_outline;
    mutable bool m_outlineDone = false;
};

} // namespace ombrel::presentation
