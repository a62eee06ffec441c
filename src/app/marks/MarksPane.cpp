/*
 * Ties the rehearsal marks held by the shelf to the panel that lists them, the open count in the
 * status bar, the editor's margin and undo. Session signals load, carry over or forget a tab's
 * marks; a shelf change for the active tab refreshes the workspace, whose refreshed signal redraws
 * panel and count. Marks are searched for in the tab's present blocks whenever they are shown or
 * used, since the text moves under them. setState and apply change the record, commit it to the
 * shelf and leave one undo step, which undoLast takes back only while the text's undo depth still
 * matches.
 */
#include "app/marks/MarksPane.h"

#include "app/files/FileSession.h"
#include "app/marks/MarksShelf.h"
#include "editor/actions/ActionTable.h"
#include "editor/commands/BlockCommands.h"
#include "editor/marks/MarksPanel.h"
#include "editor/marks/MarksReview.h"
#include "editor/panes/RightPanel.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Workspace.h"
#include "files/MarkLocate.h"
#include "files/MarksFile.h"
#include "script/FileState.h"
#include "script/SplitPoint.h"
#include "services/widgets/Services.h"
#include "services/widgets/StatusBar.h"
#include "services/StatusMessage.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using editor::PaneView;
using editor::Tab;

namespace {

const char *notFound = "Esta legenda não se encontra no texto de agora";

QString stateWords(const QString &state)
{
    if (state == QLatin1String("done"))
        return QStringLiteral("feito");
    if (state == QLatin1String("same"))
        return QStringLiteral("sem alteração");
    return QStringLiteral("por rever");
}

// Serves as a stamp of the text's place in its undo history, to tell whether a mark's step is
// still the latest one.
int undoDepth(Tab &tab)
{
    return tab.doc->doc().availableUndoSteps();
}

} // namespace

MarksPane::MarksPane(Parts parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    editor::Workspace &ws = parts.workspace;
    m_panel = new editor::MarksPanel(&parts.right);
    parts.right.addView(PaneView::Marks, m_panel);

    m_field = new QLabel(&parts.right);
    m_field->setObjectName(QStringLiteral("sMarks"));
    m_field->setTextFormat(Qt::PlainText);
    m_field->setCursor(Qt::PointingHandCursor);
    m_field->setToolTip(QStringLiteral("Marcas do ensaio"));
    m_field->hide();
    m_field->installEventFilter(this);
    QHBoxLayout *right = parts.services.statusBar.rightSide();
    right->insertWidget(right->count() > 0 ? right->count() - 1 : 0, m_field);

    // Maps the first line of a block to the labels of its open marks; several marks on one block
    // add up in the same list. A mark that is not found in the text is left out.
    ws.setMarkedLines([self = QPointer(this)](const Tab &tab) {
        QHash<int, QStringList> lines;
        const FileMarks *marks = self ? self->marksOf(tab) : nullptr;
        if (!marks || !marks->record || files::countMarks(*marks->record).open == 0)
            return lines;
        const files::MarkLocator locator(tab.blocks);
        for (const Json &s : (*marks->record)["sessions"]) {
            if (!s.is_object() || !s.contains("marks") || !s["marks"].is_array())
                continue;
            for (const Json &m : s["marks"]) {
                const QString state = files::textOf(m, "state");
                if (state == QLatin1String("done") || state == QLatin1String("same"))
                    continue;
                if (const auto found = locator.find(files::soughtOf(m)))
                    lines[tab.blocks[found->block].start] << editor::markLabel(files::textOf(m, "type"));
            }
        }
        return lines;
    });
    // True means a mark's step was taken back; false leaves the undo to the text.
    ws.view().setUndoFirst([self = QPointer(this)] { return self && self->undoLast(); });

    connect(&ws, &editor::Workspace::refreshed, this, [this] {
        rebuild();
        updateField();
    });
    connect(&ws, &editor::Workspace::activeChanged, this, [this] {
        rebuild();
        updateField();
    });
    connect(&ws, &editor::Workspace::cursorActivity, this, [this] {
        if (isOpen())
            m_panel->setCurrentLine(m_parts.workspace.currentBlockLines().first);
    });
    connect(&parts.shelf, &MarksShelf::changed, this, [this](const QString &key) {
        Tab *tab = m_parts.workspace.active();
        if (!tab || tab->welcome || MarksShelf::keyOf(tab->handle, tab->id) != key)
            return;
        // The margin's diamonds follow the marks' states.
        m_parts.workspace.refresh(true);
    });
    connect(&parts.session, &files::FileSession::fileLoaded, this, [this](const QString &tabId) {
        for (int i = 0; i < m_parts.workspace.count(); ++i)
            if (Tab &tab = m_parts.workspace.tab(i); tab.id == tabId && !tab.handle.isEmpty())
                m_parts.shelf.load(tab.handle, tab.file.name, tab.id);
    });
    connect(&parts.session, &files::FileSession::fileSaved, this, [this](const QString &tabId, const QString &before) {
        for (int i = 0; i < m_parts.workspace.count(); ++i) {
            Tab &tab = m_parts.workspace.tab(i);
            if (tab.id != tabId)
                continue;
            // Under the same handle the key is unchanged. A new handle means a new key, so the old
            // one goes along; for a tab that had no file it is the key made from an empty handle
            // and the tab id.
            if (before == tab.handle)
                m_parts.shelf.saved(tab.handle, tab.file.name, tab.id);
            else
                m_parts.shelf.load(tab.handle, tab.file.name, tab.id, MarksShelf::keyOf(before, tab.id));
        }
    });
    connect(&parts.session, &files::FileSession::tabClosed, this, [this](const QString &tabId) {
        // Drops just the key of a tab without a file; marks kept under a file's handle are not
        // touched here.
        m_parts.shelf.forget(MarksShelf::keyOf({}, tabId));
    });

    connect(m_panel, &editor::MarksPanel::filterChosen, this, [this](bool onlyOpen) {
        m_onlyOpen = onlyOpen;
        rebuild();
    });
    connect(m_panel, &editor::MarksPanel::stateChosen, this, &MarksPane::setState);
    connect(m_panel, &editor::MarksPanel::applyChosen, this, &MarksPane::apply);
    // Choosing a row moves the focus to the editor; merely reaching it moves the cursor and keeps
    // the focus, so the list can be walked by keyboard.
    connect(m_panel, &editor::MarksPanel::rowChosen, this, [this](const QString &id) { goTo(id, true); });
    connect(m_panel, &editor::MarksPanel::rowReached, this, [this](const QString &id) { goTo(id, false); });
    connect(m_panel, &editor::MarksPanel::deleteChosen, this, &MarksPane::deleteSession);
    connect(m_panel, &editor::MarksPanel::undoRequested, this, [this] {
        if (!undoLast())
            m_parts.workspace.view().undoDocument();
    });
    connect(m_panel, &editor::MarksPanel::closeRequested, this, [this] { toggle(false); });
    connect(m_panel, &editor::MarksPanel::escapePressed, this, [this] { toggle(false); });
    // Keeps the menu check in step however the right panel was switched, and fills the list when
    // the marks come into view.
    connect(&parts.right, &editor::RightPanel::changed, this, [this] {
        syncCheck();
        if (isOpen())
            rebuild();
    });
}

// The workspace and its view may already be gone: the hooks given to them
// check that this pane still lives instead.
MarksPane::~MarksPane() = default;

bool MarksPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::MouseButtonRelease) {
        toggle();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MarksPane::defineActions(editor::ActionTable &actions)
{
    m_actions = &actions;
    actions.define(QStringLiteral("marks"), QStringLiteral("Marcas do ensaio"), QStringLiteral("CmdOrCtrl+Alt+Shift+M"),
                   [this] { toggle(); }, true);
    syncCheck();
}

void MarksPane::syncCheck()
{
    // There is nothing to check until defineActions has run, and the signals connected in the
    // constructor can arrive before that.
    if (m_actions)
        m_actions->setChecked(QStringLiteral("marks"), isOpen());
}

bool MarksPane::isOpen() const
{
    return m_parts.right.isShowing(PaneView::Marks);
}

// Without a value it flips the panel; asking for the state it already has does nothing, not even a
// change of focus.
void MarksPane::toggle(std::optional<bool> show)
{
    const bool open = show.value_or(!isOpen());
    if (open == isOpen())
        return;
    if (!open) {
        m_parts.right.close(PaneView::Marks);
        m_parts.workspace.focusEditor();
        return;
    }
    if (!m_parts.workspace.scriptOpen())
        return;
    // Must come before rebuild, which returns at once while the panel is not showing.
    m_parts.right.open(PaneView::Marks);
    rebuild();
    m_panel->setCurrentLine(m_parts.workspace.currentBlockLines().first);
    m_panel->focusRows();
}

// The pointer leads into the shelf and is null for the welcome tab or when no marks are held;
// callers also check record, which may be empty.
FileMarks *MarksPane::marksOf(const Tab &tab)
{
    if (tab.welcome)
        return nullptr;
    return m_parts.shelf.find(MarksShelf::keyOf(tab.handle, tab.id));
}

FileMarks *MarksPane::activeMarks()
{
    Tab *tab = m_parts.workspace.active();
    return tab ? marksOf(*tab) : nullptr;
}

void MarksPane::rebuild()
{
    if (!isOpen())
        return;
    Tab *tab = m_parts.workspace.active();
    if (!tab || tab->welcome)
        return;
    const FileMarks *marks = marksOf(*tab);
    // An empty object stands in when there is no record, so the panel is still redrawn instead of
    // keeping the previous tab's list.
    const Json none = Json::object();
    const bool seq = script::numberingInUse(tab->file) == script::NumMode::Seq;
    const editor::MarksReviewData data =
        editor::buildReview(marks && marks->record ? *marks->record : none, tab->blocks, m_onlyOpen, seq);
    m_panel->show(data, m_onlyOpen, files::marksFileName(tab->file.name), marks && marks->pending);
}

void MarksPane::updateField()
{
    const FileMarks *marks = activeMarks();
    const int open = marks && marks->record ? files::countMarks(*marks->record).open : 0;
    m_field->setText(QStringLiteral("◆ %1 %2").arg(open).arg(open == 1 ? QStringLiteral("marca do ensaio por rever")
                                                                         : QStringLiteral("marcas do ensaio por rever")));
    m_field->setAccessibleName(m_field->text());
    m_field->setVisible(open > 0 && m_parts.workspace.scriptOpen());
}

void MarksPane::setState(const QString &markId, const QString &state)
{
    Tab *tab = m_parts.workspace.active();
    FileMarks *marks = activeMarks();
    if (!tab || !marks || !marks->record)
        return;
    const Json *mark = files::markById(*marks->record, markId);
    if (!mark)
        return;
    // The old state is read before setMarkState overwrites it. edited is false, so undoing
    // restores the state and leaves the text alone.
    m_undo = Undo{tab->id, markId, files::textOf(*mark, "state"), undoDepth(*tab), false};
    files::setMarkState(*marks->record, markId, state, QDateTime::currentMSecsSinceEpoch());
    m_parts.shelf.commit(*marks);
}

// Finds the mark in the active tab and its block in the text, and moves the cursor there as a side
// effect. The result holds pointers to the tab and into its marks, so it must be used before
// either is replaced.
std::optional<MarksPane::Located> MarksPane::locate(const QString &markId)
{
    Tab *tab = m_parts.workspace.active();
    FileMarks *marks = activeMarks();
    if (!tab || !marks || !marks->record)
        return std::nullopt;
    const Json *mark = files::markById(*marks->record, markId);
    if (!mark)
        return std::nullopt;
    const auto found = files::MarkLocator(tab->blocks).find(files::soughtOf(*mark));
    if (!found) {
        m_parts.services.status.show(QString::fromUtf8(notFound));
        return std::nullopt;
    }
    // The cursor goes to the marked surtitle whatever follows.
    m_parts.workspace.goToBlock(tab->blocks[found->block]);
    return Located{tab, marks, mark, found->block};
}

void MarksPane::goTo(const QString &markId, bool focusEditor)
{
    if (locate(markId) && focusEditor)
        m_parts.workspace.focusEditor();
}

void MarksPane::apply(const QString &markId)
{
    editor::Workspace &ws = m_parts.workspace;
    // Brings tab->blocks up to date first, since the positions and block indexes below are worked
    // out from them.
    ws.refresh(true);
    const auto located = locate(markId);
    if (!located)
        return;
    const auto [tab, marks, mark, index] = *located;
    const QString type = files::textOf(*mark, "type");
    const script::Blocks &blocks = tab->blocks;
    const script::Block block = blocks[index];
    // The text may have changed since the panel offered the button. The branches below rely on
    // this test: joinPrev needs an earlier block to join and split needs a split point, and
    // neither checks again.
    if (editor::applyButton(type, blocks, index).isEmpty()) {
        m_parts.services.status.show(QStringLiteral("Já não há nada a aplicar aqui"));
        return;
    }
    const editor::EditorDocument &doc = *tab->doc;
    const QString text = doc.text();
    editor::EditPlan plan;
    if (type == QLatin1String("tira+")) {
        plan = editor::insertTira(text, doc.position(block.end, INT_MAX));
    } else if (type == QLatin1String("joinPrev")) {
        // Joining with the previous block is done as joinNext from that block. Notes and head
        // blocks are stepped over: from index 6 with a note at 5, previous ends at 4.
        int previous = index - 1;
        while (previous >= 0 && (blocks[previous].kind == script::Kind::Note || blocks[previous].head))
            --previous;
        plan = editor::joinNext(text, doc.position(blocks[previous].start));
    } else if (type == QLatin1String("delete")) {
        plan = editor::deleteBlock(text, block.start);
    } else if (type == QLatin1String("split")) {
        const auto at = script::splitPoint(block);
        plan = editor::splitHere(text, editor::Selection::at(doc.position(at->line, at->column)));
    }
    const QString previous = files::textOf(*mark, "state");
    // Depth 7 before and 8 after means the plan made an undo step, so edited is true and undoLast
    // also undoes the text. An equal depth means there is no text step to take back.
    const int before = undoDepth(*tab);
    ws.apply(plan);
    files::setMarkState(*marks->record, markId, QStringLiteral("done"), QDateTime::currentMSecsSinceEpoch());
    const int after = undoDepth(*tab);
    m_undo = Undo{tab->id, markId, previous, after, after != before};
    // The state is already "done" here, so the margin drawn after this refresh no longer shows the
    // mark.
    ws.refresh(true);
    m_parts.shelf.commit(*marks);
}

void MarksPane::deleteSession(const QString &sessionId)
{
    FileMarks *marks = activeMarks();
    if (!marks || !marks->record)
        return;
    int count = 0;
    qint64 from = 0;
    for (const Json &s : (*marks->record)["sessions"])
        if (files::textOf(s, "id") == sessionId) {
            from = files::numberOf(s, "from");
            count = s.contains("marks") && s["marks"].is_array() ? int(s["marks"].size()) : 0;
        }
    // The key is kept instead of the pointer: the answer comes in a callback, where the marks are
    // looked up again and may be gone.
    const QString key = marks->key;
    const QString question = QStringLiteral("Apagar as %1 marcas da apresentação de %2, %3, do ficheiro \"%4\"?")
                                 .arg(count)
                                 .arg(editor::longDate(from), QDateTime::fromMSecsSinceEpoch(from).toString(QStringLiteral("HH:mm")),
                                      marks->marksName());
    m_parts.workspace.host().confirm(question, QStringLiteral("Não se pode desfazer. As legendas não mudam."),
                                     QStringLiteral("Apagar"), true, [this, key, sessionId](bool yes) {
        FileMarks *marks = m_parts.shelf.find(key);
        if (!yes || !marks || !marks->record)
            return;
        files::removeSession(*marks->record, sessionId);
        m_parts.shelf.commit(*marks);
        m_parts.services.status.show(QStringLiteral("Marcas da apresentação apagadas"));
    });
}

bool MarksPane::undoLast()
{
    Tab *tab = m_parts.workspace.active();
    // A mismatch keeps the step instead of dropping it. With a step recorded at depth 8, typing
    // makes it 9 and this returns false; once the typing is undone the depth is 8 again and the
    // next undo takes the mark back.
    if (!m_undo || !tab || tab->id != m_undo->tabId || undoDepth(*tab) != m_undo->depth)
        return false;
    FileMarks *marks = marksOf(*tab);
    // Cleared before use, so the step can't run twice, and it is spent even if the mark turns out
    // to be gone.
    const Undo undo = *std::exchange(m_undo, std::nullopt);
    if (!marks || !marks->record)
        return false;
    const Json *mark = files::markById(*marks->record, undo.markId);
    if (!mark)
        return false;
    const QString label = editor::markLabel(files::textOf(*mark, "type"));
    if (undo.edited)
        m_parts.workspace.view().undoDocument();
    files::setMarkState(*marks->record, undo.markId, undo.previous, QDateTime::currentMSecsSinceEpoch());
    m_parts.shelf.commit(*marks);
    m_parts.services.status.show(QStringLiteral("Marca \"%1\" de novo %2").arg(label, stateWords(undo.previous)));
    return true;
}

} // namespace ombrel::app
