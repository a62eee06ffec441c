#pragma once
// The number margin `legnum`: a marker on the first line of every block that
// is not a note, and the line classes "ln-err" and "ln-note".
#include "editor/text/LineData.h"
#include "script/Block.h"
#include "script/FileState.h"

#include <QHash>
#include <vector>

class QSyntaxHighlighter;

namespace ombrel::editor {

class EditorDocument;

constexpr int numberMargin = 0;   // `legnum`
constexpr int changeMargin = 1;   // `chg`
constexpr int numberMarginWidth = 86;
constexpr int changeMarginWidth = 7;

// The marker of a block: classes "gnum" (+ " t", " e" or " w", " h"), text
// "■ " for a blank slide then its number, tooltip of its messages.
// `pendingMarks`: labels of rehearsal marks waiting on the block.
MarginMarker numberMarker(const script::Block &block, const script::FileState &file,
                          const QStringList &pendingMarks = {});

// A message as shown: first letter capitalised.
QString shownMessage(const QString &message);

// The markers of the last margin pass: an unchanged block gets the marker
// it had without building it again (messages joined, numbers written out).
class NumberMarkers {
public:
    const MarginMarker &of(const script::Block &block, qsizetype index, const script::FileState &file,
                           const QStringList &pendingMarks);
    // The translation lines' markers by language, without and with the stale sign.
    QHash<QString, MarginMarker> languageMarkers[2];

private:
    // Everything numberMarker reads.
    struct Made {
        script::Kind kind = script::Kind::Note;
        QStringList err, warn, marks;
        std::optional<int> code, seq;
        bool seqShown = false;
        MarginMarker marker;
    };
    std::vector<Made> m_made;   // by block index
};

struct MarginPassResult {
    int markersChanged = 0;
    int classesChanged = 0;
};

// Labels of the open rehearsal marks, by the first line of their block.
using MarkedLines = QHash<int, QStringList>;

// Brings markers and line classes up to date, touching only what differs;
// lines whose classes changed are restyled through `highlighter` (may be null).
// Translation lines carry their language mark, with the sign of "Tradução por
// atualizar" on the blocks listed in `staleBlocks` (indexes in `blocks`).
MarginPassResult marginPass(EditorDocument &doc, const script::Blocks &blocks, const script::FileState &file,
                            QSyntaxHighlighter *highlighter, const MarkedLines &marks = {},
                            const QList<int> &staleBlocks = {}, NumberMarkers *markers = nullptr);

} // namespace ombrel::editor
