#include "editor/text/EditorView.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>

// Keys and input methods: what a typed key does, and which undo step it joins.
namespace ombrel::editor {

namespace {

bool isUndo(QKeyEvent *e) { return e == QKeySequence::Undo; }
bool isRedo(QKeyEvent *e) { return e == QKeySequence::Redo; }

qint64 steadyNow()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

bool EditorView::event(QEvent *event)
{
    // A bound key must reach keyPressEvent rather than a menu shortcut, so
    // that one press runs one command.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keys.contains(key->keyCombination().toCombined()) || isUndo(key) || isRedo(key)) {
            event->accept();
            return true;
        }
    }
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::FontChange && m_editorFont
        && (font().pixelSize() != m_editorFont->pixelSize() || font().families() != m_editorFont->families()))
        setEditorFont(*m_editorFont);
    return handled;
}

void EditorView::keyPressEvent(QKeyEvent *event)
{
    auto it = m_keys.constFind(event->keyCombination().toCombined());
    if (it != m_keys.constEnd() && (*it)()) {
        event->accept();
        Q_EMIT keyHandled();
        return;
    }
    if (isUndo(event)) {
        undoEdit();
        return;
    }
    if (isRedo(event)) {
        redoEdit();
        return;
    }
    if (!m_doc) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!m_extra.isEmpty()) {
        if (typeAtAll(event))
            return;
        clearExtraSelections();
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
            return;
    }
    typeKey(event);
}

void EditorView::typeKey(QKeyEvent *event)
{
    EditorDocument::OriginScope scope(*m_doc, Origin::Input);
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event->text();
    Typed kind = Typed::Other;
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        kind = Typed::Break;
    else if (mods == Qt::NoModifier && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
        kind = Typed::Erase;
    else if (mods == Qt::NoModifier && !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t'))
        kind = text.at(0).isSpace() ? Typed::Space : Typed::Word;
    if (kind == Typed::Other || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }

    // In a line of thousands of characters, Qt asks where the cursor went
    // while the key's edit block is still open, laying the line out once
    // for that and again when the block closes. Typed here, the line is laid
    // out once, and the cursor asked for after.
    const QTextCursor at = textCursor();
    if (kind != Typed::Break && at.block().length() > costlyLine && !at.hasSelection() && !overwriteMode()) {
        typeAsStep(kind, [&] {
            QTextCursor c = textCursor();
            if (kind != Typed::Erase)
                c.insertText(text);
            else if (event->key() == Qt::Key_Backspace)
                c.deletePreviousChar();
            else
                c.deleteChar();
        });
        const bool moved = textCursor().position() != at.position();
        setTextCursor(textCursor());
        ensureCursorVisible();
        if (moved)
            Q_EMIT cursorPositionChanged();
        event->accept();
        return;
    }
    typeAsStep(kind, [&] { QPlainTextEdit::keyPressEvent(event); });
}

void EditorView::typeAsStep(Typed kind, const std::function<void()> &type)
{
    // Qt merges all typing at one place into one undo step; each key runs
    // in an edit block, joined to the step's block or opening a new one.
    QTextDocument &doc = m_doc->doc();
    const qint64 now = m_clock ? m_clock() : steadyNow();
    const QTextCursor before = textCursor();
    bool join = m_typing && m_typing->undoIndex == doc.availableUndoSteps() && !doc.isRedoAvailable()
                && doc.isModified() && m_typing->cursor == before.position() && !before.hasSelection()
                && now - m_typing->at < typingPauseMs;
    if (join) {
        const Typed last = m_typing->last;
        if (kind == Typed::Break || (kind == Typed::Erase) != (last == Typed::Erase))
            join = false;
        else if (kind == Typed::Word && (last == Typed::Space || last == Typed::Break) && m_typing->hasWord)
            join = false;
    }
    const int undoBefore = doc.availableUndoSteps();
    // Qt shapes a line when it lays it out and, unless told to keep the
    // result, again for the cursor's place and again to paint it: three
    // passes over a line of 100 000 characters at every key.
    if (const QTextBlock line = before.block(); line.length() > costlyLine && line.layout())
        line.layout()->setCacheEnabled(true);
    QTextCursor block = before;
    join ? block.joinPreviousEditBlock() : block.beginEditBlock();
    type();
    block.endEditBlock();
    if (!join && doc.availableUndoSteps() == undoBefore) {
        m_typing.reset();   // nothing changed: no step to go on with
        return;
    }
    TypingStep step = join ? *m_typing : TypingStep{};
    step.undoIndex = doc.availableUndoSteps();
    step.cursor = textCursor().position();
    step.at = now;
    step.last = kind;
    step.hasWord = step.hasWord || kind == Typed::Word;
    m_typing = step;
}

bool EditorView::typeAtAll(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int key = event->key();
    const QString text = event->text();
    const bool typed = mods == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint();
    const bool enter = mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter);
    const bool erase = mods == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
    if (isReadOnly() || (!typed && !enter && !erase))
        return false;
    QList<QTextCursor> all = selections();
    const Typed kind = enter ? Typed::Break : erase ? Typed::Erase : text.at(0).isSpace() ? Typed::Space : Typed::Word;
    EditorDocument::OriginScope scope(*m_doc, Origin::Input);
    // Several cursors change the text at several places in one step.
    std::optional<TextAnchors::Exact> exact;
    if (all.size() > 1)
        exact.emplace(m_doc->anchors());
    typeAsStep(kind, [&] {
        // From the last to the first, so that earlier places stay put.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            QTextCursor &c = *it;
            if (typed || enter)
                c.insertText(enter ? QStringLiteral("\n") : text);
            else if (c.hasSelection())
                c.removeSelectedText();
            else if (key == Qt::Key_Backspace)
                c.deletePreviousChar();
            else
                c.deleteChar();
        }
        setSelections(all);
    });
    ensureCursorVisible();
    return true;
}

void EditorView::inputMethodEvent(QInputMethodEvent *event)
{
    const bool composing = !event->preeditString().isEmpty();
    const QString commit = event->commitString();
    if (m_doc && !isReadOnly() && !composing && !commit.isEmpty() && event->replacementLength() == 0) {
        // A letter composed by the system is typed like any other.
        EditorDocument::OriginScope scope(*m_doc, Origin::Compose);
        typeAsStep(commit.at(0).isSpace() ? Typed::Space : Typed::Word, [&] { QPlainTextEdit::inputMethodEvent(event); });
    } else if (m_doc) {
        EditorDocument::OriginScope scope(*m_doc, Origin::Compose);
        QPlainTextEdit::inputMethodEvent(event);
    } else {
        QPlainTextEdit::inputMethodEvent(event);
    }
    if (composing != m_composing) {
        m_composing = composing;
        Q_EMIT compositionChanged(composing);
    }
}

} // namespace ombrel::editor
