// The application services as the editor window offers them: hover tips of
// the editor through the window's one tooltip, the menu items for settings,
// theme, accent and the log panel, and the focus coming back from the panel.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"
#include "services/widgets/Tooltips.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBlock>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// An editor window with a single script open, written to a file in the window's data folder and
// opened by path. The tests work on the view, the tooltip and the actions of this window.
struct OneScript : EditorWindow {
    explicit OneScript(const QByteArray &text)
    {
        window->resize(1000, 700);
        window->activateWindow();
        const QString path = data.filePath(QStringLiteral("Ato1.ombrel"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        // The header comes before the test's text in the file. The tests find their place by
        // searching for text and not by a fixed position, so they don't depend on its length.
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\n" + text);
        out.close();
        layer->editor()->openPaths({path});
    }
    editor::EditorView &view() { return layer->editor()->workspace().view(); }
    Tooltips &tips() { return layer->services().tooltips; }
    editor::ActionTable &actions() { return layer->editor()->actions(); }
    bool checked(const QString &id) { return actions().action(id)->isChecked(); }
};

// Collects the texts of the labels inside the tooltip, in the order of the widget tree. The caller
// takes the first one for the tip's first line.
QStringList shownLines(QWidget *tip)
{
    QStringList out;
    for (QLabel *l : tip->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// The search goes through all levels, so submenus such as "Tema" are found from the menu bar as
// well. Null when no title matches, and itemsOf() doesn't check for that.
QMenu *menuNamed(QMenuBar *bar, const QString &title)
{
    for (QMenu *menu : bar->findChildren<QMenu *>())
        if (QString(menu->title()).remove(QLatin1Char('&')) == title) // the Alt letter's mark
            return menu;
    return nullptr;
}

// Lists a menu's entries in order, without separators. A plain item appears by its action's object
// name and a submenu as ">" with its title, for instance ">Tema", so the two can't be confused.
QStringList itemsOf(QMenu *menu)
{
    QStringList ids;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            ids << (a->menu() ? QLatin1Char('>') + QString(a->menu()->title()).remove(QLatin1Char('&')) : a->objectName());
    return ids;
}

} // namespace

class EditorServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected text is compared with the start of the tip's first line. The rows over the text
    // give the message, while the margin rows give just the mark, ✖ for an error or ⚠ for a
    // warning. In a margin row, the hovered text only tells which block's number is meant.
    void hoverTipsShowInTheSharedTooltip_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("hovered"); // the text under the pointer
        QTest::addColumn<bool>("margin");     // the block's number instead of the text
        QTest::addColumn<QString>("firstLine");
        const QByteArray wide = "Uma linha tão comprida que nunca caberia na largura da projeção nem que a letra "
                                "fosse muito pequena, com mais palavras, e ainda mais palavras no fim dela\n";
        QTest::newRow("unpaired asterisk in the text")
            << QByteArray("Texto com *asterisco\n") << "*"
            << false << "✖ Asterisco sem par: negrito ou itálico por fechar (ou um * a mais)";
        QTest::newRow("line too wide in the text")
            << wide << "dela" << false
            << "⚠ Não cabe na largura da projeção (perfil \"Predefinição\"): o que passa fica sublinhado";
        QTest::newRow("number of a block with an error") << QByteArray("Texto com *asterisco\n") << "T" << true
                                                         << "✖ ";
        QTest::newRow("number of a block with a warning") << wide << "U" << true << "⚠ ";
    }
    // Finds a point over the text or over the block's number, moves the mouse there, and follows
    // the tip from its delayed appearance to the key press that hides it.
    void hoverTipsShowInTheSharedTooltip()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, hovered);
        QFETCH(bool, margin);
        QFETCH(QString, firstLine);
        OneScript w(script);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        editor::EditorView &view = w.view();
        QTextCursor at = view.document()->find(hovered);
        QVERIFY(!at.isNull());
        // find() returns a selection; this collapses it to its start, so that cursorRect() gives
        // the left edge of the hovered text. The two pixels added next put the point on the letter
        // itself.
        at.setPosition(at.selectionStart());
        QPoint point = view.cursorRect(at).center() + QPoint(2, 0);
        QWidget *target = view.viewport();
        if (margin) {
            target = &view.margins();
            // Four pixels below the top of the block's line, so the point is inside that line and
            // not on the border with the one above.
            const int y = int(view.lineRect(at.block()).top()) + 4;
            // An x of -1 stands for "not found yet": the loop below runs while it is negative, and
            // the check after it fails if no tip was met.
            point = QPoint(-1, y);
            // The place of the number in the margin isn't fixed here. The scan asks for the tip
            // pixel by pixel from the left and stops at the first x that has one, then goes two
            // pixels further in.
            for (int x = 0; x < target->width() && point.x() < 0; ++x)
                if (!view.margins().tipAt(QPoint(x, y)).text.isEmpty())
                    point.setX(x + 2);
            QVERIFY(point.x() >= 0);
        }
        QTest::mouseMove(target, point);
        // The tip must not show at once; it comes after a delay, which the next line waits out.
        QVERIFY(!w.tips().visible());
        QTRY_VERIFY(w.tips().visible());
        // The tooltip is shared by the whole window, so it has to know which widget it speaks for:
        // the text area in some rows, the margin in others.
        QCOMPARE(w.tips().control(), target);
        const QStringList lines = shownLines(w.tips().tip());
        QVERIFY2(!lines.isEmpty() && lines.front().startsWith(firstLine), qPrintable(lines.join('|')));
        QTest::keyClick(&view, Qt::Key_Right); // any key hides it
        QVERIFY(!w.tips().visible());
    }

    // The tip belongs to what was under the pointer in one tab. When another tab comes to the
    // front, it has to go even though the mouse didn't move, and it must not return for a point
    // that has nothing to tell there.
    void hoverTipGoesWithTheTabItWasAbout()
    {
        const QByteArray wide = "Uma linha tão comprida que nunca caberia na largura da projeção nem que a letra "
                                "fosse muito pequena, com mais palavras, e ainda mais palavras no fim dela\n";
        // Cutting off the final line break makes the wide line the last block, so the space right
        // below it is empty.
        OneScript w(wide.chopped(1)); // the too wide line is the last one
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        for (const char *name : {"Ato2.ombrel", "Ato3.ombrel"}) {
            const QString path = w.data.filePath(QString::fromLatin1(name));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The second script has the same wide line and the third has only short ones. The
            // third is therefore the tab where the same point lies beyond the text.
            out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\n"
                      + (QByteArray(name) == "Ato2.ombrel" ? wide : QByteArray("Curta\nbreve\n")));
            out.close();
            w.layer->editor()->openPaths({path});
        }
        editor::Workspace &ws = w.layer->editor()->workspace();
        QCOMPARE(ws.count(), 3);
        editor::EditorView &view = w.view();

        // The pointer rests over the too wide line of the first tab: its tip shows.
        ws.switchTo(0);
        // This word ends the wide line, far to the right, which is what puts the point past the
        // end of "Curta" or "breve" in the third tab.
        QTextCursor at = view.document()->find("dela");
        QVERIFY(!at.isNull());
        at.setPosition(at.selectionStart());
        const QPoint point = view.cursorRect(at).center() + QPoint(2, 0);
        // Below the last line is empty space, even straight under its letters.
        const QRectF last = view.lineRect(view.document()->lastBlock());
        // One line height below the bottom of the last line, at the same x. A lookup that simply
        // took the nearest text would wrongly find the wide line here.
        QVERIFY(view.tipAt(QPoint(point.x(), int(last.bottom() + last.height()))).text.isEmpty());
        QTest::mouseMove(view.viewport(), point);
        QTRY_VERIFY(w.tips().visible());

        // Another tab comes to the front without the pointer moving: there,
        // the point is past the end of a short line.
        ws.switchTo(2);
        QTRY_VERIFY(!w.tips().visible());
        QVERIFY(view.tipAt(point).text.isEmpty());
        // A move of one pixel is a fresh hover. Waiting 150 ms longer than the delay gives a wrong
        // tip the time to appear before its absence is checked.
        QTest::mouseMove(view.viewport(), point + QPoint(1, 0));
        QTest::qWait(Tooltips::delayMs + 150);
        QVERIFY(!w.tips().visible());
    }

    // Asks the view for its tip directly, without the mouse or the delay, so the window only has
    // to be exposed and not active.
    void noHoverTipPastTheEndOfALine()
    {
        OneScript w("Texto *\n");
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        editor::EditorView &view = w.view();
        QTextCursor end = view.document()->find("*");
        // Collapses the match to its end, so the rectangle is at the right edge of the asterisk:
        // three pixels back is on it, forty further on is past the end of the line.
        end.setPosition(end.selectionEnd());
        const QRect after = view.cursorRect(end);
        QVERIFY(!view.tipAt(after.center() - QPoint(3, 0)).text.isEmpty()); // on the asterisk
        QVERIFY(view.tipAt(after.center() + QPoint(40, 0)).text.isEmpty());
    }

    // The file and view menus are only asked whether they contain the service items, so other
    // entries may come and go. The lists for theme, accent and help are compared whole, so a new
    // item or another order there needs a change here.
    void menusHoldTheServiceItems()
    {
        OneScript w("Texto\n");
        auto *bar = w.window->findChild<QMenuBar *>();
        QVERIFY(bar);
        QVERIFY(itemsOf(menuNamed(bar, "Ficheiro")).contains("settings"));
        QVERIFY(itemsOf(menuNamed(bar, "Ver")).contains(">Tema"));
        QVERIFY(itemsOf(menuNamed(bar, "Ver")).contains(">Cor de destaque"));
        QCOMPARE(itemsOf(menuNamed(bar, "Tema")), (QStringList{"themeAuto", "themeLight", "themeDark"}));
        QCOMPARE(itemsOf(menuNamed(bar, "Cor de destaque")), (QStringList{"accentOmbrel", "accentCarmen"}));
        QCOMPARE(itemsOf(menuNamed(bar, "Ajuda")),
                 (QStringList{"help", "changelog2", "checkUpdates", "log", "about"}));
        QCOMPARE(w.actions().action("settings")->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
        QCOMPARE(w.actions().action("log")->shortcut(),
                 QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_L));
        QCOMPARE(w.actions().action("accentOmbrel")->text(), QStringLiteral("Ombrel (verde-azeitona)"));
    }

    // Theme and accent are two separate choices, each with one item checked. Every row starts from
    // themeAuto and accentOmbrel, and picking in one group must leave the other as it was.
    void themeAndAccentChecks_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("checkedAfter");
        QTest::newRow("dark theme") << "themeDark" << QStringList{"themeDark", "accentOmbrel"};
        QTest::newRow("light theme") << "themeLight" << QStringList{"themeLight", "accentOmbrel"};
        QTest::newRow("bordeaux accent") << "accentCarmen" << QStringList{"themeAuto", "accentCarmen"};
        // Choosing the item that is already checked must leave it checked; a plain checkable
        // action would switch itself off.
        QTest::newRow("olive accent again") << "accentOmbrel" << QStringList{"themeAuto", "accentOmbrel"};
    }
    void themeAndAccentChecks()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, checkedAfter);
        OneScript w("Texto\n");
        QVERIFY(w.checked("themeAuto"));
        QVERIFY(w.checked("accentOmbrel"));
        w.actions().action(id)->trigger(); // as the menu does
        // Goes over all five items, not just the chosen one, so an old check mark that stays
        // behind is caught too.
        for (const char *item : {"themeAuto", "themeLight", "themeDark", "accentOmbrel", "accentCarmen"})
            QVERIFY2(w.checked(item) == checkedAfter.contains(QLatin1String(item)), item);
        // The check marks could change without the setting, so the service itself is also asked,
        // for one theme and one accent.
        ThemeService &theme = w.layer->services().theme;
        if (id == "themeDark")
            QCOMPARE(theme.theme(), ThemeChoice::Dark);
        if (id == "accentCarmen")
            QCOMPARE(theme.accent(), Accent::Carmen);
    }

    void settingsItemOpensTheDialog()
    {
        OneScript w("Texto\n");
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.actions().action("settings")->trigger();
        QWidget *dialog = w.window->findChild<QWidget *>("dSet");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // Escape goes to whichever widget has the focus, so the dialog must have taken it when it
        // opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Closing may hide the dialog or delete it. It is looked up again on each try, because the
        // pointer from above could be dangling by then.
        QTRY_VERIFY(!w.window->findChild<QWidget *>("dSet") || !w.window->findChild<QWidget *>("dSet")->isVisible());
    }

    // The check mark has to show the panel's real state and not count the clicks on the item. The
    // panel is therefore opened and closed both through the action and directly, and both are
    // compared after each step.
    void logItemFollowsThePanel()
    {
        OneScript w("Texto\n");
        LogPanel &panel = w.layer->services().logPanel;
        QVERIFY(!w.checked("log"));
        w.actions().action("log")->trigger();
        QVERIFY(panel.logOpen());
        QVERIFY(w.checked("log"));
        panel.toggleLog(false); // closed another way (its ✕, Esc)
        QVERIFY(!w.checked("log"));
        panel.toggleLog(true); // opened another way (the status bar's counter)
        QVERIFY(w.checked("log"));
        w.actions().action("log")->trigger();
        QVERIFY(!panel.logOpen());
        QVERIFY(!w.checked("log"));
    }

    // After Escape in the panel the user can go on typing in the script without a click.
    void closingTheLogPanelGivesTheEditorTheFocus()
    {
        OneScript w("Texto\n");
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        LogPanel &panel = w.layer->services().logPanel;
        panel.toggleLog(true);
        // The panel must take the focus as it opens; otherwise the Escape below would go to the
        // editor and not close it.
        QVERIFY(panel.isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!panel.logOpen());
        QCOMPARE(QApplication::focusWidget(), &w.view());
        w.view().moveCursor(QTextCursor::End);
        // The keys go to the focused widget and not to the view by name, so the text arrives in
        // the script only if the focus really came back.
        QTest::keyClicks(QApplication::focusWidget(), "xyz");
        QVERIFY(w.view().toPlainText().contains("xyz"));
    }
};

QTEST_MAIN(EditorServicesTest)
#include "tst_editor_services.moc"
