#pragma once
// Anchors over ranges of a text document that carry a number: they follow
// every edit, are never widened by typing at their ends, shrink to empty when
// their text is deleted, and come back with undo and redo.
//
// Qt's cursors give the first three: a start cursor that moves on an insert
// at its place and an end cursor that stays. Undo is the hard part: Qt keeps
// no marks in its undo stack, so the positions of all anchors are recorded
// for every undo position of the document and put back when undo or redo
// lands there. Values are shared by all those records, so a number changed
// by hand stays changed through undo, as a payload of a mark would.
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
        ~Batch() { if (--m_anchors.m_batch == 0) m_anchors.record(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    private:
        TextAnchors &m_anchors;
    };

    // Anchors placed in bulk (numbers at a refresh, tags at opening): one
    // quiet edit block for them all, since each block's closing visits every
    // cursor of the document. The document must not be edited inside.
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

    // The document's revision after anchors were last placed: placing them
    // moves the revision without changing the text.
    int quietRevision() const { return m_quietRevision; }

    // Recorded positions kept for undo (for tests and benchmarks).
    int recordedStates() const { return int(m_history.size()); }

private:
    struct Anchor {
        int sort = 0;
        int value = 0;
        bool attached = false;
        // One cursor per anchor, since every edit visits every cursor of the
        // document: its anchor() is the start, which moves on an insert at
        // its place; its position() the end, which stays.
        QTextCursor span;
        int start() const { return span.anchor(); }
        int end() const { return std::max(span.anchor(), span.position()); }
    };
    struct Place {
        int id;
        int start;
        int end;
    };
    using Record = std::shared_ptr<const std::vector<Place>>;

    void onContentsChange();
    void record();
    void restore();
    std::vector<std::pair<int, Anchor>>::iterator findAnchor(int id);
    std::vector<std::pair<int, Anchor>>::const_iterator findAnchor(int id) const;
    void attach(Anchor &a, int start, int end);
    void beginPlacing();
    void endPlacing();
    void detach(Anchor &a);
    void forgetUnreachable();
    void invalidateIndex() { m_indexValid = false; }
    void buildIndex() const;
    AnchorSpan span(int id, const Anchor &a) const;

    QTextDocument &m_doc;
    std::vector<std::pair<int, Anchor>> m_anchors; // by id
    std::map<int, Record> m_history;   // by undo position of the document
    int m_nextId = 1;
    int m_batch = 0;
    int m_quietRevision = -1;
    int m_placing = 0;
    bool m_quietOpened = false;
    QTextCursor m_quiet; // holds the quiet edit block open while placing
    bool m_replaying = false;

    mutable bool m_indexValid = false;
    mutable std::vector<AnchorSpan> m_index;   // attached, by (sort, line, id)
};

} // namespace ombrel::editor
