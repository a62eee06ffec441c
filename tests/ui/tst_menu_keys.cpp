// Every item of both editions' menus with a shortcut is reached by its keys,
// once, through the window as a user presses them. The menus themselves are
// the test's data: a command added to a menu is walked without a new row.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/duvarivozeza/Duvarivozeza.h"
#include "editor/actions/ActionTable.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>

using namespace ombrel;

namespace {

// Goes down into submenus and keeps menu order. Items without a shortcut or an object name are
// left out; the object name matters because the test uses it as the command's id.
void walk(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->menu())
            walk(a->menu(), out);
        else if (!a->shortcut().isEmpty() && !a->objectName().isEmpty())
            out << a;
    }
}

// Empty when the window has no menu bar, in which case the edition adds no rows.
QList<QAction *> shortcutItems(QWidget &window)
{
    QList<QAction *> out;
    if (auto *bar = window.findChild<QMenuBar *>())
        for (QAction *top : bar->actions())
            if (top->menu())
                walk(top->menu(), out);
    return out;
}

// A shown window of either edition. Only Vadoduzi gets a script, since the other edition has no
// editor to open it in.
struct Opened : EditorWindow {
    explicit Opened(shell::Edition edition = shell::Edition::Vadoduzi) : EditorWindow(nullptr, edition)
    {
        showActive();
        if (edition == shell::Edition::Vadoduzi)
            openScript("#% Formato: 2\n\n#= Título: Tosca\n\nUm\n\nDois\n");
    }
    editor::ActionTable &actions()
    {
        // layer->editor() is null in the Duvarivozeza edition, so this also picks the right table
        // of commands.
        return layer->editor() ? layer->editor()->actions() : layer->duvarivozeza()->actions();
    }
};

} // namespace

class MenuKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the data function, which needs the windows to read their menus.
    void initTestCase()
    {
        for (const shell::Edition edition : {shell::Edition::Vadoduzi, shell::Edition::Duvarivozeza}) {
            auto &w = m_windows[edition];
            w = std::make_unique<Opened>(edition);
            QVERIFY(QTest::qWaitForWindowExposed(w->window.get()));
            // The runner replaces carrying out a command: it notes the id and drops the function.
            // So no dialog opens and no command changes the state for the rows after it.
            w->actions().setRunner([this](const QString &id, const std::function<void()> &) { m_ran << id; });
        }
    }
    // The windows go here, while the application is still running.
    void cleanupTestCase() { m_windows.clear(); }

    void everyShortcutReachesItsItem_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QKeySequence>("keys");
        // The edition is part of the row's name because the same command can be in both menus.
        for (const auto &[edition, name] : {std::pair(shell::Edition::Vadoduzi, "vadoduzi"),
                                            std::pair(shell::Edition::Duvarivozeza, "duvarivozeza")})
            for (QAction *a : shortcutItems(*m_windows[edition]->window))
                QTest::addRow("%s %s", name, qPrintable(a->objectName())) << int(edition) << a->objectName() << a->shortcut();
    }
    void everyShortcutReachesItsItem()
    {
        QFETCH(int, edition);
        QFETCH(QString, id);
        QFETCH(QKeySequence, keys);
        Opened &w = *m_windows[shell::Edition(edition)];
        QAction *item = w.actions().action(id);
        QVERIFY(item);
        // A disabled action does not react to its keys, so there is nothing to test.
        if (!item->isEnabled())
            QSKIP("disabled in this state");
        w.window->raise();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Away from the editor and the panels, whose own keys come first.
        w.window->setFocus();
        // Cleared just before the keys, so that only what they cause is counted.
        m_ran.clear();
        QTest::keySequence(w.window.get(), keys);
        // The exact list is compared. An empty one means that the keys did not arrive, or that two
        // enabled actions share them, which Qt treats as ambiguous. A longer one means that the
        // command ran twice.
        QCOMPARE(m_ran, QStringList{id});
    }

private:
    // The windows live for the whole run and are shared by the rows, so a test must not leave one
    // in a changed state.
    std::map<shell::Edition, std::unique_ptr<Opened>> m_windows;
    QStringList m_ran;
};

QTEST_MAIN(MenuKeysTest)
#include "tst_menu_keys.moc"
