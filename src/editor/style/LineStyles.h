#pragma once
// The styling mode "legendas" as a pure function: one line in, its styled
// pieces and the state for the next line out.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ombrel::editor {

enum Style : unsigned {
    StCabec = 1u << 0,
    StHidden = 1u << 1,
    StComment = 1u << 2,
    StTira = 1u << 3,
    StStrong = 1u << 4,
    StEm = 1u << 5,
    StMark = 1u << 6,    // "fmt-mark"
    StEsc = 1u << 7,     // "fmt-esc"
    StBad = 1u << 8,     // "fmt-bad"
    StOver = 1u << 9,
    StLang = 1u << 10,   // the "#[en] " of a translation line
};

struct StyledPiece {
    int start = 0;
    int length = 0;
    unsigned styles = 0;
    friend bool operator==(const StyledPiece &, const StyledPiece &) = default;
};

struct LineFitSource {
    int maxLines = 0;   // 0: no limit known
    std::function<std::optional<int>(const QString &)> lineFit;
};

struct StyledLine {
    QList<StyledPiece> pieces;
    int row = 0;   // text lines since the last blank line, for the next line
};

// `row` is the state left by the line above (0 at the top).
StyledLine styleLine(const QString &line, int row, const LineFitSource &fit);

// True when `line` holds characters no written text has: controls other
// than the tab, the replacement character a failed decoding leaves,
// unassigned code points, noncharacters or a lone half of a surrogate pair —
// what binary data pasted as text looks like. Such a line is drawn without
// looking for other fonts: Qt would try dozens for each of its characters.
bool looksBinary(QStringView line);

// A line longer than this is drawn with its letters placed one by one,
// without the font's ligatures (kerning stays), except in the scripts that
// cannot be written without them: shaping it again at every keystroke costs
// a few milliseconds per 10 000 characters.
inline constexpr int unshapedFrom = 5000;

// A line longer than this is measured for its fit by its first this many
// characters: no projection shows that many on one line, so the answer is
// the same (but for emphasis left open at the cut) and a keystroke in a line of 100 000 characters does not lay it
// all out again.
inline constexpr int fitMeasuredChars = 2000;

// Style names as the mode calls them ("strong over"), for tests and tips.
QString styleNames(unsigned styles);

} // namespace ombrel::editor
