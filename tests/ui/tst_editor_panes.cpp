// The panels beside the editor as a surtitler uses them: the preview
// following the cursor and driven by its keys, the warnings list taking its
// place, Escape and Cmd+W closing the right thing, the status bar's fields.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/EditorPanes.h"
#include "editor/actions/ActionTable.h"
#include "editor/panes/PaneSplit.h"
#include "editor/panes/RightPanel.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/text/EditorView.h"
#include "editor/warnings/WarningsPanel.h"
#include "editor/workspace/Workspace.h"
#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// Five blocks below the title: "Um", a hidden surtitle, "Dois" with an asterisk left open, a TIRA
// and "Três". The asterisk is the one error the tests count on, and the hidden surtitle is what
// tells the two preview views apart.
const QByteArray tosca = "#= Título: Tosca\n\nUm\n\n#!Escondida\n\nDois *aberto\n\n[TIRA]\n\nTrês\n";

// A window with one script open and its blocks already worked out. Settings go to the base class
// before anything is shown, which is how a test starts with stored panel choices.
struct Panes : EditorWindow {
    explicit Panes(const QByteArray &text = tosca, const Json &settings = nullptr) : EditorWindow(settings)
    {
        window->resize(1100, 700);
        window->show();
        window->activateWindow();
        const QString path = data.filePath(QStringLiteral("Ato1.ombrel"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\n" + text);
        // Closed before opening, so that the editor finds the whole text on disk.
        out.close();
        layer->editor()->openPaths({path});
        ws().refresh(true);
    }
    EditorPanes &panes() { return layer->editor()->panes(); }
    editor::Workspace &ws() { return layer->editor()->workspace(); }
    editor::EditorView &view() { return ws().view(); }
    editor::PreviewView &preview() { return panes().preview().panel().view(); }
    editor::RightPanel &right() { return panes().right(); }
    QString lineText() { return view().textCursor().block().text(); }
    // Finds the first place where the text occurs and puts the cursor at the start of that line,
    // not at the match, so tests can count on column 1.
    void cursorOn(const QString &text)
    {
        const QTextCursor found = view().document()->find(text);
        QVERIFY(!found.isNull());
        QTextCursor c(found.block());
        view().setTextCursor(c);
    }
    QString status() { return layer->services().status.text(); }
    // Gives "(hidden)" both for a label that is hidden and for one that does not exist, which
    // keeps either apart from a visible label with no text.
    QString label(const char *name)
    {
        auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
        return l && l->isVisibleTo(window.get()) ? l->text() : QStringLiteral("(hidden)");
    }
    int tabs() { return ws().count(); }
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
};

} // namespace

// Each test opens its own window on the script above or on a text of its own, so no test depends
// on what another did to the panels.
class EditorPanesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The clipboard is shared by the whole process; clearing it keeps one test's copy from
    // answering for another's.
    void init() { QApplication::clipboard()->clear(); }

    void previewFollowsTheCursor()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QVERIFY(w.right().isVisible());
        QCOMPARE(w.preview().cards().count(), 4); // final view: no hidden card
        w.cursorOn(QStringLiteral("#!Escondida"));
        QTRY_COMPARE(w.preview().current(), 0);    // the card above
        w.cursorOn(QStringLiteral("Três"));
        // Cards count from zero and skip the hidden surtitle: "Um" 0, "Dois" 1, the TIRA 2, "Três"
        // 3.
        QTRY_COMPARE(w.preview().current(), 3);
    }

    // Down stops on a hidden surtitle in the "rev" view, Enter does not.
    void keysOfThePreview()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.panes().preview().setRev(true);
        // The title stands above the first surtitle, so the first Down lands on "Um" and not on
        // the one after it.
        w.cursorOn(QStringLiteral("#= Título"));
        w.panes().movePane(1);
        QTRY_VERIFY(w.preview().hasFocus());
        w.key(&w.preview(), Qt::Key_Down);
        QCOMPARE(w.lineText(), QStringLiteral("Um"));
        w.key(&w.preview(), Qt::Key_Down);
        QCOMPARE(w.lineText(), QStringLiteral("#!Escondida"));
        // Shift+Return goes back one. From here a plain Return passes over the hidden surtitle and
        // lands on "Dois", where Down stopped on it.
        w.key(&w.preview(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.lineText(), QStringLiteral("Um"));
        w.key(&w.preview(), Qt::Key_Return);
        QCOMPARE(w.lineText(), QStringLiteral("Dois *aberto"));
        w.key(&w.preview(), Qt::Key_End);
        QCOMPARE(w.lineText(), QStringLiteral("Três"));
        w.key(&w.preview(), Qt::Key_Home);
        QCOMPARE(w.lineText(), QStringLiteral("Um"));
        // The cursor has been moving in the editor, but the keyboard stays with the preview until
        // F2 hands it over.
        QVERIFY(w.preview().hasFocus());
        w.key(&w.preview(), Qt::Key_F2);
        QVERIFY(w.view().hasFocus());
        // The cursor is left at the end of the surtitle: "Um" has two letters.
        QCOMPARE(w.view().textCursor().positionInBlock(), 2);
    }

    void commandsFromThePreview()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.cursorOn(QStringLiteral("Três"));
        w.panes().movePane(1);
        QTRY_VERIFY(w.preview().hasFocus());
        // With nothing selected, the copy takes the surtitle of the current card.
        w.key(&w.preview(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Três"));
        QCOMPARE(w.status(), QStringLiteral("Legenda copiada"));
        w.key(&w.preview(), Qt::Key_Up);
        w.key(&w.preview(), Qt::Key_Delete);  // the [TIRA] goes
        QVERIFY(!w.ws().active()->doc->text().contains(QStringLiteral("[TIRA]")));
        // Undo is pressed in the preview and still reaches the text, so a deletion made there can
        // be taken back there.
        w.key(&w.preview(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.ws().active()->doc->text().contains(QStringLiteral("[TIRA]")));
    }

    void warningsListAndEscape()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QCOMPARE(w.label("sWarn"), QStringLiteral("✖ 1 erro (F8)"));
        w.panes().toggleWarnings();
        QVERIFY(w.right().isShowing(editor::PaneView::Warnings));
        editor::WarningsPanel &list = w.panes().warningsPanel();
        QTRY_VERIFY(list.list()->hasFocus());
        QCOMPARE(list.entries().size(), 1);
        // Choosing an entry moves the cursor to its line but leaves the focus in the list, so the
        // keys can go on through it.
        w.key(list.list(), Qt::Key_Down);
        QCOMPARE(w.lineText(), QStringLiteral("Dois *aberto"));
        QVERIFY(list.list()->hasFocus());
        // Escape closes the list and the preview comes back with the focus.
        w.key(list.list(), Qt::Key_Escape);
        QVERIFY(!w.right().showing());
        QTRY_VERIFY(w.preview().hasFocus());
        // Escape in the preview with nothing else open focuses the editor.
        w.key(&w.preview(), Qt::Key_Escape);
        QVERIFY(w.view().hasFocus());
    }

    // Cmd+W twice quickly with the list focused closes the list, not the tab.
    void closeTwiceKeepsTheTab()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.panes().toggleWarnings();
        QTRY_VERIFY(w.panes().warningsPanel().list()->hasFocus());
        const int before = w.tabs();
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("closeTab")));
        QVERIFY(!w.right().showing());
        // Sent at once, with no wait, as a quick second press would be. The command is still
        // accepted, but the number of tabs stays the same.
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("closeTab")));
        QCOMPARE(w.tabs(), before);
    }

    void hidingThePreviewWhileTheListShows()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.panes().toggleWarnings();
        // The list is using the panel, so switching the preview off unchecks its action and leaves
        // the panel open. When the list closes there is no preview to come back to, and the panel
        // goes too.
        w.panes().setPreview(false);
        QVERIFY(w.right().isVisible());
        QVERIFY(!w.layer->editor()->actions().action(QStringLiteral("preview"))->isChecked());
        w.panes().toggleWarnings();
        QVERIFY(!w.right().isVisible());
        QVERIFY(w.layer->services().settings.value("preview") == Json(false));
    }

    void f8WalksTheMessages()
    {
        // The messages are on the first and last surtitles, with the cursor between them. The
        // first step goes down to "Três"; the second finds nothing below and goes round to the
        // top.
        Panes w("Um LONGA linha tão comprida que nunca caberia na largura da projeção nem que a letra fosse muito pequena, "
                "com mais palavras, e ainda mais palavras no fim dela\n\nDois\n\nTrês *x\n");
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.cursorOn(QStringLiteral("Dois"));
        w.layer->editor()->actions().trigger(QStringLiteral("nextWarn"));
        QCOMPARE(w.lineText(), QStringLiteral("Três *x"));
        QVERIFY(w.status().startsWith(QStringLiteral("Aviso: negrito ou itálico sem fecho")));
        w.layer->editor()->actions().trigger(QStringLiteral("nextWarn"));
        QVERIFY(w.lineText().startsWith(QStringLiteral("Um LONGA")));
        Panes none("Um\n\nDois\n");
        QVERIFY(QTest::qWaitForWindowActive(none.window.get()));
        none.layer->editor()->actions().trigger(QStringLiteral("prevWarn"));
        QCOMPARE(none.status(), QStringLiteral("Sem avisos"));
        QCOMPARE(none.label("sWarn"), QStringLiteral("(hidden)"));
    }

    void statusBarFields()
    {
        Panes w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.cursorOn(QStringLiteral("Dois *aberto"));
        // "Dois" is the second of four shown blocks, and 2 / 4 is 50%. The TIRA is counted and the
        // hidden surtitle is not.
        QTRY_COMPARE(w.label("sProgText"), QStringLiteral("2 / 4 · 50,0%"));
        QCOMPARE(w.label("sCount"), QStringLiteral("3 legendas · 1 TIRA · 1 escondidas · 0 com notas"));
        QVERIFY(w.label("sPos").startsWith(QStringLiteral("linha 7, col 1 · legenda ")));
    }

    void settingsKeepThePanels()
    {
        // The stored choices must be in force from the start: no panel, an uneven split, and the
        // action for the "rev" view checked.
        Panes w(tosca, Json{{"preview", false}, {"split", 61.5}, {"view", "rev"}});
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(!w.right().isVisible());
        QCOMPARE(w.panes().split().split(), 61.5);
        QVERIFY(w.layer->editor()->actions().action(QStringLiteral("withNotes"))->isChecked());
        w.layer->editor()->actions().trigger(QStringLiteral("resetPanes"));
        QVERIFY(w.right().isVisible());
        QCOMPARE(w.panes().split().split(), 50.0);
        QCOMPARE(w.status(), QStringLiteral("Painéis repostos"));
        QVERIFY(w.layer->services().settings.value("split") == Json(50));
        // The reset brings back the panel and the even split but leaves the chosen view alone:
        // five cards, where the final view has four.
        QCOMPARE(w.preview().cards().count(), 5); // the rev view shows the hidden surtitle
    }
};

QTEST_MAIN(EditorPanesTest)
#include "tst_editor_panes.moc"
