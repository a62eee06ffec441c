/*
 * Shows one EditorDocument at a time in a plain text widget, or a read-only blank text of its own
 * when there is none. Undo and redo go through the EditorDocument, and pasted or dropped text is
 * inserted under its origin, so that anchors and listeners can follow the change. The block
 * highlight, the marks and the extra cursors are kept apart and come together in
 * updateExtraSelections, which has to run after a change to one of them. paintEvent adds what
 * selections cannot show: the line painter's work, the extra carets and the accent bar.
 */
#include "editor/text/EditorView.h"

#include "editor/text/LineWidgets.h"

#include <QAction>
#include <algorithm>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace ombrel::editor {

EditorView::EditorView(QWidget *parent)
    : QPlainTextEdit(parent), m_blank(new QTextDocument(this)), m_margins(new MarginArea(*this))
{
    m_lineWidgets = new LineWidgets(*this);
    // QPlainTextEdit refuses a document with any other kind of layout, so this has to come before
    // setDocument.
    m_blank->setDocumentLayout(new QPlainTextDocumentLayout(m_blank));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setDocument(m_blank);
    setReadOnly(true);
    // A non-zero dy means the text was scrolled, and the margins move by the same amount;
    // otherwise only the strip beside the repainted text is drawn again.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            m_margins->scroll(0, dy);
        else
            m_margins->update(0, rect.y(), m_margins->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::blockCountChanged, m_margins, [this] { m_margins->update(); });
    // A current block taller than the screen is marked where it shows.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A block of up to 300 lines has the same window at every scroll position, so once it is
        // marked, scrolling does not rebuild the selections.
        if (m_hlFirst >= 0 && highlightWindow() != m_hlShown)
            updateExtraSelections();
    });
}

EditorView::~EditorView()
{
    // The documents belong to their tabs; never let Qt delete one with us.
    setDocument(m_blank);
}

void EditorView::setEditorDocument(EditorDocument *doc)
{
    // Without this, deleting a document shown earlier would blank the view while it shows another.
    if (m_doc)
        disconnect(m_doc, &QObject::destroyed, this, nullptr);
    m_doc = doc;
    m_typing.reset();
    // QObject sends destroyed before it deletes its children, so the view moves to the blank text
    // while the old QTextDocument, a child of `doc`, still exists.
    if (doc)
        connect(doc, &QObject::destroyed, this, [this] { setEditorDocument(nullptr); });
    const QFont f = font();
    setDocument(doc ? &doc->doc() : m_blank);
    // The default font and the tab width are kept in the text document, not in the view, so they
    // are set again for each document shown.
    document()->setDefaultFont(f);
    setTabStopDistance(4 * QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')));
    setReadOnly(!doc || m_inert);
    fitWrapping();
    // Line numbers, marks and extra cursors all refer to the document shown before, so they go
    // before the selections are built again.
    m_hlFirst = m_hlLast = m_hlCursor = -1;
    m_marks.clear();
    m_extra.clear();
    updateExtraSelections();
    m_margins->update();
    Q_EMIT documentShown();
}

void EditorView::setMarginWidths(const std::array<int, marginCount> &widths)
{
    m_margins->setWidths(widths);
    setViewportMargins(m_margins->totalWidth(), 0, 0, 0);
    placeMargins();
}

void EditorView::setEditorFont(const QFont &font)
{
    m_editorFont = font;
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    m_margins->update();
}

void EditorView::setColors(const EditorColors &colors)
{
    m_colors = colors;
    updateExtraSelections();
}

void EditorView::setInert(bool inert)
{
    m_inert = inert;
    setReadOnly(inert || !m_doc);
    setTextInteractionFlags(inert ? Qt::NoTextInteraction : Qt::TextEditorInteraction);
    setCursorWidth(inert ? 0 : 1);
}

void EditorView::bindKey(QKeyCombination key, KeyHandler handler)
{
    m_keys.insert(key.toCombined(), std::move(handler));
}

// A negative `first` means no block. The three values are line numbers and do not move with the
// text: after an edit that shifts lines they must be set again. `cursorLine` only picks the line
// that gets the other tint.
void EditorView::setBlockHighlight(int first, int last, int cursorLine)
{
    if (first == m_hlFirst && last == m_hlLast && cursorLine == m_hlCursor)
        return;
    m_hlFirst = first;
    m_hlLast = last;
    m_hlCursor = cursorLine;
    updateExtraSelections();
    // The accent bar is painted over the text, not part of it: where the old
    // block stood may now hold other lines (after undo), which Qt repaints
    // only where the text changed.
    viewport()->update(QRect(0, 0, 4, viewport()->height()));
}

void EditorView::setMarks(const QList<QTextEdit::ExtraSelection> &marks)
{
    m_marks = marks;
    updateExtraSelections();
}

// In viewport coordinates and with all wrapped rows; the top is negative for a line that starts
// above the view.
QRectF EditorView::lineRect(const QTextBlock &block) const
{
    return blockBoundingGeometry(block).translated(contentOffset());
}

// The m_undoFirst hook may take the step itself: when it returns true, the document's history is
// not touched.
void EditorView::undoEdit()
{
    if (m_undoFirst && m_undoFirst())
        return;
    undoDocument();
}

void EditorView::undoDocument()
{
    if (!m_doc || isReadOnly())
        return;
    // textCursor() returns a copy. The document moves it to the text that came back, and the view
    // follows only through setTextCursor.
    QTextCursor cursor = textCursor();
    m_doc->undo(&cursor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void EditorView::redoEdit()
{
    if (!m_doc || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    m_doc->redo(&cursor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void EditorView::fitWrapping()
{
    bool tooLong = false;
    // A block's length includes its closing separator, hence the + 1: a line of exactly longLine
    // characters is not too long.
    for (QTextBlock b = document()->begin(); b.isValid() && !tooLong; b = b.next())
        tooLong = b.length() > longLine + 1;
    // The wrap mode holds for the whole view, so a single long line changes how all lines wrap.
    // Pasting only ever switches to WrapAnywhere; the way back to word boundaries is here.
    const QTextOption::WrapMode wanted = tooLong ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != wanted)
        setWordWrapMode(wanted);
}

// Sorted by place in the text, so the main selection can no longer be told from the others.
// setSelections takes the last one as the main one: handing this list straight back makes the
// lowest selection in the text the main one.
QList<QTextCursor> EditorView::selections() const
{
    QList<QTextCursor> all = m_extra;
    all.append(textCursor());
    std::sort(all.begin(), all.end(), [](const QTextCursor &a, const QTextCursor &b) {
        return a.selectionStart() < b.selectionStart();
    });
    return all;
}

void EditorView::setSelections(const QList<QTextCursor> &selections)
{
    m_extra.clear();
    if (selections.isEmpty())
        return updateExtraSelections();
    // Places that ran together become one.
    for (const QTextCursor &c : selections.first(selections.size() - 1)) {
        // Carets at 5, 9 and 9 leave the last 9 as the main cursor and 5 as the only extra one.
        // Anchor and position must both match, so the same stretch selected in opposite directions
        // counts as two.
        const bool same = c.position() == selections.last().position() && c.anchor() == selections.last().anchor();
        const bool repeated = std::any_of(m_extra.begin(), m_extra.end(), [&](const QTextCursor &e) {
            return e.position() == c.position() && e.anchor() == c.anchor();
        });
        if (!same && !repeated)
            m_extra.append(c);
    }
    setTextCursor(selections.last());
    updateExtraSelections();
}

void EditorView::clearExtraSelections()
{
    if (m_extra.isEmpty())
        return;
    m_extra.clear();
    updateExtraSelections();
}

void EditorView::insertFromMimeData(const QMimeData *source)
{
    if (!m_doc || isReadOnly() || !source || !source->hasText())
        return;
    const Origin origin = m_dropping ? Origin::Drop : Origin::Paste;
    QString text = source->text();
    // A negative limit means none. Text over the limit is refused whole, never shortened, and is
    // counted before its line ends are converted.
    if (m_pasteLimit >= 0 && text.size() > m_pasteLimit) {
        if (m_pasteRefused)
            m_pasteRefused(text.size());
        return;
    }
    // Qt would turn a carriage return into a line of its own.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Has to follow the replacement of "\r\n", or each such pair would become two line breaks.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (m_beforeChange)
        m_beforeChange(origin, lines);
    // Tests the lines as the hook leaves them, since those are what gets inserted.
    if (std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.size() > longLine; }))
        setWordWrapMode(QTextOption::WrapAnywhere); // before the text is laid out
    // Must outlive the edit block: the document reads its origin when the change is reported,
    // which happens at the latest when the block ends.
    EditorDocument::OriginScope scope(*m_doc, origin);
    QTextCursor cursor = textCursor();
    // Taken before the insertion replaces the selection. Afterwards `from` and the cursor enclose
    // the new text, which is the range the loop below goes through.
    const int from = cursor.selectionStart();
    cursor.beginEditBlock();
    cursor.insertText(lines.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    // Long lines keep their shaped letters (see typeAsStep), before the
    // first paint lays them out.
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= cursor.position(); b = b.next())
        if (b.length() > costlyLine && b.layout())
            b.layout()->setCacheEnabled(true);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void EditorView::dropEvent(QDropEvent *event)
{
    // The base class passes dropped text to insertFromMimeData, which tells a drop from a paste by
    // this flag alone.
    m_dropping = true;
    {
        // A move takes the text out at one place and puts it in at another.
        std::optional<TextAnchors::Exact> exact;
        if (m_doc)
            exact.emplace(m_doc->anchors());
        QPlainTextEdit::dropEvent(event);
    }
    m_dropping = false;
}

void EditorView::mousePressEvent(QMouseEvent *event)
{
    if (m_doc && event->button() == Qt::LeftButton) {
        // Ctrl alone, compared exactly: with Shift held as well, the click clears the extra
        // selections and goes to the base class. Other buttons leave the extra selections as they
        // are.
        if (event->modifiers() == Qt::ControlModifier) {
            // The main selection stays as an extra one; the click makes the new main one.
            m_extra.append(textCursor());
            QTextCursor at = cursorForPosition(event->position().toPoint());
            setTextCursor(at);
            updateExtraSelections();
            Q_EMIT mousePressed();
            return;
        }
        clearExtraSelections();
    }
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT mousePressed();
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeMargins();
    if (m_hlFirst >= 0 && highlightWindow() != m_hlShown)
        updateExtraSelections();
}

void EditorView::placeMargins()
{
    const QRect r = contentsRect();
    m_margins->setGeometry(QRect(r.left(), r.top(), m_margins->totalWidth(), r.height()));
}

void EditorView::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_linePainter && m_doc) {
        QPainter p(viewport());
        const int bottom = event->rect().bottom();
        // Starts at the first visible line and stops at the first one below the dirty area, so the
        // cost depends on the screen and not on the length of the text.
        for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
            const QRectF r = lineRect(b);
            if (r.top() > bottom)
                break;
            if (b.isVisible() && r.bottom() >= event->rect().top())
                m_linePainter(p, b, r.topLeft());
        }
    }
    if (!m_extra.isEmpty()) {
        // The extra carets, as thin as the main one.
        QPainter p(viewport());
        for (const QTextCursor &c : m_extra) {
            const QRect r = cursorRect(c);
            // At least one pixel, because the caret width is 0 while the view is inert.
            p.fillRect(QRect(r.left(), r.top(), std::max(1, cursorWidth()), r.height()), palette().color(QPalette::Text));
        }
    }
    if (m_hlFirst < 0 || !m_doc || !m_colors.accent.isValid())
        return;
    // The accent bar at the left of the current block.
    // Lines far from the screen are not measured: the bar runs past the edge.
    const auto [shownFirst, shownLast] = highlightWindow();
    if (shownFirst > shownLast)
        return;
    const QTextBlock first = document()->findBlockByNumber(shownFirst);
    const QTextBlock last = document()->findBlockByNumber(shownLast);
    if (!first.isValid() || !last.isValid())
        return;
    // An end of the block that the window leaves out is taken to lie just outside the viewport, so
    // that the bar's rounded end does not show there.
    const qreal top = shownFirst > m_hlFirst ? -1.0 : lineRect(first).top();
    const qreal bottom = shownLast < m_hlLast ? viewport()->height() + 1.0 : lineRect(last).bottom();
    if (bottom < 0 || top > viewport()->height())
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colors.accent);
    p.drawRoundedRect(QRectF(0, top, 3, bottom - top), 1.5, 1.5);
}

void EditorView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    // From the keyboard the menu is about the cursor, from the mouse about the place clicked.
    const int position = event->reason() == QContextMenuEvent::Mouse ? cursorForPosition(event->pos()).position()
                                                                     : textCursor().position();
    if (m_menuExtras && m_doc)
        m_menuExtras(*menu, position);
    // Undo and redo must pass through the document to bring anchors along.
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-undo")) {
            // Removes Qt's own connection first; otherwise one click would also undo directly in
            // the text document, past the anchors.
            action->disconnect();
            connect(action, &QAction::triggered, this, &EditorView::undoEdit);
        } else if (action->objectName() == QLatin1String("edit-redo")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, &EditorView::redoEdit);
        }
    }
    for (const ContextItems &items : m_contextItems)
        items(*menu, position);
    menu->exec(event->globalPos());
    delete menu;
}

HoverTip EditorView::tipAt(QPoint viewportPos) const
{
    if (!m_tipAt || !m_doc)
        return {};
    // The nearest boundary: the pointer is on the character before it or after it.
    QTextCursor at = cursorForPosition(viewportPos);
    const QRectF line = lineRect(at.block());
    if (viewportPos.y() < line.top() || viewportPos.y() >= line.bottom())
        return {}; // below the text: the nearest line is not under the pointer
    // The cursor lands on the boundary nearest the pointer. Over the right half of character 4
    // that is boundary 5, to the right of the pointer, so it steps back to 4; over the left half
    // it is already 4.
    if (viewportPos.x() < cursorRect(at).x()) {
        if (at.atBlockStart())
            return {};
        at.movePosition(QTextCursor::PreviousCharacter);
    } else if (at.atBlockEnd()) {
        return {}; // past the end of the line
    }
    const auto [text, error] = m_tipAt(at.position());
    return {text, error, cursorRect(at)};
}

std::pair<int, int> EditorView::highlightWindow() const
{
    // A block of ordinary size is marked whole, whatever the view shows.
    constexpr int wholeUpTo = 300;
    if (m_hlLast - m_hlFirst < wholeUpTo)
        return {m_hlFirst, m_hlLast};
    // Each line is at least one line tall: a screenful of lines covers a screen.
    const int page = std::max(wholeUpTo / 3, viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1);
    const int top = firstVisibleBlock().blockNumber();
    return {std::max(m_hlFirst, top - page), std::min(m_hlLast, top + 2 * page)};
}

void EditorView::updateExtraSelections()
{
    QList<QTextEdit::ExtraSelection> all;
    if (m_hlFirst >= 0 && m_doc && m_colors.blockCurrent.isValid()) {
        // Remembered so that scrolling and resizing can tell whether the marked window is out of
        // date.
        m_hlShown = highlightWindow();
        QTextBlock block = document()->findBlockByNumber(m_hlShown.first);
        for (int line = m_hlShown.first; line <= m_hlShown.second && block.isValid(); ++line, block = block.next()) {
            QTextEdit::ExtraSelection s;
            s.cursor = QTextCursor(block);
            s.format.setBackground(line == m_hlCursor ? m_colors.blockCursor : m_colors.blockCurrent);
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            all.append(s);
        }
    }
    all += m_marks;
    for (const QTextCursor &c : m_extra) {
        // A caret without a selection has nothing to tint; paintEvent draws it.
        if (!c.hasSelection())
            continue;
        QTextEdit::ExtraSelection s;
        s.cursor = c;
        s.format.setBackground(palette().color(QPalette::Highlight));
        all.append(s);
    }
    // Replaces the whole list, so anything that is to stay marked must come from the block,
    // m_marks or m_extra.
    setExtraSelections(all);
}

} // namespace ombrel::editor
