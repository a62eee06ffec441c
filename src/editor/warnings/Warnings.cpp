/*
 * Connects the workspace with the warnings panel: refreshes rebuild the list and cursor moves
 * reselect its entry, both only while it is shown, and entries picked in the panel move the
 * editor. F8 walks the active tab's blocks rather than the list, so it works with the list closed.
 * Hooks may be left empty, as each is tested before its call.
 */
#include "editor/warnings/Warnings.h"

#include "editor/text/EditorView.h"
#include "editor/warnings/WarningEntries.h"
#include "editor/warnings/WarningsPanel.h"
#include "editor/workspace/Workspace.h"

#include <QTextBlock>

namespace ombrel::editor {

namespace {

constexpr int f8Margin = 120;

} // namespace

Warnings::Warnings(Workspace &workspace, WarningsPanel &panel, Hooks hooks, QObject *parent)
    : QObject(parent), m_ws(workspace), m_panel(panel), m_hooks(std::move(hooks))
{
    connect(&m_ws, &Workspace::refreshed, this, [this] {
        if (m_shown)
            rebuild();
    });
    connect(&m_ws, &Workspace::cursorActivity, this, [this] {
        if (m_shown)
            followCursor();
    });
    connect(&m_panel, &WarningsPanel::entryReached, this, [this](int block) {
        Tab *tab = m_ws.active();
        // The entry was made from an earlier refresh, so its block index may lie past the end of
        // the present blocks.
        if (!tab || block >= tab->blocks.size())
            return;
        m_ws.goToBlock(tab->blocks[block]);
        m_panel.setCurrentBlock(block);
    });
    connect(&m_panel, &WarningsPanel::entryClicked, this, [this](int block) {
        Tab *tab = m_ws.active();
        if (!tab || block >= tab->blocks.size())
            return;
        m_ws.goToBlock(tab->blocks[block]);
        // A click hands the keyboard to the editor, while an entry reached by key leaves the focus
        // in the list so that the arrows can go on.
        m_ws.focusEditor();
    });
}

void Warnings::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Set before rebuild(), because updateSpelling() reads it and would otherwise clear the
    // spelling line.
    m_shown = shown;
    if (shown)
        rebuild();
}

void Warnings::rebuild()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome) {
        m_panel.setEntries({}, {});
        m_panel.setSpelling({});
        return;
    }
    const QList<WarningEntry> entries = warningEntries(tab->blocks, script::numberingInUse(tab->file));
    m_panel.setEntries(entries, warningSummary(int(entries.size()), m_hooks.profileName ? m_hooks.profileName() : QString()));
    updateSpelling();
    // setEntries() rebuilds the items without selecting one, so the entry at the cursor has to be
    // marked again.
    followCursor();
}

void Warnings::updateSpelling()
{
    Tab *tab = m_ws.active();
    m_panel.setSpelling(m_shown && tab && !tab->welcome && m_hooks.spelling ? m_hooks.spelling() : QString());
}

void Warnings::followCursor()
{
    Tab *tab = m_ws.active();
    if (!tab)
        return;
    m_panel.setCurrentBlock(script::blockAt(m_ws.view().textCursor().blockNumber(), tab->blocks));
}

void Warnings::next(bool forward)
{
    // A pending refresh is brought forward, since the blocks' line numbers must match the text the
    // cursor is in.
    if (m_ws.refreshPending())
        m_ws.refresh(true);
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    const int block = nextWarning(tab->blocks, m_ws.view().textCursor().blockNumber(), forward);
    if (block < 0) {
        if (m_hooks.status)
            m_hooks.status(QStringLiteral("Sem avisos"));
        return;
    }
    m_ws.goToLine(tab->blocks[block].start, f8Margin);
    if (m_hooks.status)
        m_hooks.status(warningStatus(tab->blocks[block]));
}

} // namespace ombrel::editor
