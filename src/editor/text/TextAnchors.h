#pragma once
// Anchors over ranges of a text document that carry a number: they follow
// every edit, are never widened by typing at their ends, shrink to empty when
// their text is deleted, and come back with undo and redo.
//
// The positions are plain numbers moved by the document's changes with the
// rules of Qt's cursors (a start that moves on an insert at its place, an
// end that stays), and moved lazily: a keystroke only logs its change, which
// is applied to all anchors when they are next asked for. A cursor per anchor
// would make every keystroke visit every anchor of the script.
//
// A change is known only as the span it covered, which is exact for one
// insert or one replacement. Edits made of several scattered ones (commands,
// several cursors, a drag) run in an `Exact` scope, where Qt's cursors track
// the anchors for the duration.
//
// Undo: Qt keeps no marks in its undo stack, so the anchors are recorded for
// every undo position of the document and put back when undo or redo lands
// there. A record is the last full copy plus the count of changes logged
// since, so a keystroke's record costs the same at any size; a full copy is
// made only after anchors were placed, which visits them all anyway. Values
// are shared by all records, so a number changed by hand stays changed
// through undo, as a payload of a mark would.
#include <QList>
#include <QObject>
#include <QTextCursor>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace ombrel::editor {

struct AnchorSpan {
    int id = 0;
    int sort = 0;
    int start = 0;   // document positions; start == end for an empty anchor
    int end = 0;
    int value = 0;
    int line = 0;    // line of start
    int column = 0;  // start within its line
    bool empty() const { return start >= end; }
};

class TextAnchors : public QObject {
    Q_OBJECT
public:
    explicit TextAnchors(QTextDocument &doc, QObject *parent = nullptr);
    ~TextAnchors() override;

    // A new anchor over [from, to). Returns its id (ids grow with creation).
    int add(int sort, int from, int to, int value);
    void setValue(int id, int value);
    std::optional<AnchorSpan> find(int id) const;
    // Forgets the anchor, also for undo and redo.
    void remove(int id);
    void clear(int sort);
    // Lets go of the anchors of `sort` without forgetting them: inside an
    // edit, undo puts them back where they were.
    void detachAll(int sort);

    // Anchors of `sort` starting on lines first..last, by line and, within a
    // line, by creation.
    QList<AnchorSpan> on(int sort, int first, int last) const;
    QList<AnchorSpan> all(int sort) const;
    int count() const;

    // Undo and redo of the document must go through these, so that the
    // anchors land where they were at that point of the history.
    // `cursor` (may be null) is moved to the place of the change, as the
    // view expects.
    void undo(QTextCursor *cursor = nullptr);
    void redo(QTextCursor *cursor = nullptr);

    // Anchor changes outside a document edit (numbers given at a refresh)
    // are recorded at the end of a batch; batches nest.
    class Batch {
    public:
        explicit Batch(TextAnchors &anchors) : m_anchors(anchors) { ++m_anchors.m_batch; }
        ~Batch() { if (--m_anchors.m_batch == 0) m_anchors.record(true); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    private:
        TextAnchors &m_anchors;
    };

    // Anchors placed in bulk (numbers at a refresh, tags at opening): one
    // record for them all, and inside an `Exact` scope one quiet edit block,
    // since each block's closing visits every cursor of the document. The
    // document must not be edited inside.
    class Placing {
    public:
        explicit Placing(TextAnchors &anchors) : m_batch(anchors), m_anchors(anchors) { m_anchors.beginPlacing(); }
        ~Placing() { m_anchors.endPlacing(); }
        Placing(const Placing &) = delete;
        Placing &operator=(const Placing &) = delete;
    private:
        Batch m_batch;
        TextAnchors &m_anchors;
    };

    // Edits made of several separate changes (`EditorDocument::edit`, typing
    // with several cursors, a drag) must run inside one: Qt's cursors follow
    // each change for its duration. Costs a visit of every anchor.
    class Exact {
    public:
        explicit Exact(TextAnchors &anchors) : m_batch(anchors), m_anchors(anchors) { m_anchors.beginExact(); }
        ~Exact() { m_anchors.endExact(); }
        Exact(const Exact &) = delete;
        Exact &operator=(const Exact &) = delete;
    private:
        Batch m_batch;
        TextAnchors &m_anchors;
    };

    // The document's revision after anchors were last placed: placing them
    // moves the revision without changing the text.
    int quietRevision() const { return m_quietRevision; }

    // Recorded positions kept for undo (for tests and benchmarks).
    int recordedStates() const { return int(m_history.size()); }
    // Full copies of the positions among them (for tests and benchmarks).
    int recordedCopies() const;

private:
    struct Anchor {
        int sort = 0;
        int value = 0;
        bool attached = false;
        int from = 0;   // start: moves on an insert at its place
        int to = 0;     // end: stays on an insert at its place
        // Only inside an `Exact` scope: its anchor() is the start, its
        // position() the end.
        QTextCursor span;
        int start() const { return from; }
        int end() const { return std::max(from, to); }
    };
    struct Place {
        int id;
        int start;
        int end;
    };
    // A change of the text: `removed` characters at `at` replaced by `added`.
    struct Change {
        int at;
        int removed;
        int added;
    };
    using Copy = std::shared_ptr<const std::vector<Place>>;
    using Log = std::shared_ptr<std::vector<Change>>;
    // The anchors at one undo position: `copy` with the first `changes` of
    // `log` applied.
    struct Record {
        Copy copy;
        Log log;
        int changes = 0;
    };

    void onContentsChange(int at, int removed, int added);
    // `mayCopy`: at the end of a batch (a refresh, a command), which visits
    // every anchor anyway; a long log is then folded into a fresh copy, so
    // that undo never replays more than the typing since the last refresh.
    void record(bool mayCopy = false);
    void restore(const std::vector<Change> &replayed);
    std::vector<std::pair<int, Anchor>>::iterator findAnchor(int id);
    std::vector<std::pair<int, Anchor>>::const_iterator findAnchor(int id) const;
    void attach(Anchor &a, int start, int end);
    void beginPlacing();
    void endPlacing();
    void beginExact();
    void endExact();
    void detach(Anchor &a);
    void forgetUnreachable();
    void invalidateIndex() { m_indexValid = false; }
    void buildIndex() const;
    // Applies the logged changes not yet applied to the positions.
    void catchUp() const;
    void materialize(const Record &r);
    static void apply(Anchor &a, const Change &c);
    AnchorSpan span(int id, const Anchor &a) const;

    QTextDocument &m_doc;
    // By id. Mutable: the positions catch up with the log when read.
    mutable std::vector<std::pair<int, Anchor>> m_anchors;
    std::map<int, Record> m_history;   // by undo position of the document
    // The live state: `m_copy` with the first `m_changes` of `m_log`, of
    // which the first `m_applied` are in the positions. `m_placed` says
    // that anchors were placed, detached or moved since `m_copy`.
    Copy m_copy;
    Log m_log;
    int m_changes = 0;
    mutable int m_applied = 0;
    bool m_placed = true;
    int m_lastRevision = -1;
    int m_exact = 0;
    bool m_exactChanged = false;
    int m_nextId = 1;
    int m_batch = 0;
    int m_quietRevision = -1;
    int m_placing = 0;
    bool m_quietOpened = false;
    QTextCursor m_quiet; // holds the quiet edit block open while placing
    bool m_replaying = false;
    std::vector<Change> m_replayed;

    mutable bool m_indexValid = false;
    mutable std::vector<AnchorSpan> m_index;   // attached, by (sort, line, id)
};

} // namespace ombrel::editor
