#pragma once
// The number margin `legnum`: a marker on the first line of every block that
// is not a note, and the line classes "ln-err" and "ln-note".
#include "editor/text/LineData.h"
#include "script/Block.h"
#include "script/FileState.h"

#include <QHash>
#include <QSet>
#include <vector>

class QSyntaxHighlighter;
class QTextDocument;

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

struct MarginPassResult {
    int markersChanged = 0;
    int classesChanged = 0;
    int linesVisited = 0;
};

// Labels of the open rehearsal marks, by the first line of their block.
using MarkedLines = QHash<int, QStringList>;

class NumberMarkers;
MarginPassResult marginPass(EditorDocument &doc, const script::Blocks &blocks, const script::FileState &file,
                            QSyntaxHighlighter *highlighter, const MarkedLines &marks, const QList<int> &staleBlocks,
                            NumberMarkers *markers);

struct Change;

// The markers of the last margin pass: an unchanged block gets the marker
// it had without building it again (messages joined, numbers written out),
// and the lines of a block that the pass would leave as they are are not
// visited at all.
class NumberMarkers {
public:
    const MarginMarker &of(const script::Block &block, qsizetype index, const script::FileState &file,
                           const QStringList &pendingMarks);
    // The translation lines' markers by language, without and with the stale sign.
    QHash<QString, MarginMarker> languageMarkers[2];

    // Every change of the document's text must be told here, as it happens:
    // the lines it touched may be new line objects (undo and paste make
    // them afresh, without their data), and the lines after it moved.
    void edited(const EditorDocument &doc, const Change &change);

private:
    friend MarginPassResult marginPass(EditorDocument &, const script::Blocks &, const script::FileState &,
                                       QSyntaxHighlighter *, const MarkedLines &, const QList<int> &, NumberMarkers *);
    // What a block's lines were given from, by the last pass.
    struct Seen {
        int start = 0, end = 0;
        script::Kind kind = script::Kind::Note;
        bool stale = false;
        QStringList raw;
        QList<int> errLines;
        QList<script::Translation> translations;
        MarginMarker marker;
    };
    // The record of the last pass that `block` (index `index` of `count`)
    // matches, its lines standing as that pass left them; -1 when none.
    qsizetype unchanged(const script::Block &block, qsizetype index, qsizetype count, const MarginMarker &marker,
                        bool stale) const;
    void passed(const script::Blocks &blocks, const std::vector<qsizetype> &matched,
                const std::vector<const MarginMarker *> &blockMarkers, const QSet<int> &stale, const QTextDocument &doc);
    // References from of() stay valid while no larger index is asked.
    void reserve(qsizetype blocks)
    {
        if (m_made.size() < std::size_t(blocks))
            m_made.resize(std::size_t(blocks));
    }

    std::vector<Seen> m_seen;              // by block index, at the last pass
    const QTextDocument *m_doc = nullptr;  // the pass's document; none before the first
    // The lines edited since the last pass, in the present numbering, and
    // how many lines the document gained meanwhile.
    bool m_edited = false;
    int m_editedFrom = 0, m_editedTo = 0;
    int m_lineDelta = 0;
    int m_lineCount = 0;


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

// Brings markers and line classes up to date, touching only what differs;
// lines whose classes changed are restyled through `highlighter` (may be null).
// Translation lines carry their language mark, with the sign of "Tradução por
// atualizar" on the blocks listed in `staleBlocks` (indexes in `blocks`).
MarginPassResult marginPass(EditorDocument &doc, const script::Blocks &blocks, const script::FileState &file,
                            QSyntaxHighlighter *highlighter, const MarkedLines &marks = {},
                            const QList<int> &staleBlocks = {}, NumberMarkers *markers = nullptr);

} // namespace ombrel::editor
