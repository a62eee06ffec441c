/*
 * Builds the main area around the script editor, restores its layout from the settings and keeps
 * panels, buttons, menu marks and focus in step. The constructor creates the parts in dependency
 * order, reads the saved values and then connects the signals that save later changes. Most
 * changes of the right panel end in rightChanged, which decides from m_scriptShown and the panel's
 * own state what is visible, tells the preview and the warnings whether they are shown, and calls
 * syncChecks. Menu marks need defineActions to have run, since it stores the action table.
 * Commands that close something also decide where the keyboard focus goes next.
 */
#include "app/EditorPanes.h"
#include "services/widgets/Regions.h"
#include "editor/versions/VersionsPanel.h"
#include "services/widgets/ToggleAccess.h"

#include "app/VersionsPane.h"

#include "editor/actions/ActionTable.h"
#include "editor/changes/ChangeMargin.h"
#include "editor/changes/ChangePeek.h"
#include "editor/find/FindBar.h"
#include "editor/panes/PaneSplit.h"
#include "editor/panes/RightPanel.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/status/ScriptStatus.h"
#include "editor/style/FitMeasure.h"
#include "editor/text/EditorView.h"
#include "editor/versions/ComparisonView.h"
#include "editor/spell/SpellCheck.h"
#include "editor/spell/SpellLayer.h"
#include "editor/warnings/Warnings.h"
#include "editor/warnings/WarningsPanel.h"
#include "editor/workspace/NumberingBar.h"
#include "editor/workspace/Workspace.h"
#include "presentation/Profiles.h"
#include "services/KeyNotation.h"
#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/theme/Palette.h"
#include "services/widgets/Services.h"
#include "services/widgets/StatusBar.h"
#include "services/widgets/Tooltips.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace editor;

namespace {

// Shared by the command, the button's tooltip and the key hint on the preview's close button, so
// all three name the same key.
const QString previewKey = QStringLiteral("CmdOrCtrl+Alt+P");

// Gives the fallback when the key is missing or holds something other than a boolean, so a stored
// "true" in quotes counts as absent. The contains test has to come first: reading a missing key
// from a const JSON object is undefined.
bool recordFlag(const Json &record, const char *name, bool absent)
{
    return record.contains(name) && record[name].is_boolean() ? record[name].get<bool>() : absent;
}

} // namespace

// The window is the QObject parent and so deletes this object. The order of creation matters: the
// change margin comes before the peek and the versions pane, the right panel before the versions
// pane, and the spelling check before the warnings, because each is passed to or used by the later
// one.
EditorPanes::EditorPanes(Parts parts, QVBoxLayout &column, QWidget &window)
    : QObject(&window), m_parts(parts), m_window(window)
{
    Workspace &ws = parts.workspace;
    m_editorPanel = new QWidget(&window);
    m_editorPanel->setObjectName(QStringLiteral("editorPanel"));
    auto *editorColumn = new QVBoxLayout(m_editorPanel);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(0);
    editorColumn->addWidget(&parts.bar);
    m_changes = new ChangeMargin(ws);
    m_peek = new ChangePeek(ws, *m_changes);
    m_find = new FindBar(ws, [&s = parts.services](const QString &text) { s.status.show(text); }, m_editorPanel);
    editorColumn->addWidget(m_find);
    editorColumn->addWidget(&ws.view(), 1);
    // Giving the panel the focus puts the cursor in the script text.
    m_editorPanel->setFocusProxy(&ws.view());

    m_pvButton = new CommandToolButton(&parts.bar);
    m_pvButton->setObjectName(QStringLiteral("ePv"));
    m_pvButton->setText(QStringLiteral("Preview"));
    m_pvButton->setCheckable(true);
    m_pvButton->setAutoRaise(true);
    if (auto *row = qobject_cast<QHBoxLayout *>(parts.bar.layout()))
        row->addWidget(m_pvButton);
    // clicked comes from the user's action and not from setChecked, so the updates in syncChecks
    // don't come back here as a choice.
    connect(m_pvButton, &QToolButton::clicked, this, [this](bool on) { setPreview(on); });

    m_previewPanel = new PreviewPanel(&window);
    m_warnPanel = new WarningsPanel(&window);
    m_right = new RightPanel(m_previewPanel, &window);
    m_right->addView(PaneView::Warnings, m_warnPanel);
    Services &s = parts.services;
    // The versions panel sits left of the editor, inside the editor's share.
    m_versions = new VersionsPane({s, ws, *m_changes, *m_right}, *m_editorPanel, window);
    m_versions->addButton(parts.bar);
    markRegion(*m_editorPanel, QStringLiteral("editor"));
    markRegion(*m_right, QStringLiteral("painel"));
    markRegion(m_versions->panel(), QStringLiteral("versões"));
    // Two dividers are nested: the left side of this one is itself the split that holds the
    // versions panel and the editor.
    m_split = new PaneSplit(&m_versions->split(), m_right, &window);
    column.addWidget(m_split, 1);

    // The hooks let the preview report, hand back the focus and ask for the line limit without
    // knowing this class. While the workspace has no fit measure the limit is 5 lines.
    Preview::Hooks previewHooks{
        [&s](const QString &text) { s.status.show(text); },
        [this] { escapeInPreview(); },
        [&ws] { return ws.fit() ? ws.fit()->maxLines() : 5; }};
    m_preview = new Preview(ws, parts.editing, parts.numbering, *m_previewPanel, std::move(previewHooks), this);
    m_preview->panel().view().painter().setLetter(parts.profiles.letter());
    Tooltips::setTipSource(m_previewPanel->view().viewport(), [this](QPoint pos) {
        const auto [text, kind] = m_previewPanel->view().tipAt(pos);
        return TipAt{text, kind, {}};
    });
    Tooltips::setKeyHint(m_previewPanel->closeButton(), previewKey);

    m_spelling = new SpellCheck(ws, this);
    m_spellLayer = new SpellLayer(ws, *m_spelling, this);
    // The summary hook reads m_spelling when it is called, which is why the spelling check is
    // created above.
    Warnings::Hooks warnHooks{[&s](const QString &text) { s.status.show(text); },
                              [&profiles = parts.profiles] { return profiles.activeName(); },
                              [this] { return m_spelling->summary(); }};
    m_warnings = new Warnings(ws, *m_warnPanel, std::move(warnHooks), this);
    connect(m_spelling, &SpellCheck::updated, m_warnings, &Warnings::updateSpelling);

    m_status = new ScriptStatus(ws, &window);
    s.statusBar.leftSide()->addWidget(m_status->counts());
    s.statusBar.leftSide()->addWidget(m_status->position());
    m_base = new QLabel(&window);
    m_base->setObjectName(QStringLiteral("sBase"));
    m_base->setTextFormat(Qt::PlainText);
    m_base->setCursor(Qt::PointingHandCursor);
    m_base->setToolTip(QStringLiteral("Voltar a mostrar na margem as alterações desde a abertura do ficheiro"));
    m_base->hide();
    // A QLabel has no clicked signal, so eventFilter catches the mouse release instead.
    m_base->installEventFilter(this);
    s.statusBar.rightSide()->insertWidget(0, m_base);
    // An empty label means there is no special base to announce, and the field hides. Otherwise a
    // label X reads "margem: desde a X ✕".
    connect(m_changes, &ChangeMargin::baseChanged, this, [this](const QString &label) {
        m_base->setText(QStringLiteral("margem: desde a ") + label + QStringLiteral(" ✕"));
        m_base->setVisible(!label.isEmpty());
    });
    s.statusBar.rightSide()->addWidget(m_status->warnings());
    s.statusBar.rightSide()->addWidget(m_status->progress());
    connect(m_status, &ScriptStatus::warningsClicked, this, &EditorPanes::toggleWarnings);

    // The saved values are applied before the connections below exist, so restoring them can't be
    // taken for a user's choice and written back. Each value is checked for its type, and the
    // fallbacks are: no notes, preview on, spelling on, split at 52.
    const Json &record = s.settings.record();
    const bool rev = record.contains("view") && record["view"].is_string() && record["view"].get<std::string>() == "rev";
    m_preview->setRev(rev);
    m_right->setPreviewOn(recordFlag(record, "preview", true));
    m_spelling->setEnabled(recordFlag(record, "spell", true));
    m_split->setSplit(record.contains("split") && record["split"].is_number() ? record["split"].get<double>() : 52.0);

    connect(m_preview, &Preview::revChanged, this, [this](bool on) {
        m_parts.services.settings.set("view", on ? "rev" : "final");
        syncChecks();
    });
    connect(m_preview, &Preview::closeRequested, this, [this] {
        setPreview(false);
        m_parts.workspace.focusEditor();
    });
    connect(m_warnPanel, &WarningsPanel::closeRequested, this, &EditorPanes::toggleWarnings);
    // Unlike the close button, which goes through toggleWarnings, Escape in the list moves on to
    // the preview whenever it is showing, without asking where the focus was.
    connect(m_warnPanel, &WarningsPanel::escapePressed, this, [this] {
        m_right->close(PaneView::Warnings);
        if (m_right->previewShowing())
            m_preview->focus();
    });
    connect(m_split, &PaneSplit::splitChosen, this, [this](double percent) {
        m_parts.services.settings.set("split", percent);
    });
    connect(m_right, &RightPanel::changed, this, &EditorPanes::rightChanged);
    // Brings everything in line once after the restore. m_scriptShown is still false, so the right
    // panel stays hidden until setScriptShown(true).
    rightChanged();
}

EditorPanes::~EditorPanes() = default;

// A click on the base field makes the margin of the active tab count from the opening of the file
// again. The release is consumed even when no tab is active.
bool EditorPanes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_base && event->type() == QEvent::MouseButtonRelease) {
        if (editor::Tab *tab = m_parts.workspace.active()) {
            m_changes->resetBase(*tab);
            m_parts.services.status.show(
                QStringLiteral("A margem volta a mostrar as alterações desde a abertura do ficheiro"));
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Keeps the table for syncChecks, so the table must outlive its use here. The four commands
// defined with a final true are the same four whose marks syncChecks sets; another checkable
// command needs a line there too.
void EditorPanes::defineActions(ActionTable &a)
{
    m_actions = &a;
    a.define(QStringLiteral("preview"), QStringLiteral("Preview (painel da direita)"), previewKey,
             [this] { setPreview(!m_right->previewOn()); }, true);
    a.define(QStringLiteral("withNotes"), QStringLiteral("Com notas"), QStringLiteral("CmdOrCtrl+Alt+N"), [this] {
        m_preview->setRev(!m_preview->rev());
        m_parts.services.settings.set("view", m_preview->rev() ? "rev" : "final");
        syncChecks();
    }, true);
    a.define(QStringLiteral("spelling"), QStringLiteral("Verificar a ortografia"), {}, [this] {
        m_spelling->setEnabled(!m_spelling->enabled());
        m_parts.services.settings.set("spell", m_spelling->enabled());
        syncChecks();
    }, true);
    a.define(QStringLiteral("warnings"), QStringLiteral("Lista de avisos"), QStringLiteral("CmdOrCtrl+Alt+A"),
             [this] { toggleWarnings(); }, true);
    a.define(QStringLiteral("nextWarn"), QStringLiteral("Próximo aviso"), QStringLiteral("F8"),
             [this] { m_warnings->next(true); });
    a.define(QStringLiteral("prevWarn"), QStringLiteral("Aviso anterior"), QStringLiteral("Shift+F8"),
             [this] { m_warnings->next(false); });
    a.define(QStringLiteral("find"), QStringLiteral("Procurar e substituir…"), QStringLiteral("CmdOrCtrl+F"),
             [this] { m_find->open(); });
    a.define(QStringLiteral("paneLeft"), QStringLiteral("Painel à esquerda"), QStringLiteral("CmdOrCtrl+Alt+Left"),
             [this] { movePane(-1); });
    a.define(QStringLiteral("paneRight"), QStringLiteral("Painel à direita"), QStringLiteral("CmdOrCtrl+Alt+Right"),
             [this] { movePane(1); });
    a.define(QStringLiteral("resetPanes"), QStringLiteral("Repor painéis"), QStringLiteral("CmdOrCtrl+Alt+R"),
             [this] { resetPanes(); });
    m_versions->defineActions(a);
    // The constructor's earlier calls stopped before the menu marks because there was no table
    // yet; this one sets them for the first time.
    syncChecks();
}

// Reads the state from the panels themselves and writes it to the button and the menu, never the
// other way round. It can therefore be called after any change, however the change came about.
void EditorPanes::syncChecks()
{
    const bool on = m_right->previewOn();
    {
        // setChecked sends toggled when the value changes; the blocker keeps that from looking
        // like an action of the user.
        const QSignalBlocker quiet(m_pvButton);
        m_pvButton->setChecked(on);
    }
    m_pvButton->setToolTip((on ? QStringLiteral("Esconder") : QStringLiteral("Mostrar")) + QStringLiteral(" o preview (")
                           + shownAccelerator(previewKey) + QLatin1Char(')'));
    m_pvButton->setAccessibleName(m_pvButton->toolTip());
    if (!m_actions)
        return;
    m_actions->setChecked(QStringLiteral("preview"), on);
    m_actions->setChecked(QStringLiteral("withNotes"), m_preview->rev());
    m_actions->setChecked(QStringLiteral("spelling"), m_spelling->enabled());
    m_actions->setChecked(QStringLiteral("warnings"), m_right->isShowing(PaneView::Warnings));
}

// The flag is stored first because rightChanged reads it to decide whether the right panel may
// show.
void EditorPanes::setScriptShown(bool shown)
{
    m_scriptShown = shown;
    m_split->setVisible(shown);
    rightChanged();
}

// isAncestorOf is false for the widget itself, hence the separate comparison. With no focused
// widget in the application the answer is false.
bool EditorPanes::focusIn(const QWidget *panel) const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == panel || panel->isAncestorOf(focus));
}

// The panel shows when a script is on screen and the panel has something wanted in it. The preview
// and the warnings are told the result, so on the welcome screen both count as not shown even when
// they are switched on.
void EditorPanes::rightChanged()
{
    // Has to be read before setVisible: hiding a widget takes the focus away from it, and the test
    // below would then always fail.
    const bool hadFocus = focusIn(m_right);
    const bool visible = m_scriptShown && m_right->wanted();
    m_right->setVisible(visible);
    m_preview->setShown(visible && m_right->previewShowing());
    m_warnings->setShown(visible && m_right->isShowing(PaneView::Warnings));
    if (hadFocus && !visible)
        m_parts.workspace.focusEditor();
    // The percentage doesn't change; it is applied again now that the panel has been shown or
    // hidden.
    m_split->setSplit(m_split->split());
    syncChecks();
}

// Saves the choice only when it differs, so the comparison must come before setPreviewOn.
// syncChecks runs even without a change, because a click has already flipped the button by itself.
void EditorPanes::setPreview(bool on)
{
    if (on != m_right->previewOn())
        m_parts.services.settings.set("preview", on);
    m_right->setPreviewOn(on);
    syncChecks();
}

// Opening moves the focus into the list. Closing moves it only if it was inside the right panel,
// so a user typing in the script isn't interrupted.
void EditorPanes::toggleWarnings()
{
    if (!m_scriptShown)
        return;
    if (m_right->isShowing(PaneView::Warnings)) {
        const bool hadFocus = focusIn(m_right);
        m_right->close(PaneView::Warnings);
        if (hadFocus && m_right->previewShowing())
            m_preview->focus();
        return;
    }
    m_right->open(PaneView::Warnings);
    m_warnPanel->focusList();
}

// Closes one view per press, the first in this order that is showing. Once none is left, the next
// press goes to the editor and leaves the preview open.
void EditorPanes::escapeInPreview()
{
    for (PaneView view : {PaneView::Warnings, PaneView::Marks, PaneView::Pptx, PaneView::Versions})
        if (m_right->isShowing(view)) {
            m_right->close(view);
            return;
        }
    m_parts.workspace.focusEditor();
}

// With the warnings open over the preview and the focus there, the first call closes the warnings
// and focuses the preview; a second call finds no view, turns the preview off, which is also
// saved, and returns to the editor. After the versions view the focus goes straight to the editor.
bool EditorPanes::closeFocusedPane()
{
    if (!m_right->isVisible() || !focusIn(m_right))
        return false;
    if (const auto view = m_right->showing()) {
        m_right->close(*view);
        if (*view != PaneView::Versions && m_right->previewShowing())
            m_preview->focus();
        else
            m_parts.workspace.focusEditor();
        return true;
    }
    setPreview(false);
    m_parts.workspace.focusEditor();
    return true;
}

// The selection tested is the editor's: text selected there wins even while the preview has the
// focus, and the false answer makes the menu's copy go to the editor.
bool EditorPanes::copyFromPreview()
{
    if (!m_right->isVisible() || QApplication::focusWidget() != &m_previewPanel->view()
        || m_parts.workspace.view().textCursor().hasSelection())
        return false;
    m_preview->copySurtitle();
    return true;
}

// The editor is place 0 and the right panel place 1, and the clamp stops at the ends. From the
// editor, a step of 1 gives 1 and a step of -1 stays at 0, which just focuses the editor again.
void EditorPanes::movePane(int step)
{
    if (!m_scriptShown)
        return;
    const int here = focusIn(m_right) ? 1 : 0;
    const int there = std::clamp(here + step, 0, 1);
    if (there == 0) {
        m_parts.workspace.focusEditor();
        return;
    }
    // There must be a panel to move to, so an empty right side gets the preview switched on, and
    // that choice is saved.
    if (!m_right->wanted())
        setPreview(true);
    if (m_right->isShowing(PaneView::Warnings))
        m_warnPanel->focusList();
    else
        m_preview->focus();
}

// Resets to an even 50, not the 52 used when nothing is saved. Both settings are written in one
// change, so setPreviewOn is called directly instead of setPreview, which would save the flag
// again.
void EditorPanes::resetPanes()
{
    if (!m_scriptShown)
        return;
    m_split->setSplit(50);
    m_parts.services.settings.change([](Json &record) {
        record["split"] = 50;
        record["preview"] = true;
    });
    m_right->setPreviewOn(true);
    rightChanged();
    m_preview->render();
    m_parts.services.status.show(QStringLiteral("Painéis repostos"));
}

void EditorPanes::applyPalette(const Palette &p)
{
    PreviewColours c;
    c.bg = p[Token::panel];
    c.fg = p[Token::fg];
    c.mut = p[Token::mut];
    c.acc = p[Token::acc];
    c.slideline = p[Token::slideline];
    // A slide looks like the projection: light letters on a dark ground.
    c.slideBg = p.dark() ? QColor(0x0b, 0x0b, 0x0a) : QColor(0x1d, 0x1c, 0x1a);
    c.slideFg = QColor(0xf6, 0xf4, 0xef);
    c.tiraBg = p[Token::accsoft];
    c.tiraFg = p[Token::acc];
    c.note = p[Token::note];
    c.notebg = p[Token::notebg];
    c.err = p[Token::err];
    c.warn = p[Token::warn];
    m_previewPanel->view().painter().setColours(c);
    // The colours belong to the painter, not to the widget, so the viewport has to be asked to
    // repaint.
    m_previewPanel->view().viewport()->update();
    m_warnPanel->setColours({p[Token::fg], p[Token::mut], p[Token::err], p[Token::warn], p[Token::cur]});
    m_status->setErrorColour(p[Token::err]);
    m_find->setMatchColour(p[Token::match]);
    ComparisonColours changes;
    changes.context = p[Token::mut];
    changes.separator = p[Token::line];
    // In a light palette the four line and word colours keep the values a new ComparisonColours
    // starts with.
    if (p.dark()) {
        changes.removedLine = QColor(0x3a, 0x1c, 0x1c);
        changes.addedLine = QColor(0x16, 0x30, 0x20);
        changes.removedWord = QColor(0x7f, 0x1d, 0x1d);
        changes.addedWord = QColor(0x14, 0x53, 0x2d);
    }
    m_versions->comparison().setColours(changes);
}

// The new letter is set first, so that the layout that follows uses it; the existing cards were
// made with the old letter and are dropped. A preview that isn't shown is laid out again but not
// rendered here.
void EditorPanes::profileChanged()
{
    PreviewView &view = m_previewPanel->view();
    view.painter().setLetter(m_parts.profiles.letter());
    view.cards().clear();
    view.relayout();
    if (m_preview->shown())
        m_preview->render();
}

} // namespace ombrel::app
