/*
 * Serves the script model's anchors and line numbers from the editor document. Anchors go to the
 * document's anchor list, numbers to the line data, both keyed by sort. Line lookups share one
 * cursor that advances during a walk.
 */
#include "editor/workspace/DocAnchorStore.h"

#include "editor/text/EditorDocument.h"
#include "editor/text/LineData.h"

namespace ombrel::editor {

QTextBlock DocAnchorStore::blockOf(int line) const
{
    // Blocks lie a few lines apart; a long gap is a search again.
    constexpr int walked = 64;
    if (m_walking && m_at.isValid() && line >= m_atLine && line - m_atLine <= walked) {
        for (; m_atLine < line && m_at.isValid(); ++m_atLine)
            m_at = m_at.next();
        return m_at;
    }
    const QTextBlock b = m_doc.block(line);
    if (m_walking) {
        m_at = b;
        m_atLine = line;
    }
    return b;
}

QList<script::Anchor> DocAnchorStore::anchorsOn(script::NumSort sort, int first, int last) const
{
    QList<script::Anchor> out;
    for (const AnchorSpan &s : m_doc.anchors().on(int(sort), first, last)) {
        script::Anchor a;
        a.id = s.id;
        a.line = s.line;
        a.position = s.column;
        a.value = s.value;
        // A block's length counts its separator, so 1 means an empty line, where an empty anchor
        // is not stale.
        a.stale = s.empty() && blockOf(s.line).length() > 1;
        out.append(a);
    }
    return out;
}

void DocAnchorStore::setAnchorValue(script::NumSort, int id, int value)
{
    m_doc.anchors().setValue(id, value);
}

void DocAnchorStore::addAnchor(script::NumSort sort, int line, int value)
{
    const QTextBlock b = blockOf(line);
    // The end leaves out the separator: a block at 40 with length 6 spans 40 to 45.
    m_doc.anchors().add(int(sort), b.position(), b.position() + b.length() - 1, value);
}

std::optional<int> DocAnchorStore::lineNumber(script::NumSort sort, int line) const
{
    const LineData *data = LineData::peek(blockOf(line));
    // A line without data reads as unnumbered.
    return data ? data->stored[std::size_t(sort)] : std::nullopt;
}

void DocAnchorStore::setLineNumber(script::NumSort sort, int line, int value)
{
    LineData::of(blockOf(line)).stored[std::size_t(sort)] = value;
}

void DocAnchorStore::clear(script::NumSort sort)
{
    m_doc.anchors().clear(int(sort));
    // Clearing the anchors leaves the lines' numbers, so these are reset block by block, for this
    // sort alone.
    for (QTextBlock b = m_doc.doc().begin(); b.isValid(); b = b.next())
        if (auto *data = static_cast<LineData *>(b.userData()))
            data->stored[std::size_t(sort)].reset();
}

} // namespace ombrel::editor
