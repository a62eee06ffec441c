// The editor edition's menu bar: which commands each menu holds, in order,
// the items the system's text fields supply, and the menus other parts fill.
#include "app/EditorEdition.h"

#include "app/EditorPanes.h"
#include "app/LanguageTools.h"
#include "app/ProfileConfig.h"
#include "app/ProjectionScreens.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace ombrel::app {

using namespace editor;

// Turns the table below into the window's menu bar, then finishes what the table can't express:
// menu roles, a window menu on macOS, and the submenus other parts fill. m_view, m_screens,
// m_profileConfig and m_languages are used directly in this run, so they have to exist before it
// is called; m_panes is first needed when Copiar is chosen.
void EditorEdition::buildMenus()
{
    // A plain id is the one its command was defined under, as "preview" is in
    // EditorPanes::defineActions. Ids with "@" are met by the system lambda below. An entry with
    // ">" repeats the title of a submenu listed in the third member: ">Tema" goes with "Tema" and
    // its three theme commands. Línguas, Projetar em and Perfil da projeção have empty lists here
    // because they are handed over at the end of this method.
    const QList<MenuSpec> menus = {
        {QStringLiteral("Ficheiro"),
         {QStringLiteral("new"), QStringLiteral("newTab"), QStringLiteral("open"), QStringLiteral("presentFile"),
          QStringLiteral("-"), QStringLiteral("importPptx"), QStringLiteral("comparePptx"), QStringLiteral("importTranslation"), QStringLiteral("-"),
          QStringLiteral("save"), QStringLiteral("saveAs"), QStringLiteral("export"),
          QStringLiteral("exportSubtitles"), QStringLiteral("header"),
          QStringLiteral("markVersion"), QStringLiteral("-"), QStringLiteral("print"), QStringLiteral("-"),
          QStringLiteral("closeTab"), QStringLiteral("-"), QStringLiteral("settings"), QStringLiteral("-"),
          QStringLiteral("quit")}},
        {QStringLiteral("Editar"),
         {QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("-"), QStringLiteral("@cut"), QStringLiteral("@copy"),
          QStringLiteral("@paste"), QStringLiteral("@selectAll"), QStringLiteral("-"), QStringLiteral("find"),
          QStringLiteral("goto")}},
        {QStringLiteral("Legenda"),
         {QStringLiteral("split"), QStringLiteral("tira"), QStringLiteral("hide"), QStringLiteral("note"), QStringLiteral("-"),
          QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("join"), QStringLiteral("-"),
          QStringLiteral("moveUp"), QStringLiteral("moveDown"), QStringLiteral("deleteLine"), QStringLiteral("-"),
          QStringLiteral("editNumber"), QStringLiteral("markScore"), QStringLiteral("rescore"), QStringLiteral("nextWarn"),
          QStringLiteral("prevWarn"), QStringLiteral("-"), QStringLiteral("translationDone")}},
        {QStringLiteral("Ver"),
         {QStringLiteral("paneLeft"), QStringLiteral("paneRight"), QStringLiteral("nextTab"), QStringLiteral("prevTab"),
          QStringLiteral("-"), QStringLiteral("preview"), QStringLiteral("resetPanes"), QStringLiteral("versions"),
          QStringLiteral("withNotes"), QStringLiteral(">Línguas"), QStringLiteral("spelling"),
          QStringLiteral("warnings"), QStringLiteral("marks"), QStringLiteral("seq"), QStringLiteral("-"), QStringLiteral(">Tema"),
          QStringLiteral(">Cor de destaque")},
         {{QStringLiteral("Tema"), {QStringLiteral("themeAuto"), QStringLiteral("themeLight"), QStringLiteral("themeDark")}},
          {QStringLiteral("Cor de destaque"), {QStringLiteral("accentOmbrel"), QStringLiteral("accentCarmen")}},
          {QStringLiteral("Línguas"), {}}}},
        {QStringLiteral("Projeção"),
         {QStringLiteral("present"), QStringLiteral("presentHere"), QStringLiteral("projTestMode"), QStringLiteral("-"),
          QStringLiteral("projDebug"), QStringLiteral("projTest"), QStringLiteral("projArea"),
          QStringLiteral(">Perfil da projeção"), QStringLiteral("-"), QStringLiteral("projSwap"),
          QStringLiteral(">Projetar em"), QStringLiteral("projScreen"), QStringLiteral("-"), QStringLiteral("projNetQr"), QStringLiteral("projNetQrStage"), QStringLiteral("projNetCodes"),
          QStringLiteral("-"), QStringLiteral("projFollow"), QStringLiteral("projTakeOver")},
         {{QStringLiteral("Projetar em"), {}}, {QStringLiteral("Perfil da projeção"), {}}}},
        {QStringLiteral("Ajuda"),
         {QStringLiteral("help"), QStringLiteral("changelog2"), QStringLiteral("checkUpdates"), QStringLiteral("-"),
          QStringLiteral("log"), QStringLiteral("-"), QStringLiteral("about")}},
    };
    // Makes the action for an "@" id, owned by this object. The last branch tests nothing, so an
    // id that is not cut, copy or paste becomes Selecionar tudo; a new "@" id needs its own branch
    // before it.
    auto system = [this](const QString &id) -> QAction * {
        auto *action = new QAction(this);
        if (id == QLatin1String("@cut")) {
            action->setText(QStringLiteral("Cortar"));
            connect(action, &QAction::triggered, m_view, &QPlainTextEdit::cut);
        } else if (id == QLatin1String("@copy")) {
            action->setText(QStringLiteral("Copiar"));
            // Copy can't go straight to the text view as cut and paste do: the preview gets the
            // first chance, and the editor copies when copyFromPreview answers false.
            connect(action, &QAction::triggered, this, [this] {
                if (!m_panes->copyFromPreview())
                    m_view->copy();
            });
        } else if (id == QLatin1String("@paste")) {
            action->setText(QStringLiteral("Colar"));
            connect(action, &QAction::triggered, m_view, &QPlainTextEdit::paste);
        } else {
            action->setText(QStringLiteral("Selecionar tudo"));
            connect(action, &QAction::triggered, m_view, &QPlainTextEdit::selectAll);
        }
        return action;
    };
    QMenuBar *bar = m_actions->buildMenuBar(menus, system, &m_window);
    // The cast gives null when the window's layout is not a vertical box, and the bar is then left
    // out of the layout.
    if (auto *column = qobject_cast<QVBoxLayout *>(m_window.layout()))
        column->setMenuBar(bar);
    // On macOS these move to the application menu by their role; elsewhere
    // the roles change nothing.
    const std::pair<const char *, QAction::MenuRole> roles[] = {
        {"about", QAction::AboutRole}, {"settings", QAction::PreferencesRole}, {"quit", QAction::QuitRole},
        {"checkUpdates", QAction::ApplicationSpecificRole}};
    // An id the action table doesn't know gives null and is passed over, so this list may name
    // commands an edition lacks.
    for (const auto &[id, role] : roles)
        if (QAction *a = m_actions->action(QString::fromLatin1(id)))
            a->setMenuRole(role);
#ifdef Q_OS_MACOS
    if (QAction *quit = m_actions->action(QStringLiteral("quit")))
        quit->setText(QStringLiteral("Sair do Ombrel Vadoduzi"));
    QMenu *windowMenu = bar->addMenu(QStringLiteral("Janela"));
    // Qt reads Ctrl as the Command key on macOS, so this shows and works as Cmd+M.
    windowMenu->addAction(QStringLiteral("Minimizar"), QKeySequence(QStringLiteral("Ctrl+M")), &m_window,
                          &QWidget::showMinimized);
    windowMenu->addAction(QStringLiteral("Zoom"), &m_window, [this] {
        // Works as a toggle: a maximised window goes back to its normal size, and otherwise it is
        // maximised.
        m_window.isMaximized() ? m_window.showNormal() : m_window.showMaximized();
    });
    windowMenu->addSeparator();
    windowMenu->addAction(QStringLiteral("Trazer tudo para a frente"), &m_window, [this] { m_window.raise(); });
#endif
    // findChildren searches nested children too, so submenus are found as well as top menus. They
    // are recognised by title, so the text here must stay the same as in the table; after a change
    // on one side the menu would simply stay unfilled. The titles with accents are compared
    // through QStringLiteral because QLatin1String would read each byte of a UTF-8 "ç" or "ã" as a
    // separate character and never match.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        if (menu->title() == QLatin1String("Projetar em"))
            m_screens->setTargetsMenu(menu);
        else if (menu->title() == QStringLiteral("Perfil da projeção"))
            m_profileConfig->setMenu(menu);
        else if (menu->title() == QStringLiteral("Línguas"))
            m_languages->setMenu(menu);
    // The check items follow the state however it changed (menu, dialog, status bar counter).
    syncServiceChecks();
    // The call above sets the marks for the state at start; these connections repeat it after each
    // later change of theme, accent or log panel.
    connect(&m_services.theme, &ThemeService::themeChosen, this, &EditorEdition::syncServiceChecks);
    connect(&m_services.theme, &ThemeService::accentChosen, this, &EditorEdition::syncServiceChecks);
    connect(&m_services.logPanel, &LogPanel::openChanged, this, &EditorEdition::syncServiceChecks);
}

} // namespace ombrel::app
