#pragma once
// The fit measurement: a 1920 × 1080 projection box that is never shown,
// answering how many lines fit in the surtitle area and how many characters
// of a line fit in its width. Each distinct line is laid out once per key
// (area, letter family list, weight); answers are cached by exact line text.
#include "presentation/ProjectionState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace ombrel::presentation {

// Plain characters of a line that fit, or nothing when the whole line fits.
using LineFit = std::optional<int>;

class MeasuringBox {
public:
    static constexpr double width = 1920;
    static constexpr double height = 1080;
    static constexpr double tolerance = 0.5; // pixels
    // From this many new lines at once, two threads measure them.
    static constexpr qsizetype parallelFrom = 64;

    // At least 1.
    int maxLines(const Area &area, const SurtitleLetter &letter);
    // One entry per line, in order; lines come with trailing whitespace removed.
    // The text is measured in the letter's fonts, on this thread and, for
    // many lines, on one more: the fonts must be registered by then.
    QList<LineFit> lineFit(const Area &area, const SurtitleLetter &letter,
                           const QStringList &lines);
    // Starts measuring the lines `lines()` gives on a thread of its own (where
    // `lines` runs too) and returns at once: the next question to this box
    // takes the answers, waiting for them if need be. For a script known
    // before the window that shows it is built.
    void measureAhead(const Area &area, const SurtitleLetter &letter, std::function<QStringList()> lines);
    // Forgets the key, so the next question sets the box up again (after the
    // fonts finish loading: measurements with a fallback font are wrong).
    void resetFitCache();

    MeasuringBox();
    ~MeasuringBox();
    MeasuringBox(const MeasuringBox &) = delete;
    MeasuringBox &operator=(const MeasuringBox &) = delete;

    // Rows laid out since this box was made (for benchmarks and tests).
    qint64 layoutsDone() const { return m_layouts; }

private:
    void setUp(const Area &area, const SurtitleLetter &letter);
    // The widest a line may be drawn, in pixels of the box.
    double widthLimit() const;
    // The lines of `lines` not in the cache yet, each once.
    QStringList freshOf(const QStringList &lines) const;
    // Takes the answers measured ahead, if they are for the present key.
    void settleAhead();

    struct Key {
        Area area;
        QStringList families;
        int weight = 0;
        bool operator==(const Key &) const = default;
    };
    std::optional<Key> m_key;
    double m_areaWidth = 0;
    int m_maxLines = 1;
    QHash<QString, LineFit> m_cache;
    qint64 m_layouts = 0;
    struct Ahead;
    std::unique_ptr<Ahead> m_ahead;
};

// The measuring box shared by every tab, the checks and the console.
MeasuringBox &measuringBox();

// The character walk: how many characters of `plain` (the source line without
// markers) come before the first drawn character of `row` whose right edge
// passes `limit` (letter units). Exposed for its tests.
LineFit walkCharacters(const class RowLayout &row, const QString &plain, double limit);

} // namespace ombrel::presentation
