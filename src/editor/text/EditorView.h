#pragma once
// The editor widget: Qt's plain-text editing with what the script editor
// needs around it — documents taking turns, margins, key bindings that fall
// through, a hook that rewrites pasted lines, compositions, the current-block
// background and marks with a style. Undo and redo go through the document so
// that anchors follow them.
#include "editor/text/EditorDocument.h"
#include "editor/text/MarginArea.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QFont>
#include <QPointer>
#include <functional>
#include <vector>
#include <optional>

class QMenu;

namespace ombrel::editor {

class LineWidgets;

struct EditorColors {
    QColor blockCurrent;    // the current block's background
    QColor blockCursor;     // the cursor's line inside it
    QColor accent;          // the bar at the block's left
};

class EditorView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorView(QWidget *parent = nullptr);
    ~EditorView() override;

    // Shows `doc` (not owned); null shows nothing, read-only.
    void setEditorDocument(EditorDocument *doc);
    EditorDocument *editorDocument() const { return m_doc; }

    MarginArea &margins() { return *m_margins; }
    // Widgets under or over a line (the change peek).
    LineWidgets &lineWidgets() { return *m_lineWidgets; }
    void setMarginWidths(const std::array<int, marginCount> &widths);
    void setEditorFont(const QFont &font);
    void setColors(const EditorColors &colors);
    // The welcome placeholder: no cursor, no editing.
    void setInert(bool inert);

    // A handler returns false to let the key do what it does by default.
    using KeyHandler = std::function<bool()>;
    void bindKey(QKeyCombination key, KeyHandler handler);
    bool isBound(QKeyCombination key) const { return m_keys.contains(key.toCombined()); }

    // Called before pasted or dropped text is inserted; may rewrite its lines.
    using BeforeChange = std::function<void(Origin origin, QStringList &lines)>;
    void setBeforeChange(BeforeChange hook) { m_beforeChange = std::move(hook); }

    // Pasted or dropped text longer than `maxChars` is refused (`refused`
    // gets its length): laying out megabytes freezes the editor for many
    // seconds, and no script comes near that size.
    void setPasteLimit(qsizetype maxChars, std::function<void(qsizetype length)> refused)
    {
        m_pasteLimit = maxChars;
        m_pasteRefused = std::move(refused);
    }

    // Hover tip at a document position: text and whether it is an error.
    // Adds items of its own to the context menu opened at a text position.
    using ContextItems = std::function<void(QMenu &menu, int position)>;
    void addContextItems(ContextItems items) { m_contextItems.push_back(std::move(items)); }

    using TipAt = std::function<std::pair<QString, bool>(int position)>;
    void setTipAt(TipAt tipAt) { m_tipAt = std::move(tipAt); }
    // The hover tip at a point of the viewport, about the character there
    // (none past the end of a line, nor below the text).
    HoverTip tipAt(QPoint viewportPos) const;

    bool composing() const { return m_composing; }

    // Typing is undone in the steps a text editor user expects: a pause of
    // this long, a new word after a space, a line break, a cursor move,
    // a switch between typing and erasing, a save or a command each start a
    // new step.
    static constexpr int typingPauseMs = 1000;
    // The clock the pauses are measured with, in milliseconds (tests set their own).
    void setTypingClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Long lines are wrapped at the window's width, at word boundaries,
    // unless the document has a line of more than `longLine` characters:
    // then anywhere. Looking for word boundaries in such a line costs a
    // scan to its end for every row, hundreds of milliseconds a keystroke,
    // while unwrapped it is one row whose every cursor query walks all of it.
    static constexpr int longLine = 5000;
    void fitWrapping();
    // A line from this long on costs a layout worth saving at every key:
    // the view types in it itself (Qt would lay it out twice) and it keeps
    // its shaped letters between keys.
    static constexpr int costlyLine = 1000;

    // Several selections: Ctrl+click (Cmd on macOS) adds one. Typing,
    // Backspace, Delete and Enter act at all of them as one undo step; any
    // other key, a plain click or Escape keeps only the main one.
    // All selections in document order; the main one is textCursor().
    QList<QTextCursor> selections() const;
    // The last becomes the main one.
    void setSelections(const QList<QTextCursor> &selections);
    int extraSelectionCount() const { return int(m_extra.size()); }
    void clearExtraSelections();

    // The current block's lines (first -1: none); `cursorLine` drawn stronger.
    void setBlockHighlight(int first, int last, int cursorLine);
    // Marks with a style (find matches), drawn under the text.
    void setMarks(const QList<QTextEdit::ExtraSelection> &marks);

    // First visible line and the line at a viewport y (for margins and tests).
    QTextBlock firstVisible() const { return firstVisibleBlock(); }
    QRectF lineRect(const QTextBlock &block) const;

    // Drawn over the text of each line on screen, by a layer the view itself
    // knows nothing of (spelling); `origin` is the line's top left in the viewport.
    using LinePainter = std::function<void(QPainter &p, const QTextBlock &block, const QPointF &origin)>;
    void setLinePainter(LinePainter painter) { m_linePainter = std::move(painter); }
    // Adds entries of its own at the top of the text's context menu, for the
    // document position the menu was asked at.
    using MenuExtras = std::function<void(QMenu &menu, int position)>;
    void setContextMenuExtras(MenuExtras extras) { m_menuExtras = std::move(extras); }

    // Asked first by every undo (key or menu); true when it did the undo
    // itself. The document's own undo is `undoDocument`.
    void setUndoFirst(std::function<bool()> hook) { m_undoFirst = std::move(hook); }
    void undoDocument();

public Q_SLOTS:
    void undoEdit();
    void redoEdit();

Q_SIGNALS:
    void gutterClick(int line, int margin);
    // Another document (or none) is shown.
    void documentShown();
    void compositionChanged(bool composing);
    void mousePressed();
    // A bound key ran its command.
    void keyHandled();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateExtraSelections();
    // The current block's lines worth marking: on screen and a screenful
    // either side, so that a block of thousands of lines costs a screenful.
    std::pair<int, int> highlightWindow() const;
    void placeMargins();
    // Typing at every selection; false when the key is not one of those.
    bool typeAtAll(QKeyEvent *event);
    // The editor's own handling of a key, as a step of typing.
    void typeKey(QKeyEvent *event);
    enum class Typed { Word, Space, Break, Erase, Other };
    // Runs `type` (one key's change) in the current step of typing, or in a new one.
    void typeAsStep(Typed kind, const std::function<void()> &type);

    struct TypingStep {
        int undoIndex = -1;     // the document's undo position after the step's last key
        int cursor = -1;        // where that key left the cursor
        qint64 at = 0;
        Typed last = Typed::Other;
        bool hasWord = false;   // a word was typed in this step
    };

    // What setEditorFont() asked for: a style sheet applied around the editor
    // sets every widget's letter, and the editor takes its own back.
    std::optional<QFont> m_editorFont;
    QPointer<EditorDocument> m_doc;
    QTextDocument *m_blank;
    MarginArea *m_margins;
    LineWidgets *m_lineWidgets;
    QHash<int, KeyHandler> m_keys;
    BeforeChange m_beforeChange;
    qsizetype m_pasteLimit = -1;
    std::function<void(qsizetype)> m_pasteRefused;
    std::function<bool()> m_undoFirst;
    std::function<qint64()> m_clock;
    std::optional<TypingStep> m_typing;
    TipAt m_tipAt;
    std::vector<ContextItems> m_contextItems;
    LinePainter m_linePainter;
    MenuExtras m_menuExtras;
    EditorColors m_colors;
    bool m_composing = false;
    bool m_dropping = false;
    bool m_inert = false;
    int m_hlFirst = -1, m_hlLast = -1, m_hlCursor = -1;
    std::pair<int, int> m_hlShown{-1, -1};
    QList<QTextEdit::ExtraSelection> m_marks;
    QList<QTextCursor> m_extra; // selections besides the main one
};

} // namespace ombrel::editor
