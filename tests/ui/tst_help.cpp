// The help, the version history and About: the history read from its text,
// the news after an update, and the dialogs opened from the menu.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/help/Changelog.h"
#include "app/help/HelpDialogs.h"
#include "app/updates/UpdateCommands.h"
#include "editor/actions/KeyTable.h"
#include "editor/actions/ActionTable.h"
#include "services/KeyNotation.h"
#include "services/QtTexts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocument>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace ombrel;
using namespace ombrel::app;

// Most checks call the functions that produce the texts directly and need no window. The ones on
// key notation and on the dialogs open an editor and read what its widgets hold.
class HelpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyText()
    {
        // The sample mixes what the parser must tell apart: text before the first version, which
        // belongs to none, a version with a date, one without, and one version with a heading, a
        // list and a paragraph.
        const QList<ChangelogVersion> v = parseChangelog(QStringLiteral(
            "# Histórico\n\nIntrodução.\n\n## [1.2.0] — 2027-01-05\n### Novidades\n- um\n- **dois**\n\nParágrafo `x`.\n"
            "## [1.1.0]\n- só um\n"));
        QCOMPARE(v.size(), 2);
        QCOMPARE(v[0].version, QStringLiteral("1.2.0"));
        QCOMPARE(v[0].date, QStringLiteral("2027-01-05"));
        // The heading is block 0, the list block 1 and the paragraph block 2.
        QCOMPARE(v[0].blocks.size(), 3);
        QCOMPARE(v[0].blocks[1].kind, ChangelogBlock::List);
        // The parser leaves the asterisks in the lines; turning them into HTML is left to
        // inlineHtml.
        QCOMPARE(v[0].blocks[1].lines, (QStringList{QStringLiteral("um"), QStringLiteral("**dois**")}));
        QCOMPARE(v[1].date, QString());
        // Angle brackets are escaped, and asterisks between digits are left alone, so 2*3*4
        // doesn't turn into italics.
        QCOMPARE(inlineHtml(QStringLiteral("**a** *b* `c` <d> 2*3*4")),
                 QStringLiteral("<b>a</b> <i>b</i> <code>c</code> &lt;d&gt; 2*3*4"));
    }

    void newsAfterAnUpdate_data()
    {
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QStringList>("shown");
        // Versions are compared part by part as numbers: as text, "0.10.0" would sort before
        // "0.9.5" and be lost. The result runs from the newest to the oldest. These rows depend on
        // 0.11.0 being the newest version in the history the program carries, so an entry added
        // there has to be added here.
        QTest::newRow("0.9.5 to 0.11.0") << "0.9.5" << QStringList{"0.11.0", "0.10.0"};
        QTest::newRow("nothing newer") << "0.11.0" << QStringList{};
        // "0.10" counts as 0.10.0, which makes that version already seen and leaves just 0.11.0.
        QTest::newRow("missing parts count as 0") << "0.10" << QStringList{"0.11.0"};
    }
    void newsAfterAnUpdate()
    {
        QFETCH(QString, seen);
        QFETCH(QStringList, shown);
        QStringList versions;
        for (const ChangelogVersion &v : newerThan(carriedChangelog(), seen))
            versions << v.version;
        QCOMPARE(versions, shown);
    }

    void theHelpListsEveryShortcutShown()
    {
        // The second argument asks for the notation used outside macOS, so the Ctrl expected below
        // holds on whichever platform the test runs.
        const QString html = helpHtml(QStringLiteral("0.11.0"), false);
        for (const char *heading : {"Formato do ficheiro", "Atalhos", "Dicas", "Ficheiro", "Escrever", "Navegar", "Painéis",
                                    "Apresentação"})
            QVERIFY2(html.contains(QString::fromUtf8(heading)), heading);
        int shown = 0;
        for (const editor::ShortcutRow &row : editor::shortcutRows())
            if (!row.description.isEmpty()) {
                ++shown;
                // Compared in escaped form, because a description with & or < stands escaped in
                // the page.
                QVERIFY2(html.contains(row.description.toHtmlEscaped()), qPrintable(row.description));
            }
        QVERIFY(html.contains(QStringLiteral("<code>Ctrl+Shift+O</code>")));
        QVERIFY(!html.contains(QStringLiteral("Mod-")));
        // Without a lower bound, an empty table of shortcuts would pass the loop with nothing
        // checked.
        QVERIFY(shown > 40);
    }

    // Outside macOS every key a user reads, in menus, tooltips and the
    // help, is in this platform's notation; no Mac sign slips in.
    void keysReadInThisPlatformsNotation_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("expected");   // among the texts read
        QTest::newRow("menus") << QStringLiteral("menus")
                               << QStringList{QStringLiteral("Mover para cima  (Alt+↑)"),
                                              QStringLiteral("Mover para baixo  (Alt+↓)"),
                                              QStringLiteral("Apagar linha / TIRA  (Ctrl+Backspace)"), QStringLiteral("Ctrl+Alt+←")};
        // No particular tooltip is expected; this row relies on the search for Mac notation at the
        // end.
        QTest::newRow("tooltips") << QStringLiteral("tooltips") << QStringList{};
        QTest::newRow("help") << QStringLiteral("help")
                              << QStringList{QStringLiteral("Alt+↑ / Alt+↓"), QStringLiteral("Shift+F8 anterior"),
                                             QStringLiteral("Ctrl+Alt+← / Ctrl+Alt+→ muda de painel"),
                                             QStringLiteral("Abrir… (Ctrl+O)"), QStringLiteral("(Alt+↓ para baixo)")};
    }
    void keysReadInThisPlatformsNotation()
    {
        if (runningOnMac)
            QSKIP("the Mac signs are this platform's notation");
        QFETCH(QString, where);
        QFETCH(QStringList, expected);
        installQtTexts();   // as the program does at start: Qt's own key names too
        EditorWindow w;
        w.showActive();
        w.openScript("#% Formato: 2\n\n#= Título: Tosca\n\nUm\n");
        QStringList texts;
        if (where == u"menus") {
            // Submenus are walked to any depth, so the lambda has to call itself by name, hence
            // the std::function. Both the text and the shortcut are taken, as a key may be written
            // in either.
            std::function<void(QMenu *)> walk = [&](QMenu *menu) {
                for (QAction *a : menu->actions()) {
                    texts << a->text() << a->shortcut().toString(QKeySequence::NativeText);
                    if (a->menu())
                        walk(a->menu());
                }
            };
            for (QMenuBar *bar : w.window->findChildren<QMenuBar *>())
                for (QAction *top : bar->actions())
                    if (top->menu())
                        walk(top->menu());
        } else if (where == u"tooltips") {
            for (QWidget *widget : w.window->findChildren<QWidget *>())
                texts << widget->toolTip() << widget->property("tipKeys").toString();
        } else {
            QTextDocument doc;
            doc.setHtml(helpHtml(QStringLiteral("0.11.0"), runningOnMac));
            texts = doc.toPlainText().split(QLatin1Char('\n'));
        }
        texts.removeAll(QString());
        QVERIFY(!texts.isEmpty());
        const QString all = texts.join(QLatin1Char('\n'));
        for (const QString &text : expected)
            QVERIFY2(all.contains(text), qPrintable(text));
        // Finds the four Mac signs, Ctrl run together with a letter as in "CtrlO", and Alt or
        // Shift joined by a hyphen as in "Shift-F8". "Ctrl+O", "Alt+↑" and Ctrl standing alone
        // pass.
        static const QRegularExpression mac(QStringLiteral("[⌘⌥⇧⌫]|Ctrl(?![+ ]|$|\\b)|\\b(Alt|Shift)-"));
        for (const QString &text : texts)
            QVERIFY2(!mac.match(text).hasMatch(), qPrintable(text));
    }

    // "Verificar atualizações…" with unsaved work names it, one or several.
    void unsavedWorkWaits_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        // One file and several use different sentences, singular and plural, so each is given
        // whole.
        QTest::newRow("one") << QStringList{"Tosca.ombrel"}
                             << "Há um ficheiro com alterações por guardar (Tosca.ombrel).\n\nGuarde-o (ou feche-o) e "
                                "volte a carregar em Verificar atualizações…";
        QTest::newRow("two") << QStringList{"Tosca.ombrel", "Aida.ombrel"}
                             << "Há 2 ficheiros com alterações por guardar (Tosca.ombrel, Aida.ombrel).\n\nGuarde-os "
                                "(ou feche-os) e volte a carregar em Verificar atualizações…";
    }
    void unsavedWorkWaits()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        QCOMPARE(UpdateCommands::unsavedMessage(names), message);
    }

    void dialogsFromTheMenu_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("seen");   // a text the dialog shows
        // The first value is the action's id in the menu, the second a text that the dialog alone
        // should show.
        QTest::newRow("help") << "help" << "Ombrel Vadoduzi · Ajuda";
        QTest::newRow("history") << "changelog2" << "Histórico de versões";
        QTest::newRow("about") << "about" << "Vadoduzi para ópera e teatro: editar e apresentar.";
    }
    void dialogsFromTheMenu()
    {
        QFETCH(QString, id);
        QFETCH(QString, seen);
        EditorWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.layer->editor()->actions().trigger(id);
        bool found = false;
        // The lambda runs again until the text turns up, at most two seconds, since the dialog may
        // appear after trigger() returns. Text browsers and labels are both searched, so the test
        // needn't know which of them a dialog uses.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QTextBrowser *b : w.window->findChildren<QTextBrowser *>())
                    found = found || b->toPlainText().contains(seen);
                for (QLabel *l : w.window->findChildren<QLabel *>())
                    found = found || l->text().contains(seen);
                return found;
            }(),
            2000);
    }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
