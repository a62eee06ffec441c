// Tabs in the editor window: the keys that pick and cycle them, the close
// buttons, and Ctrl+W closing the focused panel before any script.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/Services.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace ombrel;

namespace {

// Writes three scripts to the data folder and opens them in one call. The last one ends up active,
// so the tests begin on Tres.ombrel with the tabs in the order Um, Dois, Tres.
struct ThreeScripts : EditorWindow {
    ThreeScripts()
    {
        window->activateWindow();
        QStringList paths;
        for (const char *name : {"Um.ombrel", "Dois.ombrel", "Tres.ombrel"}) {
            const QString path = data.filePath(QString::fromLatin1(name));
            // The file is closed when it goes out of scope at the end of each turn, so its content
            // is on disk before openPaths reads it.
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\nTexto\n");
            paths << path;
        }
        layer->editor()->openPaths(paths);
    }
    editor::Workspace &ws() { return layer->editor()->workspace(); }
    // Dereferences the active tab, so at least one script must be open.
    QString active() { return ws().active()->file.name; }
    QWidget *editorView() { return window->findChild<QWidget *>(QStringLiteral("editor")); }
};

} // namespace

class EditorTabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ctrl with a digit picks a tab by position, except that 9 means the last one, here the third.
    // A digit with no tab behind it leaves the active one alone.
    void keysPickAndCycleTabs()
    {
        ThreeScripts w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
        QTest::keyClick(w.editorView(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(w.active(), QStringLiteral("Um.ombrel"));
        QTest::keyClick(w.editorView(), Qt::Key_9, Qt::ControlModifier);
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
        QTest::keyClick(w.editorView(), Qt::Key_8, Qt::ControlModifier); // no eighth tab
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
        w.layer->editor()->actions().trigger(QStringLiteral("nextTab")); // wraps around
        QCOMPARE(w.active(), QStringLiteral("Um.ombrel"));
        // Going back from the first tab wraps to the last, the mirror of the step above.
        w.layer->editor()->actions().trigger(QStringLiteral("prevTab"));
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
    }

    // Ctrl+Tab and Ctrl+Shift+Tab (as the keyboard sends it, a Backtab) go
    // round the open scripts from wherever the focus is in the window.
    void ctrlTabCyclesFromEveryPart_data()
    {
        // Each row runs the test below once with the focus in a different part of the window: the
        // text, the preview, and two widgets that are looked up after the find action has run.
        QTest::addColumn<QString>("from");   // object name of the focused widget
        for (const char *from : {"editor", "preview", "fq", "fcase"})
            QTest::newRow(from) << QString::fromLatin1(from);
    }
    void ctrlTabCyclesFromEveryPart()
    {
        QFETCH(QString, from);
        ThreeScripts w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Without this the find widgets would not be visible and could not take the focus.
        w.layer->editor()->actions().trigger(QStringLiteral("find"));
        auto *at = w.window->findChild<QWidget *>(from);
        QVERIFY(at && at->isVisible());
        at->setFocus();
        QTRY_VERIFY(at->hasFocus());
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
        // Each key goes to whichever widget has the focus at that moment, as from a real keyboard,
        // because switching tabs may move it. The round is Tres, Um, Dois and back through Um to
        // Tres, so it wraps in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.active(), QStringLiteral("Um.ombrel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.active(), QStringLiteral("Dois.ombrel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.active(), QStringLiteral("Um.ombrel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
    }

    // Closes the first tab while the third is active. The others move down one place, so Dois
    // takes index 0, and the active script must stay the same although its index has changed.
    void closeButtonClosesItsOwnTab()
    {
        ThreeScripts w;
        auto *strip = w.window->findChild<QTabBar *>(QStringLiteral("tabs"));
        QCOMPARE(strip->count(), 3);
        auto *first = qobject_cast<QToolButton *>(strip->tabButton(0, QTabBar::RightSide));
        QVERIFY(first);
        QCOMPARE(first->text(), QStringLiteral("×"));
        QCOMPARE(first->toolTip(), QStringLiteral("Fechar"));
        first->click();
        QCOMPARE(w.ws().count(), 2);
        QCOMPARE(w.ws().tab(0).file.name, QStringLiteral("Dois.ombrel"));
        QCOMPARE(w.active(), QStringLiteral("Tres.ombrel"));
    }

    void ctrlWClosesTheFocusedLogPanelFirst()
    {
        ThreeScripts w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        app::LogPanel &log = w.layer->services().logPanel;
        log.toggleLog(true);
        QVERIFY(log.isVisible());
        log.setFocus();
        // The panel may have a child that takes the focus or may hold it itself, so both cases are
        // allowed for here and in the check below.
        QWidget *inside = log.focusWidget() ? log.focusWidget() : &log;
        inside->setFocus();
        QVERIFY(log.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &log);
        // With the focus in the log, closing hides the panel and leaves all three scripts open.
        w.layer->editor()->actions().trigger(QStringLiteral("closeTab"));
        QVERIFY(!log.isVisible());
        QCOMPARE(w.ws().count(), 3);
        w.layer->editor()->actions().trigger(QStringLiteral("closeTab")); // the same key again, too soon
        QCOMPARE(w.ws().count(), 3);
        // The wait outlasts the time in which a repeated close is ignored. Only then does the
        // action reach a script, taking the count from 3 to 2; a shorter pause could leave it at
        // 3.
        QTest::qWait(850);
        w.layer->editor()->actions().trigger(QStringLiteral("closeTab"));
        QCOMPARE(w.ws().count(), 2);
    }
};

QTEST_MAIN(EditorTabsTest)
#include "tst_editor_tabs.moc"
