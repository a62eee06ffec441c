// The editor edition's commands: what each menu item and key does, and the
// keys that are not in a menu.
#include "app/EditorEdition.h"

#include "app/EditorPanes.h"
#include "app/Presenting.h"
#include "app/RemoteControl.h"
#include "app/ShowNetwork.h"
#include "app/ThemeActions.h"
#include "app/files/FileSession.h"
#include "app/help/Changelog.h"
#include "app/help/HelpDialogs.h"
#include "app/settings/SettingsPages.h"
#include "app/updates/UpdateCommands.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "services/KeyNotation.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/Services.h"
#include "services/widgets/SettingsDialog.h"
#include "services/widgets/ThemeService.h"
#include "shell/AppConfig.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

namespace ombrel::app {

using namespace editor;

// Fills the action table with the file, tab, editing and numbering commands. The handlers capture
// this and read m_session, m_editing, m_numbering, m_view and m_ws only when a command runs, so
// those members must be set before the first trigger, not before this call. The table itself is
// created here, and defineServiceActions() and syncServiceChecks() dereference m_actions, so this
// has to run before both.
void EditorEdition::defineActions()
{
    m_actions = new ActionTable(this);
    // Wraps an editing command so that typing can go on afterwards. The focus returns to the
    // editor only when no widget or just the bare window holds it; a field that the command itself
    // put the focus in keeps it. fn is copied into the returned closure because that closure
    // outlives this call.
    auto edit = [this](std::function<void()> fn) {
        return [this, fn] {
            fn();
            if (!QApplication::focusWidget() || QApplication::focusWidget() == &m_window)
                m_ws->focusEditor();
        };
    };
    ActionTable &a = *m_actions;
    a.define(QStringLiteral("header"), QStringLiteral("Inserir cabeçalho do ficheiro"), {}, [this] { m_editing->header(); });
    // The platform's quit request: the window is asked to close, which may be refused.
    a.define(QStringLiteral("quit"), QStringLiteral("Sair"), QStringLiteral("CmdOrCtrl+Q"), [] {
        // The event has to come from new: the queue takes ownership and deletes it after delivery.
        // Posting also lets this handler return before the quit request is processed.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
    a.define(QStringLiteral("new"), QStringLiteral("Novo"), QStringLiteral("CmdOrCtrl+N"), [this] { m_session->newTab(); });
    a.define(QStringLiteral("newTab"), QStringLiteral("Novo separador"), QStringLiteral("CmdOrCtrl+T"),
             [this] { m_session->newTab(); });
    a.define(QStringLiteral("open"), QStringLiteral("Abrir…"), QStringLiteral("CmdOrCtrl+O"), [this] { m_session->open(); });
    a.define(QStringLiteral("importPptx"), QStringLiteral("Importar PowerPoint…"), {}, [this] { m_session->importPptx(); });
    a.define(QStringLiteral("presentFile"), QStringLiteral("Apresentar ficheiro…"), QStringLiteral("CmdOrCtrl+Shift+O"),
             [this] { m_session->presentFile(); });
    // Cycling wraps around; a single tab stays.
    auto cycle = [this](int step) {
        // Maps places among the visible tabs to workspace indices, leaving out welcome tabs. With
        // a welcome tab at 0 and scripts at 1 and 2, shown is {1, 2}.
        QList<int> shown;
        for (int i = 0; i < m_ws->count(); ++i)
            if (!m_ws->tab(i).welcome)
                shown << i;
        // Also keeps the modulo below from dividing by zero when no script tab exists.
        if (shown.size() < 2)
            return;
        // indexOf() gives -1 when the active tab is a welcome tab; the clamp then counts from the
        // first script tab.
        const int at = std::max(0, int(shown.indexOf(m_ws->activeIndex())));
        // The size is added because % of a negative number is negative in C++. With three tabs,
        // going back from place 0 gives (0 - 1 + 3) % 3 = 2, the last one.
        m_ws->switchTo(shown[(at + step + shown.size()) % shown.size()]);
    };
    a.define(QStringLiteral("nextTab"), QStringLiteral("Separador seguinte"), QStringLiteral("Ctrl+Tab"), [cycle] { cycle(1); });
    a.define(QStringLiteral("prevTab"), QStringLiteral("Separador anterior"), QStringLiteral("Ctrl+Shift+Tab"),
             [cycle] { cycle(-1); });
    a.define(QStringLiteral("save"), QStringLiteral("Guardar"), QStringLiteral("CmdOrCtrl+S"), [this] { m_session->save(false); });
    a.define(QStringLiteral("saveAs"), QStringLiteral("Guardar como…"), QStringLiteral("CmdOrCtrl+Shift+S"),
             [this] { m_session->save(true); });
    a.define(QStringLiteral("closeTab"), QStringLiteral("Fechar (painel ativo ou separador)"), QStringLiteral("CmdOrCtrl+W"),
             [this] { closePanelOrTab(); });
    // In a text field the field's own undo; otherwise the editor's.
    a.define(QStringLiteral("undo"), QStringLiteral("Desfazer"), QStringLiteral("CmdOrCtrl+Z"), [this] {
        // Only QLineEdit and classes derived from it count as a text field here. With any other
        // focus widget the command acts on the editor and moves the focus there.
        if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return field->undo();
        m_view->undoEdit();
        m_ws->focusEditor();
    });
    a.define(QStringLiteral("redo"), QStringLiteral("Refazer"), QStringLiteral("Ctrl+Y"), [this] {
        if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return field->redo();
        m_view->redoEdit();
        m_ws->focusEditor();
    });
    a.define(QStringLiteral("goto"), QStringLiteral("Ir para a legenda nº…"), QStringLiteral("CmdOrCtrl+L"),
             [this] { m_numbering->goTo(); });
    a.define(QStringLiteral("split"), QStringLiteral("Nova legenda (dividir no cursor)"), QStringLiteral("CmdOrCtrl+Enter"),
             edit([this] { m_editing->split(); }));
    a.define(QStringLiteral("tira"), QStringLiteral("Inserir TIRA a seguir"), QStringLiteral("CmdOrCtrl+R"),
             edit([this] { m_editing->tira(); }));
    a.define(QStringLiteral("hide"), QStringLiteral("Esconder / mostrar legenda"), QStringLiteral("CmdOrCtrl+E"),
             edit([this] { m_editing->hide(); }));
    a.define(QStringLiteral("note"), QStringLiteral("Adicionar nota"), QStringLiteral("CmdOrCtrl+K"),
             edit([this] { m_editing->note(); }));
    a.define(QStringLiteral("bold"), QStringLiteral("Negrito"), QStringLiteral("CmdOrCtrl+B"), edit([this] { m_editing->bold(); }));
    a.define(QStringLiteral("italic"), QStringLiteral("Itálico"), QStringLiteral("CmdOrCtrl+I"),
             edit([this] { m_editing->italic(); }));
    a.define(QStringLiteral("join"), QStringLiteral("Unir com a seguinte"), QStringLiteral("CmdOrCtrl+U"),
             edit([this] { m_editing->join(); }));
    // The key appears only in the label; the accelerator argument stays empty, so this entry
    // itself asks for no key. The same holds for the next two.
    a.define(QStringLiteral("moveUp"), QStringLiteral("Mover para cima  (") + shownKeys(QStringLiteral("Alt-Up")) + QLatin1Char(')'), {}, edit([this] { m_editing->move(true); }));
    a.define(QStringLiteral("moveDown"), QStringLiteral("Mover para baixo  (") + shownKeys(QStringLiteral("Alt-Down")) + QLatin1Char(')'), {}, edit([this] { m_editing->move(false); }));
    a.define(QStringLiteral("deleteLine"), QStringLiteral("Apagar linha / TIRA  (") + shownAccelerator(QStringLiteral("CmdOrCtrl+Backspace")) + QLatin1Char(')'), {},
             edit([this] { m_editing->deleteLine(); }));
    a.define(QStringLiteral("editNumber"), QStringLiteral("Mudar o número da legenda…"), {},
             [this] { m_numbering->editNumberAtCursor(); });
    a.define(QStringLiteral("markScore"), QStringLiteral("Partitura marcada"), {}, [this] { m_numbering->toggleScore(); }, true);
    a.define(QStringLiteral("rescore"), QStringLiteral("Refazer a numeração de 5 em 5…"), {}, [this] { m_numbering->rescore(); });
    // Switches between Seq and Focon, starting from the mode numberingInUse() reports for the file
    // rather than from the menu's check mark.
    a.define(QStringLiteral("seq"), QStringLiteral("Numeração de 5 em 5"), QStringLiteral("CmdOrCtrl+Alt+5"), [this] {
        Tab *tab = m_ws->active();
        if (!tab)
            return;
        // Without hasFocon there is no second mode to switch to, so the numbering stays untouched
        // and the mark is set on again; triggering the command must not leave it off.
        if (tab->file.hasFocon)
            m_numbering->setNumMode(script::numberingInUse(tab->file) == script::NumMode::Seq ? script::NumMode::Focon
                                                                                             : script::NumMode::Seq);
        else
            m_actions->setChecked(QStringLiteral("seq"), true);
    }, true);
    a.watchKeys();
}

void EditorEdition::defineServiceActions()
{
    ActionTable &a = *m_actions;
    // A reference to the service itself, so the accent handlers that capture it stay valid after
    // this method returns, as long as the service lives.
    ThemeService &theme = m_services.theme;
    a.define(QStringLiteral("settings"), QStringLiteral("Definições…"), QStringLiteral("CmdOrCtrl+,"), [this] {
        openSettingsDialog(m_services.dialogs, m_services.settings, m_services.theme, [this] {
            // Unlike the wrapper for editing commands, this also takes the focus back from a
            // widget that is no longer visible, such as a control in a dialog that has been
            // hidden.
            QWidget *focus = QApplication::focusWidget();
            if (!focus || focus == &m_window || !focus->isVisible())
                m_ws->focusEditor();
        }, showPages(*m_remote, m_presenting->network(), m_services.settings));
    });
    defineThemeActions(a, theme);
    // The accent handlers only change the theme. The check marks are derived from it in
    // syncServiceChecks(), so the two entries can't both be marked.
    a.define(QStringLiteral("accentOmbrel"), accentName(Accent::Ombrel), {},
             [&theme] { theme.setAccent(accentKey(Accent::Ombrel)); }, true);
    a.define(QStringLiteral("accentCarmen"), accentName(Accent::Carmen), {},
             [&theme] { theme.setAccent(accentKey(Accent::Carmen)); }, true);
    a.define(QStringLiteral("help"), QStringLiteral("Atalhos e formato do ficheiro"), {}, [this] {
        showHelp(m_services, shell::vadoduziConfig().version, [this] { m_services.logPanel.toggleLog(true); });
    });
    // One handler serves both ids, so a change here reaches both entries. carriedChangelog() is
    // called at each trigger, not once at definition.
    auto history = [this] { showChangelog(m_services, carriedChangelog(), QStringLiteral("Histórico de versões")); };
    a.define(QStringLiteral("changelog"), QStringLiteral("Histórico de versões…"), {}, history);
    a.define(QStringLiteral("changelog2"), QStringLiteral("Histórico de versões…"), {}, history);
    a.define(QStringLiteral("about"), QStringLiteral("Acerca do Ombrel Vadoduzi"), {}, [this] {
        showAbout(m_services, QStringLiteral("Ombrel Vadoduzi"), shell::vadoduziConfig().version,
                  QStringLiteral("Vadoduzi para ópera e teatro: editar e apresentar."));
    });
    a.define(QStringLiteral("checkUpdates"), QStringLiteral("Verificar atualizações…"), {}, [this] {
        // Tested at each trigger, so the updates may be set up after the actions are defined.
        if (m_updates)
            m_updates->check();
    });
    a.define(QStringLiteral("log"), QStringLiteral("Registo (painel à direita)"), QStringLiteral("CmdOrCtrl+Alt+Shift+L"),
             [this] { m_services.logPanel.toggleLog(); }, true);
}

// Copies the state of the theme and the log panel into the check marks, one way only. It has to
// run again after either changes, or the menu shows the old state.
void EditorEdition::syncServiceChecks()
{
    ThemeService &theme = m_services.theme;
    syncThemeChecks(*m_actions, theme);
    m_actions->setChecked(QStringLiteral("accentOmbrel"), theme.accent() == Accent::Ombrel);
    m_actions->setChecked(QStringLiteral("accentCarmen"), theme.accent() == Accent::Carmen);
    m_actions->setChecked(QStringLiteral("log"), m_services.logPanel.logOpen());
}

// Tries the log panel, then the other panes, and last the active tab; the first that applies ends
// the call. Both panel cases start m_panelClosed, which the tab case consults.
void EditorEdition::closePanelOrTab()
{
    QWidget *focus = QApplication::focusWidget();
    LogPanel &log = m_services.logPanel;
    // An open log panel is not enough: the focus must be inside it. With the cursor in the script,
    // the command passes on to the panes and the tab.
    if (focus && log.isVisible() && log.isAncestorOf(focus)) {
        log.toggleLog(false);
        m_panelClosed.start();
        return;
    }
    if (m_panes->closeFocusedPane()) {
        m_panelClosed.start();
        return;
    }
    // A second press meant for the panel that just closed must not close the script.
    if (m_panelClosed.isValid() && m_panelClosed.elapsed() < panelCloseGuardMs)
        return;
    m_session->closeTab(m_ws->activeIndex());
}

void EditorEdition::bindTabKeys()
{
    // Ctrl+1…8 the tab at that place, Ctrl+9 the last; not while a dialog is open.
    for (int n = 1; n <= 9; ++n) {
        // Qt's digit keys are consecutive, so Key_0 + 3 is Key_3. On macOS Qt maps ControlModifier
        // to the Command key. The window is the parent and so owns the shortcuts.
        auto *key = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key(Qt::Key_0 + n)), &m_window);
        connect(key, &QShortcut::activated, this, [this, n] {
            if (m_services.dialogs.anyOpen())
                return;
            // Rebuilt at each press because tabs come and go; the digits count script tabs only.
            QList<int> shown;
            for (int i = 0; i < m_ws->count(); ++i)
                if (!m_ws->tab(i).welcome)
                    shown << i;
            // Needed for key 9: with an empty list its place would be -1, which passes the size
            // test below and would index out of range.
            if (shown.isEmpty())
                return;
            // With twelve script tabs, 9 goes to place 11, the last, not to the ninth. With three,
            // 5 gives place 4, which the test below ignores.
            const int at = n == 9 ? int(shown.size()) - 1 : n - 1;
            if (at < shown.size())
                m_ws->switchTo(shown[at]);
        });
    }
}

} // namespace ombrel::app
