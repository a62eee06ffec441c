/*
 * Keeps the language menu, the context menu and the stored translation record in step with the
 * workspace. Workspace signals refill the menu, and a choice there sets the language view. The
 * record is read when a file is loaded, and written when it is saved or a mark is cleared. Both go
 * by the tab's file handle, so a tab without one stores nothing.
 */
#include "app/LanguageTools.h"

#include "app/files/FileSession.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"
#include "files/FS.h"
#include "files/MarksFile.h"
#include "script/TranslationChecks.h"

#include <QActionGroup>
#include <QTextBlock>
#include <QTextDocument>
#include <QMenu>

namespace ombrel::app {

// Derives the name from the marks file's, so both follow one naming rule. chop() drops seven
// characters whatever they are, so the result is right only while marksFileName() ends its names
// in ".marcas".
QString translationRecordName(const QString &scriptName)
{
    QString name = files::marksFileName(scriptName);
    name.chop(int(qstrlen(".marcas")));
    return name + QStringLiteral(".traducoes");
}

LanguageTools::LanguageTools(editor::Workspace &workspace, files::FileSession &session,
                             std::function<void(const QString &)> status, QObject *parent)
    : QObject(parent), m_ws(workspace), m_session(session), m_status(std::move(status))
{
    connect(&m_ws, &editor::Workspace::refreshed, this, &LanguageTools::fillMenu);
    connect(&m_ws, &editor::Workspace::activeChanged, this, &LanguageTools::fillMenu);
    // The session's signals carry a tab id; when no tab has it, nullptr makes both handlers do
    // nothing.
    auto byId = [this](const QString &tabId) -> editor::Tab * {
        for (int i = 0; i < m_ws.count(); ++i)
            if (m_ws.tab(i).id == tabId)
                return &m_ws.tab(i);
        return nullptr;
    };
    connect(&m_session, &files::FileSession::fileLoaded, this, [this, byId](const QString &tabId) {
        if (editor::Tab *tab = byId(tabId))
            readRecord(*tab);
    });
    connect(&m_session, &files::FileSession::fileSaved, this, [this, byId](const QString &tabId, const QString &) {
        if (editor::Tab *tab = byId(tabId))
            writeRecord(*tab);
    });
}

void LanguageTools::defineActions(editor::ActionTable &a)
{
    a.define(QStringLiteral("translationDone"), QStringLiteral("Marcar tradução como atualizada"), {}, [this] {
        if (!m_ws.clearStaleTranslation()) {
            m_status(QStringLiteral("Esta legenda não tem tradução por atualizar"));
            return;
        }
        m_status(QStringLiteral("Tradução marcada como atualizada"));
        if (editor::Tab *tab = m_ws.active())
            writeRecord(*tab);
    });
}

void LanguageTools::offerInContextMenu(editor::EditorView &view)
{
    view.addContextItems([this, &view](QMenu &menu, int position) {
        // A line number counted from 0. The action below captures it, so it clears the line the
        // menu was opened on, wherever the cursor stands.
        const int line = view.document()->findBlock(position).blockNumber();
        if (!m_ws.staleTranslationAt(line))
            return;
        menu.addSeparator();
        QAction *done = menu.addAction(QStringLiteral("Marcar tradução como atualizada"));
        connect(done, &QAction::triggered, this, [this, line] {
            if (m_ws.clearStaleTranslation(line)) {
                m_status(QStringLiteral("Tradução marcada como atualizada"));
                if (editor::Tab *tab = m_ws.active())
                    writeRecord(*tab);
            }
        });
    });
}

void LanguageTools::setMenu(QMenu *menu)
{
    m_menu = menu;
    m_shown.clear();
    fillMenu();
}

void LanguageTools::fillMenu()
{
    if (!m_menu)
        return;
    editor::Tab *tab = m_ws.active();
    const script::ScriptLanguages langs = tab && !tab->welcome ? script::scriptLanguages(tab->blocks)
                                                                : script::ScriptLanguages{};
    const QString view = tab ? tab->languageView : QString();
    // Refreshes that change neither languages nor view leave the menu alone. The isEmpty() test
    // still lets a new menu be filled when there are no languages and no view, which would equal
    // the values remembered.
    if (langs.all == m_shown && view == m_shownView && !m_menu->isEmpty())
        return;
    m_shown = langs.all;
    m_shownView = view;
    m_menu->clear();
    auto *group = new QActionGroup(m_menu);
    auto add = [&](const QString &text, const QString &lang) {
        QAction *item = m_menu->addAction(text);
        item->setCheckable(true);
        item->setChecked(view == lang);
        item->setData(lang);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, lang] {
            m_ws.setLanguageView(lang);
            fillMenu();
        });
    };
    add(QStringLiteral("Todas as línguas"), QString());
    m_menu->addSeparator();
    for (const QString &lang : std::as_const(langs.all))
        add(QStringLiteral("Só ") + script::languageName(lang), lang);
    // With a single language the menu stays enabled while a view is set, or "Todas as línguas"
    // could not be reached to leave that view.
    m_menu->setEnabled(langs.all.size() > 1 || !view.isEmpty());
}

void LanguageTools::readRecord(editor::Tab &tab)
{
    // Without a record the translations as opened count as up to date: the
    // refresh of the opening has learnt them already.
    if (tab.handle.isEmpty())
        return;
    const auto path = files::FS::sibling(tab.handle, translationRecordName(tab.file.name));
    if (!path)
        return;
    const auto bytes = files::FS::read(*path);
    if (!bytes)
        return;
    if (auto record = script::TranslationRecord::fromBytes(bytes.value().bytes))
        tab.translationRecord = std::move(*record);
    else
        m_status(QStringLiteral("\"") + translationRecordName(tab.file.name)
                 + QStringLiteral("\" não se consegue ler: as traduções contam como atualizadas"));
    // The opening's refresh ran before this record was there, so the active tab needs another one
    // to show its marks.
    if (&tab == m_ws.active())
        m_ws.refresh(true);
}

void LanguageTools::writeRecord(editor::Tab &tab)
{
    if (tab.handle.isEmpty())
        return;
    // Pruned first, so that the tests below judge the record as it would be written.
    tab.translationRecord.prune(tab.blocks);
    const auto path = files::FS::sibling(tab.handle, translationRecordName(tab.file.name));
    if (!path)
        return;
    // A script without translations leaves nothing beside it.
    if (tab.translationRecord.isEmpty() && !files::FS::read(*path))
        return;
    // An unchanged record is still written where no file can be read yet, as after saving the
    // script under a new name.
    if (!tab.translationRecord.changed() && files::FS::read(*path))
        return;
    // Marked as stored only after a successful write: after a failure a changed record still
    // counts as changed, and the next save tries again.
    if (const auto done = files::FS::writeBytes(*path, tab.translationRecord.bytes()); !done)
        m_status(QStringLiteral("\"") + translationRecordName(tab.file.name) + QStringLiteral("\" não foi gravado (")
                 + done.error() + u')');
    else
        tab.translationRecord.markStored();
}

} // namespace ombrel::app
