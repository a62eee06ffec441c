#include "editor/text/EditorDocument.h"

#include "editor/text/TextLayout.h"

#include <algorithm>

namespace ombrel::editor {

EditorDocument::EditorDocument(const QString &text, QObject *parent)
    : QObject(parent), m_doc(new QTextDocument(this))
{
    m_doc->setDocumentLayout(new TextLayout(m_doc));
    m_doc->setUndoRedoEnabled(false);
    m_doc->setPlainText(text);
    // A margin change is an undoable edit of the root frame: make it while
    // there is no history yet.
    m_doc->setDocumentMargin(12);
    m_doc->setUndoRedoEnabled(true);
    m_doc->setModified(false);
    m_lastRevision = m_doc->revision();
    m_anchors = new TextAnchors(*m_doc, this);
    connect(m_doc, &QTextDocument::contentsChange, this, &EditorDocument::onContentsChange);
}

EditorDocument::~EditorDocument() = default;

int EditorDocument::position(int line, int column) const
{
    const QTextBlock b = block(std::clamp(line, 0, lineCount() - 1));
    // A block's length counts its separator: "abc" has length 4, so the column stops at 3, after
    // the last letter.
    return b.position() + std::clamp(column, 0, b.length() - 1);
}

void EditorDocument::edit(Origin origin, const std::function<void(QTextCursor &)> &fn)
{
    OriginScope scope(*this, origin);
    // A command may change the text at several places in one step.
    TextAnchors::Exact exact(*m_anchors);
    QTextCursor cursor(m_doc);
    cursor.beginEditBlock();
    fn(cursor);
    cursor.endEditBlock();
}

void EditorDocument::replace(int from, int to, const QString &text, Origin origin)
{
    edit(origin, [&](QTextCursor &c) {
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.insertText(text);
    });
}

void EditorDocument::undo(QTextCursor *cursor)
{
    OriginScope scope(*this, Origin::Undo);
    // Qt puts the cursor back where the cursor that opened the undone edit
    // block stood, which for a command is the start of the document: the
    // place is taken from the text that changed instead.
    int from = -1, end = -1;
    const QMetaObject::Connection watch =
        connect(m_doc, &QTextDocument::contentsChange, this, [&](int at, int, int added) {
            from = from < 0 ? at : std::min(from, at);
            end = std::max(end, at + added);
        });
    m_anchors->undo(cursor);
    disconnect(watch);
    if (cursor && from >= 0) {
        // Lines that came back leave the cursor on the last of them, not at
        // the start of the line after.
        end = std::clamp(end, 0, m_doc->characterCount() - 1);
        while (end > from && m_doc->characterAt(end - 1) == QChar::ParagraphSeparator)
            --end;
        *cursor = QTextCursor(m_doc);
        cursor->setPosition(end);
    }
}

void EditorDocument::redo(QTextCursor *cursor)
{
    OriginScope scope(*this, Origin::Redo);
    m_anchors->redo(cursor);
}

int EditorDocument::changeGeneration()
{
    m_doc->setModified(false);
    m_cleanGeneration = ++m_generation;
    return m_cleanGeneration;
}

bool EditorDocument::isClean(int generation) const
{
    // Only the latest generation can be clean: once 2 is taken, 1 no longer matches. The test for
    // negatives rejects the initial -1.
    return generation >= 0 && generation == m_cleanGeneration && !m_doc->isModified();
}

void EditorDocument::onContentsChange(int from, int removed, int added)
{
    // Re-styling marks the text dirty without changing it; only real edits
    // move the revision (placing anchors moves it too, without an edit).
    const int revision = m_doc->revision();
    if (revision == m_lastRevision || revision == m_anchors->quietRevision())
        return;
    m_lastRevision = revision;
    Q_EMIT changed(Change{from, removed, added, m_origin});
}

} // namespace ombrel::editor
