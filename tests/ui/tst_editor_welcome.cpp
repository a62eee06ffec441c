// The welcome screen of the editor edition: shown while no script is open,
// left by creating or opening a script, back when the last tab closes.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "app/files/FileSession.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ombrel;

// Widgets are reached by object name ("welcome", "wNew", "wRecentBox" and others), so renaming one
// in the window breaks these tests at run time, not when they are built.
class EditorWelcomeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOnWelcomeAndComesBackWhenTheLastTabCloses()
    {
        EditorWindow w;
        // QApplication::focusWidget() gives a widget only while a window of the application is
        // active, so the focus check below depends on this.
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // One pointer serves the whole test: the same widget is hidden and shown again, not built
        // anew.
        auto *welcome = w.window->findChild<QWidget *>(QStringLiteral("welcome"));
        QVERIFY(welcome && welcome->isVisible());
        QVERIFY(!w.window->findChild<QWidget *>(QStringLiteral("wRecentBox"))->isVisible()); // nothing recent yet
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Ombrel Vadoduzi"));
        QTRY_COMPARE(QApplication::focusWidget(), w.window->findChild<QPushButton *>(QStringLiteral("wNew")));

        // The new script is untitled and its name goes in front of the application's in the title.
        w.window->findChild<QPushButton *>(QStringLiteral("wNew"))->click();
        QVERIFY(!welcome->isVisible());
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Sem título.ombrel — Ombrel Vadoduzi"));

        const QString file = w.data.filePath(QStringLiteral("Turandot.ombrel"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\nNessun dorma\n");
        // Closed before it is opened in the editor, so that the text is on disk when it is read.
        out.close();
        w.layer->editor()->openPaths({file});
        editor::Workspace &ws = w.layer->editor()->workspace();
        QCOMPARE(ws.count(), 1); // the untouched new tab was replaced
        files::FileSession &session = w.layer->editor()->session();
        // The last tab goes, and the welcome screen must be back as soon as the call returns.
        session.closeTab(ws.activeIndex());
        QVERIFY(welcome->isVisible());
        QVERIFY(w.window->findChild<QWidget *>(QStringLiteral("wRecentBox"))->isVisible());
        auto *recent = w.window->findChild<QPushButton *>(QStringLiteral("wRecentOpen"));
        QVERIFY(recent);
        // The full path is in the tooltip, which tells apart files of the same name in different
        // folders.
        QCOMPARE(recent->toolTip(), file);

        recent->click();
        QVERIFY(!welcome->isVisible());
        QCOMPARE(ws.active()->file.name, QStringLiteral("Turandot.ombrel"));

        // Closing the script again brings back the welcome screen, where the clear button is. With
        // the list emptied, the whole box hides.
        session.closeTab(ws.activeIndex());
        w.window->findChild<QPushButton *>(QStringLiteral("wClear"))->click();
        QVERIFY(!w.window->findChild<QWidget *>(QStringLiteral("wRecentBox"))->isVisible());
    }

    // Right goes to the next button, End to the last and Home to the first. From the second key
    // on, the event goes to whichever widget then has the focus, as real typing would.
    void arrowKeysMoveBetweenTheButtons()
    {
        EditorWindow w;
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto *first = w.window->findChild<QPushButton *>(QStringLiteral("wNew"));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w.window->findChild<QPushButton *>(QStringLiteral("wOpen")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), w.window->findChild<QPushButton *>(QStringLiteral("wPresent")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), first);
    }
};

QTEST_MAIN(EditorWelcomeTest)
#include "tst_editor_welcome.moc"
