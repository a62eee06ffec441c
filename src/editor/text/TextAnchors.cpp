#include "editor/text/TextAnchors.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <set>

namespace ombrel::editor {

TextAnchors::TextAnchors(QTextDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    connect(&m_doc, &QTextDocument::contentsChange, this, [this](int, int, int) { onContentsChange(); });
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
    invalidateIndex();
}

std::optional<AnchorSpan> TextAnchors::find(int id) const
{
    auto it = findAnchor(id);
    if (it == m_anchors.end() || !it->second.attached)
        return std::nullopt;
    return span(id, it->second);
}

void TextAnchors::remove(int id)
{
    auto it = findAnchor(id);
    if (it == m_anchors.end())
        return;
    m_anchors.erase(it);
    for (auto &[index, places] : m_history) {
        auto copy = std::make_shared<std::vector<Place>>(*places);
        std::erase_if(*copy, [id](const Place &p) { return p.id == id; });
        places = std::move(copy);
    }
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
    for (auto &[index, places] : m_history) {
        auto copy = std::make_shared<std::vector<Place>>(*places);
        std::erase_if(*copy, [&gone](const Place &p) { return gone.count(p.id) > 0; });
        places = std::move(copy);
    }
    invalidateIndex();
}

void TextAnchors::detachAll(int sort)
{
    for (auto &[id, a] : m_anchors)
        if (a.sort == sort && a.attached)
            detach(a);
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

int TextAnchors::count() const
{
    buildIndex();
    return int(m_index.size());
}

void TextAnchors::undo(QTextCursor *cursor)
{
    m_replaying = true;
    cursor ? m_doc.undo(cursor) : m_doc.undo();
    m_replaying = false;
    restore();
}

void TextAnchors::redo(QTextCursor *cursor)
{
    m_replaying = true;
    cursor ? m_doc.redo(cursor) : m_doc.redo();
    m_replaying = false;
    restore();
}

void TextAnchors::onContentsChange()
{
    invalidateIndex();
    if (!m_replaying)
        record();
}

void TextAnchors::record()
{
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
    auto places = std::make_shared<std::vector<Place>>();
    places->reserve(m_anchors.size());
    for (const auto &[id, a] : m_anchors)
        if (a.attached)
            places->push_back({id, a.start(), a.end()});
    m_history[index] = std::move(places);
    if (dropped)
        forgetUnreachable();
}

void TextAnchors::restore()
{
    const int index = m_doc.availableUndoSteps();
    auto it = m_history.find(index);
    if (it == m_history.end()) {
        record();
        return;
    }
    const std::vector<Place> &places = *it->second;
    beginPlacing(); // one quiet block for them all
    std::set<int> present;
    for (const Place &p : places) {
        auto a = findAnchor(p.id);
        if (a == m_anchors.end())
            continue;
        present.insert(p.id);
        attach(a->second, p.start, p.end);
    }
    for (auto &[id, a] : m_anchors)
        if (a.attached && !present.count(id))
            detach(a);
    endPlacing();
    invalidateIndex();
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
    const int last = std::max(0, m_doc.characterCount() - 1);
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last);
    if (!a.attached) {
        a.span = QTextCursor(&m_doc);
        a.span.setKeepPositionOnInsert(true);
        a.attached = true;
    }
    // A cursor's end placed outside an edit block lays its line out to find
    // its x, which an anchor never uses: a whole script would be laid out at
    // opening. Inside an edit block that is left undone.
    beginPlacing();
    a.span.setPosition(start);
    a.span.setPosition(end, QTextCursor::KeepAnchor);
    endPlacing();
}

void TextAnchors::beginPlacing()
{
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
    m_quiet = QTextCursor();
    if (m_quietOpened)
        m_quietRevision = m_doc.revision();
}

void TextAnchors::detach(Anchor &a)
{
    // Detached anchors drop their cursors so edits do not pay for them.
    a.span = QTextCursor();
    a.attached = false;
}

void TextAnchors::forgetUnreachable()
{
    std::set<int> reachable;
    for (const auto &[index, places] : m_history)
        for (const Place &p : *places)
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
    const QTextBlock block = m_doc.findBlock(s.start);
    s.line = block.blockNumber();
    s.column = s.start - block.position();
    return s;
}

void TextAnchors::buildIndex() const
{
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
