// Every item of the editor's menus with a shortcut is reached by its keys,
// once, through the window as a user presses them. The menus themselves are
// the test's data: a command added to a menu is walked without a new row.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "editor/actions/ActionTable.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace ombrel;

namespace {

void walk(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->menu())
            walk(a->menu(), out);
        else if (!a->shortcut().isEmpty() && !a->objectName().isEmpty())
            out << a;
    }
}

QList<QAction *> shortcutItems(QWidget &window)
{
    QList<QAction *> out;
    if (auto *bar = window.findChild<QMenuBar *>())
        for (QAction *top : bar->actions())
            if (top->menu())
                walk(top->menu(), out);
    return out;
}

struct Opened : EditorWindow {
    Opened()
    {
        showActive();
        openScript("#% Formato: 2\n\n#= Título: Tosca\n\nUm\n\nDois\n");
    }
};

} // namespace

class MenuKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_window = std::make_unique<Opened>();
        QVERIFY(QTest::qWaitForWindowActive(m_window->window.get()));
        m_window->layer->editor()->actions().setRunner([this](const QString &id, const std::function<void()> &) {
            m_ran << id;
        });
    }
    void cleanupTestCase() { m_window.reset(); }

    void everyShortcutReachesItsItem_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QKeySequence>("keys");
        Opened probe;
        for (QAction *a : shortcutItems(*probe.window))
            QTest::newRow(qPrintable(a->objectName())) << a->objectName() << a->shortcut();
    }
    void everyShortcutReachesItsItem()
    {
        QFETCH(QString, id);
        QFETCH(QKeySequence, keys);
        QAction *item = m_window->layer->editor()->actions().action(id);
        QVERIFY(item);
        if (!item->isEnabled())
            QSKIP("disabled in this state");
        m_window->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window->window.get()));
        // Away from the editor and the panels, whose own keys come first.
        m_window->window->setFocus();
        m_ran.clear();
        QTest::keySequence(m_window->window.get(), keys);
        QCOMPARE(m_ran, QStringList{id});
    }

private:
    std::unique_ptr<Opened> m_window;
    QStringList m_ran;
};

QTEST_MAIN(MenuKeysTest)
#include "tst_menu_keys.moc"
