/*
 * Joins the workspace to the card list in both directions. While the preview shows, refreshes and
 * cursor moves in the workspace update the cards and the current mark; clicks and keys in the list
 * go back as cursor moves or editing commands. The editor's text cursor is the state both sides
 * share: a command places it on a block first, and the card then follows it. Commands look their
 * block up through commandBlock(), which brings a pending parse up to date so that block indices
 * fit the text.
 */
#include "editor/preview/Preview.h"

#include "editor/preview/PanelHead.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>

namespace ombrel::editor {

namespace {

// How many blocks Page Up and Page Down move by: key() hands it to step() as -8 or 8.
constexpr int pageStep = 8;

} // namespace

Preview::Preview(Workspace &workspace, EditingCommands &editing, NumberingCommands &numbering, PreviewPanel &panel,
                 Hooks hooks, QObject *parent)
    : QObject(parent), m_ws(workspace), m_editing(editing), m_numbering(numbering), m_panel(panel),
      m_hooks(std::move(hooks))
{
    PreviewView &view = m_panel.view();
    view.setKeyHandler([this](QKeyEvent *event, bool run) { return key(event, run); });
    connect(&m_ws, &Workspace::refreshed, this, [this] {
        if (m_shown)
            update(false);
    });
    connect(&m_ws, &Workspace::cursorActivity, this, [this] {
        if (m_shown)
            followCursor();
    });
    connect(&view, &PreviewView::cardClicked, this, [this](int block) {
        goTo(block);
        m_panel.view().setFocus(Qt::MouseFocusReason);
    });
    connect(&view, &PreviewView::cardDoubleClicked, this, [this](int block) {
        // The index dates from the last time the cards were updated, so it is checked against the
        // tab's present blocks before use.
        Tab *tab = m_ws.active();
        if (!tab || block >= tab->blocks.size())
            return;
        // goToLine() lands on column 0 of the block's last line; EndOfBlock then takes the cursor
        // to the end of that line, where typing continues the text.
        m_ws.goToLine(tab->blocks[block].end, 0);
        m_ws.view().moveCursor(QTextCursor::EndOfBlock);
        m_ws.focusEditor();
    });
    connect(&view, &PreviewView::numberClicked, this, [this](int block) {
        Tab *tab = m_ws.active();
        if (tab && block < tab->blocks.size() && tab->blocks[block].numbered())
            m_numbering.editNumber(tab->blocks[block].start);
    });
    // revChanged is emitted here and not in setRev(), so it reports the panel's own toggle. The
    // new value is in force before listeners hear of it.
    connect(&m_panel, &PreviewPanel::revToggled, this, [this](bool rev) {
        setRev(rev);
        Q_EMIT revChanged(rev);
    });
    connect(&m_panel, &PreviewPanel::closeRequested, this, &Preview::closeRequested);
}

void Preview::setShown(bool shown)
{
    // Refreshes are ignored while hidden, so the cards may be out of date by the time the preview
    // shows again; showing therefore redraws everything.
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        render();
}

void Preview::setRev(bool rev)
{
    // The panel is told even when the value is the same, which keeps its button in step with
    // m_rev.
    m_panel.setRev(rev);
    if (rev == m_rev)
        return;
    m_rev = rev;
    if (m_shown)
        render();
}

CardView Preview::currentView() const
{
    CardView view;
    view.rev = m_rev;
    // Without an active tab only `rev` is filled in and the other fields keep their defaults.
    if (const Tab *tab = const_cast<Workspace &>(m_ws).active()) {
        view.mode = script::numberingInUse(tab->file);
        view.hasFocon = tab->file.hasFocon;
        view.hasScore = tab->file.hasScore;
    }
    return view;
}

void Preview::render()
{
    update(true);
}

// The order matters: the cards take the new blocks first, the row count is worked out from them,
// the painter learns it, and only then is the layout measured.
void Preview::update(bool all)
{
    PreviewView &view = m_panel.view();
    Tab *tab = m_ws.active();
    // No tab, or the welcome tab, counts as an empty script, so the cards are updated from an
    // empty list instead of keeping the previous script's.
    static const script::Blocks none;
    const script::Blocks &blocks = tab && !tab->welcome ? tab->blocks : none;
    const Cards::Change change = view.cards().update(blocks, currentView());
    const int rows = view.cards().slideRows(m_hooks.linesThatFit ? m_hooks.linesThatFit() : 5);
    // Every slide is as tall as the shortest surtitle: that changing moves every card.
    const bool taller = rows != view.painter().slideRows();
    view.painter().setSlideRows(rows);
    // A forced redraw or a new slide height measures and repaints the whole list. Otherwise the
    // change decides, and an empty one leaves the layout alone.
    if (all || taller)
        view.relayout();
    else if (!change.none())
        view.relayout(change);
    m_panel.setHead(panelHead(blocks));
    // Comes after the layout because centring the card reads the tops just measured.
    followCursor();
}

void Preview::followCursor()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome) {
        m_panel.view().setCurrent(-1, false);
        return;
    }
    // A text block of the document is one line of the script, so blockNumber() is the zero-based
    // line that the blocks' start and end are compared with.
    const int line = m_ws.view().textCursor().blockNumber();
    const int card = m_panel.view().cards().currentCard(tab->blocks, line);
    m_panel.view().setCurrent(card, true);
}

void Preview::focus()
{
    if (!m_shown)
        return;
    followCursor();
    m_panel.view().setFocus(Qt::OtherFocusReason);
}

int Preview::commandBlock()
{
    // Right after typing, the blocks may still describe the old text. The refresh has to come
    // before they are read, or a command would act on the wrong lines.
    if (m_ws.refreshPending())
        m_ws.refresh(true);
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return -1;
    return script::blockAtOrAbove(m_ws.view().textCursor().blockNumber(), tab->blocks);
}

void Preview::goTo(int block)
{
    // Indices from stepBlock() and endBlock() arrive here unchecked; one outside the list moves
    // nothing.
    Tab *tab = m_ws.active();
    if (!tab || block < 0 || block >= tab->blocks.size())
        return;
    m_ws.goToBlock(tab->blocks[block]);
    followCursor();
}

// The commands called after this take no block and work from the cursor, so it is placed first.
// False means there is no block, and callers then skip the command.
bool Preview::atBlockStart()
{
    const int block = commandBlock();
    if (block < 0)
        return false;
    m_ws.goToLine(m_ws.active()->blocks[block].start, 0);
    return true;
}

bool Preview::copySurtitle()
{
    const int block = commandBlock();
    if (block < 0)
        return false;
    // When the block has no text to copy, the clipboard keeps what it held and no status is shown.
    const auto text = surtitleCopyText(m_ws.active()->blocks[block]);
    if (!text)
        return false;
    QGuiApplication::clipboard()->setText(*text);
    if (m_hooks.status)
        m_hooks.status(QStringLiteral("Legenda copiada"));
    return true;
}

// Called for the same key in two ways: with `run` false to ask whether the key belongs here, with
// `run` true to act. Both go through one table, so the answers agree. A key is claimed even if its
// action then finds nothing to do, such as N on a block without a number.
bool Preview::key(QKeyEvent *event, bool run)
{
    // Keypad keys carry an extra modifier; dropping it lets the keypad's arrows, Enter and plus
    // match the entries below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Shift is still allowed here, so entries that must refuse it also test !shift. Enter uses it
    // to step back, and plus accepts it because many layouts need Shift to type it.
    const bool plain = !ctrl && !alt;
    const int k = event->key();
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return false;

    // Each entry: does the key belong here, and what it does.
    std::function<void()> action;
    auto step = [this](int by, bool skipHidden) {
        return [this, by, skipHidden] {
            // The block is looked up when the action runs, not when the key is matched, and before
            // the blocks are read, since the lookup may refresh them.
            const int current = commandBlock();
            goTo(stepBlock(m_ws.active()->blocks, current, by, m_rev, skipHidden));
        };
    };
    auto toEnd = [this](bool last) {
        return [this, last] { goTo(endBlock(m_ws.active()->blocks, last, m_rev)); };
    };
    auto endOfBlock = [this] {
        const int block = commandBlock();
        if (block < 0)
            return false;
        m_ws.goToLine(m_ws.active()->blocks[block].end, 0);
        m_ws.view().moveCursor(QTextCursor::EndOfBlock);
        return true;
    };

    // The first matching entry wins. Ctrl+C is claimed only while the editor has no selection;
    // with one, the key is left to others.
    if (plain && !shift && (k == Qt::Key_Down || k == Qt::Key_Right))
        action = step(1, false);
    else if (plain && !shift && (k == Qt::Key_Up || k == Qt::Key_Left))
        action = step(-1, false);
    else if (plain && !shift && k == Qt::Key_PageDown)
        action = step(pageStep, false);
    else if (plain && !shift && k == Qt::Key_PageUp)
        action = step(-pageStep, false);
    else if (plain && (k == Qt::Key_Return || k == Qt::Key_Enter))
        action = step(shift ? -1 : 1, true);
    else if (plain && !shift && k == Qt::Key_Home)
        action = toEnd(false);
    else if (plain && !shift && k == Qt::Key_End)
        action = toEnd(true);
    else if (ctrl && !alt && !shift && (k == Qt::Key_Up || k == Qt::Key_Down))
        action = toEnd(k == Qt::Key_Down);
    else if (alt && !ctrl && (k == Qt::Key_Up || k == Qt::Key_Down))
        action = [this, k] {
            if (atBlockStart())
                m_editing.move(k == Qt::Key_Up);
            // The move has carried the block elsewhere in the script, so the current card is
            // looked up again.
            followCursor();
        };
    else if (ctrl && !alt && !shift && (k == Qt::Key_Return || k == Qt::Key_Enter))
        action = [this, endOfBlock] {
            // Splitting at the very end of the block leaves its text whole; focus then goes to the
            // editor for typing.
            if (endOfBlock()) {
                m_editing.split();
                m_ws.focusEditor();
            }
        };
    else if (plain && k == Qt::Key_N)
        action = [this] {
            const int block = commandBlock();
            if (block >= 0 && m_ws.active()->blocks[block].numbered())
                m_numbering.editNumber(m_ws.active()->blocks[block].start);
        };
    else if (mods == Qt::NoModifier && k == Qt::Key_F2)
        action = [this, endOfBlock] {
            if (endOfBlock())
                m_ws.focusEditor();
        };
    else if (ctrl && !alt && !shift && k == Qt::Key_R)
        action = [this] {
            if (atBlockStart())
                m_editing.tira();
        };
    else if (plain && k == Qt::Key_Plus)
        action = [this] {
            if (atBlockStart())
                m_editing.tira();
        };
    else if (ctrl && !alt && !shift && (k == Qt::Key_E || k == Qt::Key_U))
        action = [this, k] {
            if (!atBlockStart())
                return;
            if (k == Qt::Key_E)
                m_editing.hide();
            else
                m_editing.join();
        };
    else if (ctrl && !alt && !shift && k == Qt::Key_K)
        action = [this] {
            if (atBlockStart()) {
                m_editing.note();
                m_ws.focusEditor();
            }
        };
    else if ((ctrl && !alt && !shift && k == Qt::Key_Backspace) || (mods == Qt::NoModifier && k == Qt::Key_Delete))
        action = [this] {
            // Notes are not deleted from here, though the key still counts as handled.
            const int block = commandBlock();
            if (block >= 0 && m_ws.active()->blocks[block].kind != script::Kind::Note)
                m_editing.deleteBlock(m_ws.active()->blocks[block].start);
        };
    else if (ctrl && !alt && !shift && k == Qt::Key_C && !m_ws.view().textCursor().hasSelection())
        action = [this] { copySurtitle(); };
    else if (mods == Qt::NoModifier && k == Qt::Key_Escape)
        action = [this] {
            if (m_hooks.escape)
                m_hooks.escape();
        };

    // An unlisted key is refused, which leaves it to the view's default handling and the window's
    // shortcuts.
    if (!action)
        return false;
    if (run)
        action();
    return true;
}

} // namespace ombrel::editor
