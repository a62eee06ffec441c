/*
 * Runs the editing commands on the active tab's script. Most of them hand the document's text,
 * with the cursor or selections where needed, to a plan function and pass the plan to
 * Workspace::apply(); with no script open they do nothing. Moving a block is different: move()
 * decides whether to ask first, and doMove() edits the document itself, because the numbers must
 * stay at their positions while the texts change places. bindKeys() ties keys to handlers whose
 * bool result says whether the key was used.
 */
#include "editor/workspace/EditingCommands.h"

#include "editor/actions/KeyTable.h"
#include "editor/commands/BlockCommands.h"
#include "editor/commands/KeyMoves.h"
#include "editor/commands/MarkupToggle.h"
#include "editor/commands/NumberAnswers.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Workspace.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QHash>

namespace ombrel::editor {

namespace {

// Anchor first, then position, so a selection made backwards keeps its direction.
Selection selectionOf(const QTextCursor &c)
{
    return {c.anchor(), c.position()};
}

// Bold and italic act on the selection of every cursor; split, hide and the like use the main
// cursor alone.
QList<Selection> allSelections(const EditorView &view)
{
    QList<Selection> out;
    for (const QTextCursor &c : view.selections())
        out.append(selectionOf(c));
    return out;
}

} // namespace

EditingCommands::EditingCommands(Workspace &workspace) : QObject(&workspace), m_ws(workspace) {}

void EditingCommands::split()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(splitHere(m_ws.active()->doc->text(), selectionOf(m_ws.view().textCursor())));
}

void EditingCommands::tira()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(insertTira(m_ws.active()->doc->text(), m_ws.view().textCursor().position()));
}

void EditingCommands::hide()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(toggleHide(m_ws.active()->doc->text(), selectionOf(m_ws.view().textCursor())));
}

void EditingCommands::note()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(addNote(m_ws.active()->doc->text(), m_ws.view().textCursor().position()));
}

void EditingCommands::bold()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(toggleMarker(m_ws.active()->doc->text(), allSelections(m_ws.view()), Marker::Bold));
}

void EditingCommands::italic()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(toggleMarker(m_ws.active()->doc->text(), allSelections(m_ws.view()), Marker::Italic));
}

void EditingCommands::join()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(joinNext(m_ws.active()->doc->text(), m_ws.view().textCursor().position()));
}

void EditingCommands::deleteBlock(int startLine)
{
    if (!m_ws.scriptOpen())
        return;
    // Qualified with the namespace because the member of the same name hides the free function.
    m_ws.apply(editor::deleteBlock(m_ws.active()->doc->text(), startLine));
}

bool EditingCommands::deleteLine()
{
    if (!m_ws.scriptOpen())
        return false;
    return m_ws.apply(editor::deleteLine(m_ws.active()->doc->text(), m_ws.view().textCursor().position()));
}

void EditingCommands::header()
{
    if (!m_ws.scriptOpen())
        return;
    m_ws.apply(insertHeader(m_ws.active()->doc->text()));
    m_ws.focusEditor();
}

bool EditingCommands::move(bool up)
{
    if (!m_ws.scriptOpen())
        return false;
    Tab &tab = *m_ws.active();
    const QString text = tab.doc->text();
    const MovePair pair = movePair(text, m_ws.view().textCursor().position(), up);
    // Outside a block the key keeps its default. With no neighbour to swap with (upper below 0)
    // the key is used up and nothing moves.
    if (pair.outside)
        return false;
    if (pair.upper < 0)
        return true;
    const script::Blocks blocks = script::parse(text);
    const script::Block &a = blocks[pair.upper], &b = blocks[pair.lower];
    // The question is asked only when the file carries numbers and both blocks are numbered;
    // otherwise the move runs at once.
    if (!(tab.file.hasFocon || tab.file.hasScore) || !a.numbered() || !b.numbered()) {
        doMove(up);
        return true;
    }
    // Numbers of the positions, in the numbering in use.
    m_ws.refresh(true);
    const script::NumMode mode = script::numberingInUse(tab.file);
    // Searches the blocks as they are after the refresh above; a start that matches none of them
    // shows as a dash.
    auto numberAt = [&](int start) {
        for (const script::Block &blk : tab.blocks)
            if (blk.start == start)
                return script::displayNumber(blk, mode);
        return QStringLiteral("–");
    };
    const QString q = QStringLiteral("\"");
    // Each text takes the other's number: with 10 above and 15 below, the lower text becomes 10
    // and the upper one 15.
    const QString detail = q + blockLabel(b) + q + QStringLiteral(" passa a ser a nº ") + numberAt(a.start)
                           + QStringLiteral(" e ") + q + blockLabel(a) + q + QStringLiteral(" a nº ") + numberAt(b.start)
                           + QStringLiteral(". Os números ")
                           + (mode == script::NumMode::Seq ? QStringLiteral("de 5 em 5") : QStringLiteral("FOCON"))
                           + QStringLiteral(" marcados na partitura deixam de corresponder a este texto.");
    // The answer comes later, when another tab may be active or this one gone, so the id is kept
    // rather than the Tab reference. The cursor is kept too, because doMove() finds the pair from
    // the cursor's position.
    const QString tabId = tab.id;
    const QTextCursor where = m_ws.view().textCursor();
    m_ws.host().confirm(QStringLiteral("Mover troca só o texto destas duas legendas: os números ficam no lugar."),
                        detail, QStringLiteral("Mover"), false, [this, tabId, where, up](bool yes) {
        if (yes && m_ws.active() && m_ws.active()->id == tabId) {
            m_ws.view().setTextCursor(where);
            doMove(up);
        }
        m_ws.focusEditor();
    });
    return true;
}

// Works out the pair again from the current text, since time may have passed while the question
// was open. The numbers of both blocks are read before the edit, while the old text and its
// anchors are still in place, and anchored again once the texts have been swapped.
void EditingCommands::doMove(bool up)
{
    Tab &tab = *m_ws.active();
    EditorDocument &doc = *tab.doc;
    const QString text = doc.text();
    const int cursor = m_ws.view().textCursor().position();
    const MovePair pair = movePair(text, cursor, up);
    if (pair.upper < 0)
        return;
    const script::Blocks blocks = script::parse(text);
    const script::Block &a = blocks[pair.upper], &b = blocks[pair.lower];
    // The numbers stay with the positions: remember both blocks' numbers.
    struct Numbers { std::optional<int> sorts[2]; };
    auto numbersOf = [&](const script::Block &blk) {
        Numbers n;
        for (auto sort : {script::NumSort::Focon, script::NumSort::Score}) {
            // An anchor chosen among those on the block's lines wins, then the number stored on
            // its first line. With neither, the sort stays empty and gets no anchor below.
            const auto chosen = script::chooseAnchor(tab.anchors->anchorsOn(sort, blk.start, blk.end));
            n.sorts[int(sort)] = chosen ? std::optional<int>(chosen->value) : tab.anchors->lineNumber(sort, blk.start);
        }
        return n;
    };
    const Numbers upperNumbers = numbersOf(a), lowerNumbers = numbersOf(b);
    const EditPlan plan = moveBlock(text, cursor, up);
    const int newLowerStart = a.start + (b.end - b.start + 1) + (b.start - a.end - 1);
    doc.edit(Origin::Command, [&](QTextCursor &c) {
        // Positions are used as they stand after the earlier replacements, so the plan must list
        // its edits in an order, such as last to first, that allows for this.
        for (const Replacement &r : plan.edits) {
            c.setPosition(r.from);
            c.setPosition(r.to, QTextCursor::KeepAnchor);
            c.insertText(r.text);
        }
        for (auto sort : {script::NumSort::Focon, script::NumSort::Score}) {
            if (const auto v = upperNumbers.sorts[int(sort)])
                tab.anchors->addAnchor(sort, a.start, *v);
            if (const auto v = lowerNumbers.sorts[int(sort)])
                tab.anchors->addAnchor(sort, newLowerStart, *v);
        }
    });
    // The text is already changed, so only the selections are applied; passing the whole plan
    // would make the edits twice.
    EditPlan cursorOnly;
    cursorOnly.selections = plan.selections;
    m_ws.apply(cursorOnly);
    m_ws.refresh(true);
}

void EditingCommands::bindKeys()
{
    EditorView &v = m_ws.view();
    // Wraps a void command so that its key counts as used even when the command did nothing.
    // deleteLine() and move() are bound without it, as their result can hand the key back.
    auto command = [](auto fn) { return [fn] { fn(); return true; }; };
    // The keys of the editing commands come from the shortcut table, which
    // the help shows too.
    const QHash<QString, EditorView::KeyHandler> commands = {
        {QStringLiteral("split"), command([this] { split(); })},
        {QStringLiteral("tira"), command([this] { tira(); })},
        {QStringLiteral("hide"), command([this] { hide(); })},
        {QStringLiteral("note"), command([this] { note(); })},
        {QStringLiteral("bold"), command([this] { bold(); })},
        {QStringLiteral("italic"), command([this] { italic(); })},
        {QStringLiteral("join"), command([this] { join(); })},
        {QStringLiteral("deleteLine"), [this] { return deleteLine(); }},
        {QStringLiteral("moveUp"), [this] { return move(true); }},
        {QStringLiteral("moveDown"), [this] { return move(false); }},
    };
    for (const ShortcutRow &row : shortcutRows()) {
        // Rows that name no command of this table are skipped, as are keys that yield no
        // combination.
        const auto handler = commands.constFind(row.editorAction);
        if (handler == commands.constEnd())
            continue;
        if (const auto keys = keyCombinationOf(row.keys))
            v.bindKey(*keys, *handler);
    }
    // The keypad's Enter divides as the main one does.
    v.bindKey(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter), command([this] { split(); }));
    // Makes a key handler from a plan function. With no script open, or when apply() returns
    // false, the key is left to its default.
    auto keyMove = [this](auto planFor) {
        return [this, planFor] {
            if (!m_ws.scriptOpen())
                return false;
            return m_ws.apply(planFor(m_ws.active()->doc->text(), selectionOf(m_ws.view().textCursor())));
        };
    };
    v.bindKey(QKeyCombination(Qt::Key_Tab), keyMove([](const QString &t, Selection s) { return headerField(t, s, false); }));
    // Qt reports Shift+Tab as Key_Backtab with Shift still set, so binding Key_Tab with Shift
    // would not catch it.
    v.bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab),
              keyMove([](const QString &t, Selection s) { return headerField(t, s, true); }));
    v.bindKey(QKeyCombination(Qt::Key_Up), keyMove([](const QString &t, Selection s) { return dashLineMove(t, s, false); }));
    v.bindKey(QKeyCombination(Qt::Key_Down), keyMove([](const QString &t, Selection s) { return dashLineMove(t, s, true); }));
}

} // namespace ombrel::editor
