#include "editor/text/TextAnchors.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <set>

namespace ombrel::editor {

TextAnchors::TextAnchors(QTextDocument &doc, QObject *parent)
    : QObject(parent), m_doc(doc), m_copy(std::make_shared<const std::vector<Place>>()),
      m_log(std::make_shared<std::vector<Change>>()), m_lastRevision(doc.revision())
{
    connect(&m_doc, &QTextDocument::contentsChange, this, &TextAnchors::onContentsChange);
    record();
}

TextAnchors::~TextAnchors() = default;

int TextAnchors::add(int sort, int from, int to, int value)
{
    const int id = m_nextId++;
    m_anchors.emplace_back(id, Anchor{}); // ids grow: the list stays in id order
    Anchor &a = m_anchors.back().second;
    a.sort = sort;
    a.value = value;
    attach(a, from, std::max(from, to));
    m_placed = true;
    invalidateIndex();
    record();
    return id;
}

void TextAnchors::setValue(int id, int value)
{
    auto it = findAnchor(id);
    if (it == m_anchors.end() || it->second.value == value)
        return;
    it->second.value = value;
    // The index holds copies of the values, so it goes stale even though no position moved.
    invalidateIndex();
}

std::optional<AnchorSpan> TextAnchors::find(int id) const
{
    auto it = findAnchor(id);
    if (it == m_anchors.end() || !it->second.attached)
        return std::nullopt;
    catchUp();
    return span(id, it->second);
}

void TextAnchors::remove(int id)
{
    auto it = findAnchor(id);
    if (it == m_anchors.end())
        return;
    m_anchors.erase(it);
    // Copies shared by several records stay shared.
    std::map<const std::vector<Place> *, Copy> filtered;
    auto filter = [&](Copy &copy) {
        auto &done = filtered[copy.get()];
        if (!done) {
            auto fresh = std::make_shared<std::vector<Place>>(*copy);
            std::erase_if(*fresh, [id](const Place &p) { return p.id == id; });
            done = std::move(fresh);
        }
        copy = done;
    };
    for (auto &[index, r] : m_history)
        filter(r.copy);
    filter(m_copy);
    invalidateIndex();
}

void TextAnchors::clear(int sort)
{
    std::set<int> gone;
    std::erase_if(m_anchors, [&](const auto &entry) {
        if (entry.second.sort != sort)
            return false;
        gone.insert(entry.first);
        return true;
    });
    if (gone.empty())
        return;
    std::map<const std::vector<Place> *, Copy> filtered;
    auto filter = [&](Copy &copy) {
        auto &done = filtered[copy.get()];
        if (!done) {
            auto fresh = std::make_shared<std::vector<Place>>(*copy);
            std::erase_if(*fresh, [&gone](const Place &p) { return gone.count(p.id) > 0; });
            done = std::move(fresh);
        }
        copy = done;
    };
    for (auto &[index, r] : m_history)
        filter(r.copy);
    filter(m_copy);
    invalidateIndex();
}

void TextAnchors::detachAll(int sort)
{
    for (auto &[id, a] : m_anchors)
        if (a.sort == sort && a.attached) {
            detach(a);
            m_placed = true;
        }
    invalidateIndex();
}

QList<AnchorSpan> TextAnchors::on(int sort, int first, int last) const
{
    buildIndex();
    auto lo = std::lower_bound(m_index.begin(), m_index.end(), std::pair{sort, first},
                               [](const AnchorSpan &s, std::pair<int, int> key) {
                                   return std::pair{s.sort, s.line} < key;
                               });
    QList<AnchorSpan> out;
    for (auto it = lo; it != m_index.end() && it->sort == sort && it->line <= last; ++it)
        out.append(*it);
    return out;
}

QList<AnchorSpan> TextAnchors::all(int sort) const
{
    return on(sort, 0, std::numeric_limits<int>::max());
}

// Detached anchors are not in the index and so are not counted.
int TextAnchors::count() const
{
    buildIndex();
    return int(m_index.size());
}

int TextAnchors::recordedCopies() const
{
    std::set<const std::vector<Place> *> copies;
    for (const auto &[index, r] : m_history)
        copies.insert(r.copy.get());
    return int(copies.size());
}

void TextAnchors::undo(QTextCursor *cursor)
{
    m_replaying = true;
    m_replayed.clear();
    cursor ? m_doc.undo(cursor) : m_doc.undo();
    m_replaying = false;
    m_lastRevision = m_doc.revision();
    restore(m_replayed);
}

void TextAnchors::redo(QTextCursor *cursor)
{
    m_replaying = true;
    m_replayed.clear();
    cursor ? m_doc.redo(cursor) : m_doc.redo();
    m_replaying = false;
    m_lastRevision = m_doc.revision();
    restore(m_replayed);
}

void TextAnchors::onContentsChange(int at, int removed, int added)
{
    if (m_replaying) {
        m_replayed.push_back({at, removed, added});
        invalidateIndex();
        return;
    }
    // Re-styling reports its span as changed without moving the revision:
    // the text, and with it the anchors, stay.
    const int revision = m_doc.revision();
    if (revision == m_lastRevision)
        return;
    m_lastRevision = revision;
    invalidateIndex();
    if (m_exact > 0) {
        m_exactChanged = true; // Qt's cursors followed it
        return;
    }
    // After undo the log may go on past the live state: the redo branch,
    // still held by its records. The new change starts a log of its own.
    if (int(m_log->size()) != m_changes)
        m_log = std::make_shared<std::vector<Change>>(m_log->begin(), m_log->begin() + m_changes);
    m_log->push_back({at, removed, added});
    ++m_changes;
    record();
}

void TextAnchors::record(bool mayCopy)
{
    constexpr int foldAfter = 64;
    if (m_batch > 0 || m_replaying)
        return;
    const int index = m_doc.availableUndoSteps();
    // A new edit after undo drops the redo branch, and with it the anchors
    // only that branch knew. Numbers given at a refresh after undo are no
    // edit: while the document can still redo, the branch stays. (Qt's
    // count of redo steps is one short: a branch of one command reads 0.)
    bool dropped = false;
    while (!m_doc.isRedoAvailable() && !m_history.empty() && m_history.rbegin()->first > index) {
        m_history.erase(std::prev(m_history.end()));
        dropped = true;
    }
    if (m_placed || (mayCopy && m_changes >= foldAfter)) {
        catchUp();
        auto places = std::make_shared<std::vector<Place>>();
        places->reserve(m_anchors.size());
        for (const auto &[id, a] : m_anchors)
            if (a.attached)
                places->push_back({id, a.start(), a.end()});
        m_copy = std::move(places);
        m_log = std::make_shared<std::vector<Change>>();
        m_changes = m_applied = 0;
        m_placed = false;
    }
    m_history[index] = Record{m_copy, m_log, m_changes};
    if (dropped)
        forgetUnreachable();
}

void TextAnchors::restore(const std::vector<Change> &replayed)
{
    const int index = m_doc.availableUndoSteps();
    auto it = m_history.find(index);
    if (it == m_history.end()) {
        // A place in the history never recorded: the anchors follow the
        // change as they would have followed the edit.
        catchUp();
        for (auto &[id, a] : m_anchors)
            if (a.attached)
                for (const Change &c : replayed)
                    apply(a, c);
        m_placed = true;
        record();
        return;
    }
    materialize(it->second);
    invalidateIndex();
}

void TextAnchors::materialize(const Record &r)
{
    // Along one log (undo and redo of typing), only the count moves, as
    // long as no change the live state has applied is to be taken back.
    if (!m_placed && r.copy == m_copy && r.log == m_log && r.changes >= m_applied) {
        m_changes = r.changes;
        return;
    }
    m_copy = r.copy;
    m_log = r.log;
    m_changes = r.changes;
    m_applied = 0;
    m_placed = false;
    std::set<int> present;
    for (const Place &p : *m_copy) {
        auto a = findAnchor(p.id);
        if (a == m_anchors.end())
            continue;
        present.insert(p.id);
        a->second.attached = true;
        a->second.from = p.start;
        a->second.to = p.end;
    }
    for (auto &[id, a] : m_anchors)
        if (a.attached && !present.count(id))
            detach(a);
}

void TextAnchors::catchUp() const
{
    if (m_applied >= m_changes)
        return;
    const Change *first = m_log->data() + m_applied;
    const Change *last = m_log->data() + m_changes;
    for (auto &[id, a] : m_anchors)
        if (a.attached)
            for (const Change *c = first; c != last; ++c)
                apply(a, *c);
    m_applied = m_changes;
}

// The rules of a Qt cursor whose anchor is the start and whose position,
// kept on insert, is the end, for a removal followed by an insert at `at`.
void TextAnchors::apply(Anchor &a, const Change &c)
{
    if (a.from >= c.at)
        a.from = (a.from < c.at + c.removed ? c.at : a.from - c.removed) + c.added;
    if (a.to >= c.at) {
        a.to = a.to < c.at + c.removed ? c.at : a.to - c.removed;
        if (a.to > c.at)
            a.to += c.added;
    }
}

std::vector<std::pair<int, TextAnchors::Anchor>>::iterator TextAnchors::findAnchor(int id)
{
    auto it = std::lower_bound(m_anchors.begin(), m_anchors.end(), id,
                               [](const auto &entry, int key) { return entry.first < key; });
    return it != m_anchors.end() && it->first == id ? it : m_anchors.end();
}

std::vector<std::pair<int, TextAnchors::Anchor>>::const_iterator TextAnchors::findAnchor(int id) const
{
    return const_cast<TextAnchors *>(this)->findAnchor(id);
}

void TextAnchors::attach(Anchor &a, int start, int end)
{
    // The positions given are the text's now: the others catch up first.
    catchUp();
    const int last = std::max(0, m_doc.characterCount() - 1);
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last);
    a.attached = true;
    a.from = start;
    a.to = end;
    if (m_exact > 0) {
        a.span = QTextCursor(&m_doc);
        a.span.setKeepPositionOnInsert(true);
        // A cursor's end placed outside an edit block lays its line out to
        // find its x, which an anchor never uses. Inside one that is left
        // undone.
        beginPlacing();
        a.span.setPosition(start);
        a.span.setPosition(end, QTextCursor::KeepAnchor);
        endPlacing();
    }
}

void TextAnchors::beginPlacing()
{
    // Calls nest and only the outermost opens the block, so restore() can attach many anchors at
    // the cost of one closing.
    if (m_placing++ > 0)
        return;
    const int before = m_doc.revision();
    m_quiet = QTextCursor(&m_doc);
    m_quiet.beginEditBlock();
    // Inside an edit the block is the edit's own: its revision is a real one.
    m_quietOpened = m_doc.revision() != before;
}

void TextAnchors::endPlacing()
{
    if (--m_placing > 0)
        return;
    {
        // The block changes no text: the signals of its closing are held back.
        const QSignalBlocker hold(&m_doc);
        m_quiet.endEditBlock();
    }
    // A cursor kept here would be one more for later edits to adjust.
    m_quiet = QTextCursor();
    if (m_quietOpened)
        m_quietRevision = m_doc.revision();
}

void TextAnchors::beginExact()
{
    if (m_exact++ > 0)
        return;
    catchUp();
    m_exactChanged = false;
    beginPlacing(); // one quiet block for all the cursors
    for (auto &[id, a] : m_anchors)
        if (a.attached)
            attach(a, a.from, a.to);
    endPlacing();
}

void TextAnchors::endExact()
{
    if (--m_exact > 0)
        return;
    for (auto &[id, a] : m_anchors) {
        if (a.span.isNull())
            continue;
        if (a.attached) {
            a.from = a.span.anchor();
            a.to = a.span.position();
        }
        a.span = QTextCursor();
    }
    if (m_exactChanged)
        m_placed = true;
    invalidateIndex();
}

void TextAnchors::detach(Anchor &a)
{
    // Detached anchors drop their cursors so edits do not pay for them.
    a.span = QTextCursor();
    a.attached = false;
}

void TextAnchors::forgetUnreachable()
{
    std::set<const std::vector<Place> *> copies;
    std::set<int> reachable;
    for (const auto &[index, r] : m_history)
        if (copies.insert(r.copy.get()).second)
            for (const Place &p : *r.copy)
                reachable.insert(p.id);
    std::erase_if(m_anchors, [&reachable](const auto &entry) {
        return !entry.second.attached && !reachable.count(entry.first);
    });
}

AnchorSpan TextAnchors::span(int id, const Anchor &a) const
{
    AnchorSpan s;
    s.id = id;
    s.sort = a.sort;
    s.value = a.value;
    s.start = a.start();
    s.end = a.end();
    // A block search is fine for a single anchor; buildIndex() avoids it for the whole list.
    const QTextBlock block = m_doc.findBlock(s.start);
    s.line = block.blockNumber();
    s.column = s.start - block.position();
    return s;
}

void TextAnchors::buildIndex() const
{
    catchUp();
    if (m_indexValid)
        return;
    m_index.clear();
    m_index.reserve(m_anchors.size());
    for (const auto &[id, a] : m_anchors) {
        if (!a.attached)
            continue;
        AnchorSpan s;
        s.id = id;
        s.sort = a.sort;
        s.value = a.value;
        s.start = a.start();
        s.end = a.end();
        m_index.push_back(s);
    }
    // Lines in one walk down the document rather than a search per anchor.
    std::sort(m_index.begin(), m_index.end(), [](const AnchorSpan &x, const AnchorSpan &y) { return x.start < y.start; });
    // Positions summed on the way: asking a block for its position is a search.
    QTextBlock block = m_doc.begin();
    int line = 0;
    int blockStart = 0;
    for (AnchorSpan &s : m_index) {
        while (block.isValid() && block.next().isValid() && blockStart + block.length() <= s.start) {
            blockStart += block.length();
            block = block.next();
            ++line;
        }
        s.line = line;
        s.column = s.start - blockStart;
    }
    std::sort(m_index.begin(), m_index.end(), [](const AnchorSpan &x, const AnchorSpan &y) {
        return std::tie(x.sort, x.line, x.id) < std::tie(y.sort, y.line, y.id);
    });
    m_indexValid = true;
}

} // namespace ombrel::editor
