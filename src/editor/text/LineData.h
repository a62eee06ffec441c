#pragma once
// What the editor keeps on one line object: its classes, the marker of each
// margin and the numbers last given to a block starting there. It lives and
// dies with the line (Qt does not bring it back on undo); the refresh puts
// back whatever it needs.
#include <QString>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <array>
#include <optional>

namespace ombrel::editor {

// Classes of a line's text and background.
enum LineClass : unsigned {
    LnErr = 1u << 0,    // "ln-err"
    LnNote = 1u << 1,   // "ln-note"
    LnHiddenTranslation = 1u << 2,   // a translation line of a hidden surtitle
};

struct MarginMarker {
    QString text;
    QString classes;   // "gnum t e", …
    QString tooltip;
    bool error = false;   // the tooltip is shown as an error
    bool present() const { return !text.isEmpty() || !classes.isEmpty(); }
    friend bool operator==(const MarginMarker &, const MarginMarker &) = default;
};

constexpr int marginCount = 2;

class LineData : public QTextBlockUserData {
public:
    unsigned classes = 0;
    std::array<MarginMarker, marginCount> markers;
    std::array<std::optional<int>, 2> stored;   // per number sort
    // The spell check's count of unknown words on the line, valid while
    // `spellEpoch` is the tab's current one (an edit of the line sets -1).
    int spellEpoch = -1;
    int spellUnknown = 0;

    // The line's data, made when missing.
    static LineData &of(QTextBlock block);
    // The line's data or null.
    static const LineData *peek(const QTextBlock &block);
};

} // namespace ombrel::editor
