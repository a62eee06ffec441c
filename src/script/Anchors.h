#pragma once
// Number anchors: stable numbers attached to script lines. The editor keeps
// them on its document (moving with their line, shrinking when their text is
// deleted, restored by undo); files and tools use the in-memory LineAnchors.
#include <QList>
#include <map>
#include <optional>

namespace ombrel::script {

enum class NumSort { Focon, Score };   // FOCON numbers, recorded 5-by-5 numbers

// Tags and typed numbers above this are refused, so that the numbering
// arithmetic never overflows.
constexpr int maxNumber = 999'999'999;

struct Anchor {
    int id = 0;         // the store's handle
    int line = 0;       // line where the anchor starts
    int position = 0;   // where it starts (any order-preserving measure of the line)
    bool stale = false; // empty on a non-empty line: its text was deleted or replaced
    int value = 0;
};

class AnchorStore {
public:
    virtual ~AnchorStore() = default;
    // Anchors of `sort` starting on lines first..last, in line order and,
    // within a line, in the order they were created.
    virtual QList<Anchor> anchorsOn(NumSort sort, int first, int last) const = 0;
    virtual void setAnchorValue(NumSort sort, int id, int value) = 0;
    // A new anchor over the whole of `line`.
    virtual void addAnchor(NumSort sort, int line, int value) = 0;
    // The last number given to the block starting at `line`, kept on the line
    // itself for when no anchor of the sort lies in the block.
    virtual std::optional<int> lineNumber(NumSort sort, int line) const = 0;
    virtual void setLineNumber(NumSort sort, int line, int value) = 0;
    // Forgets every anchor and line number of `sort` (redoing the numbering).
    virtual void clear(NumSort sort) = 0;
};

// The anchor whose number a block spanning lines first..last takes: the
// first one, unless a later one is less stale or, equally stale, starts
// earlier. Nothing when no anchor lies in the block.
std::optional<Anchor> chooseAnchor(const QList<Anchor> &anchors);

// Anchors held in memory by line, for scripts not open in the editor.
class LineAnchors final : public AnchorStore {
public:
    void add(NumSort sort, int line, int value, int position = 0, bool stale = false);

    QList<Anchor> anchorsOn(NumSort sort, int first, int last) const override;
    void setAnchorValue(NumSort sort, int id, int value) override;
    void addAnchor(NumSort sort, int line, int value) override { add(sort, line, value); }
    std::optional<int> lineNumber(NumSort sort, int line) const override;
    void setLineNumber(NumSort sort, int line, int value) override;
    void clear(NumSort sort) override;

private:
    struct Sorted {
        std::multimap<int, Anchor> byLine;   // equal lines keep insertion order
        std::map<int, std::multimap<int, Anchor>::iterator> byId;
        std::map<int, int> lineNumbers;
    };
    Sorted &of(NumSort sort) { return sort == NumSort::Focon ? m_focon : m_score; }
    const Sorted &of(NumSort sort) const { return sort == NumSort::Focon ? m_focon : m_score; }

    Sorted m_focon;
    Sorted m_score;
    int m_nextId = 1;
};

} // namespace ombrel::script
