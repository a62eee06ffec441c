/*
 * Keeps child widgets of the viewport attached to lines of text. An entry pairs a guarded widget
 * pointer with a cursor on its line, so the document itself moves the entry through edits, and
 * place() turns the cursor back into a rectangle when the view updates or its viewport resizes.
 * Entries stay until remove() or clear(), and showing another document clears them all.
 */
#include "editor/text/LineWidgets.h"

#include "editor/text/EditorView.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QWidget>

namespace ombrel::editor {

LineWidgets::LineWidgets(EditorView &view) : QObject(&view), m_view(view)
{
    connect(&view, &QPlainTextEdit::updateRequest, this, [this] { place(); });
    // Another document shown: its lines are not these.
    connect(&view, &EditorView::documentShown, this, &LineWidgets::clear);
    view.viewport()->installEventFilter(this);
}

bool LineWidgets::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_view.viewport())
        place();
    return QObject::eventFilter(watched, event);
}

LineWidgets::~LineWidgets()
{
    clear();
}

int LineWidgets::add(int line, QWidget *widget, bool above)
{
    EditorDocument *doc = m_view.editorDocument();
    if (!widget)
        return 0;
    if (!doc || line < 0 || line >= doc->lineCount()) {
        // Ownership passed with the call, so a refused widget is deleted too; the 0 returned is
        // never a real id, since those start at 1.
        widget->deleteLater();
        return 0;
    }
    const int id = m_nextId++;
    widget->setParent(m_view.viewport());
    Entry &e = m_entries[id];
    e.widget = widget;
    e.line = QTextCursor(doc->block(line));
    e.above = above;
    widget->show();
    place();
    return id;
}

void LineWidgets::remove(int id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // The pointer is null when the widget was destroyed elsewhere; its entry still lingers until
    // removed here.
    if (it->second.widget)
        it->second.widget->deleteLater();
    m_entries.erase(it);
}

void LineWidgets::clear()
{
    for (auto &[id, e] : m_entries)
        if (e.widget)
            e.widget->deleteLater();
    m_entries.clear();
}

QWidget *LineWidgets::widget(int id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.widget.data();
}

int LineWidgets::lineOf(int id) const
{
    auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.line.isNull())
        return -1;
    return it->second.line.blockNumber();
}

void LineWidgets::place()
{
    const int width = m_view.viewport()->width();
    for (auto &[id, e] : m_entries) {
        if (!e.widget)
            continue;
        const QTextBlock block = e.line.block();
        // Hidden blocks have no place on screen, so their widget hides until they show again.
        if (!block.isValid() || !block.isVisible()) {
            e.widget->hide();
            continue;
        }
        const QRectF rect = m_view.lineRect(block);
        // Widgets whose height does not depend on width answer -1 here and get their size hint
        // instead.
        const int height = e.widget->heightForWidth(width) > 0 ? e.widget->heightForWidth(width)
                                                                : e.widget->sizeHint().height();
        // For a line from 40 to 56 and a widget 30 high, y is 10 above the line or 56 below it.
        const int y = e.above ? int(rect.top()) - height : int(rect.bottom());
        e.widget->setGeometry(0, y, width, height);
        e.widget->setVisible(y < m_view.viewport()->height() && y + height > 0);
    }
}

} // namespace ombrel::editor
