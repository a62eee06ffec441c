// Versions in the real editor window: saves and a named version fill the
// panel; choosing one compares it with the text, and restoring it is one
// change that undo takes back, numbers included.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/EditorPanes.h"
#include "app/VersionsPane.h"
#include "app/files/FileSession.h"
#include "editor/actions/ActionTable.h"
#include "editor/panes/RightPanel.h"
#include "editor/text/EditorDocument.h"
#include "editor/text/EditorView.h"
#include "editor/versions/ComparisonView.h"
#include "editor/versions/VersionsPanel.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/Versions.h"
#include "services/settings/Settings.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Services.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

using namespace ombrel;

namespace {

// A button of the open dialog (not one of the panels' own).
QPushButton *dialogButton(QWidget &window, const QString &text)
{
    // Hidden buttons with the same text are passed over, and so are those whose object name starts
    // with "v", which is how the panels' own buttons are told apart. The first match in child
    // order wins.
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible() && !b->objectName().startsWith(QLatin1Char('v')))
            return b;
    // Null while no such button is up. Callers poll for it with QTRY_VERIFY before they click, or
    // click only after the dialog's field has been seen.
    return nullptr;
}

// The visible text field of an open prompt. The search starts at the dialog layers, not at the
// window, so a line edit elsewhere in the editor cannot be taken for the prompt's.
QLineEdit *dialogField(QWidget &window)
{
    for (app::DialogLayer *layer : window.findChildren<app::DialogLayer *>())
        for (QLineEdit *e : layer->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
    // Null until the prompt is on screen, which is what lets QTRY_VERIFY wait for it.
    return nullptr;
}

// The FOCON numbers attached to the text from its first line to its last. Restore, undo and redo
// are compared through this list because the numbers are held beside the text in tab.anchors, so
// equal text alone does not prove that they came back.
QList<int> foconNumbers(editor::Tab &tab)
{
    QList<int> out;
    // The range includes its last line, hence lineCount() - 1. Anchors marked stale are left out
    // of the result.
    for (const script::Anchor &a : tab.anchors->anchorsOn(script::NumSort::Focon, 0, tab.doc->lineCount() - 1))
        if (!a.stale)
            out << a.value;
    return out;
}

} // namespace

// The tests share nothing: each builds its own EditorWindow and writes its script under that
// window's data folder, so the version counts below start from zero in each test.
class EditorVersionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One long scenario in which the stages lean on each other: the counts 3 and 4, the row of the
    // initial version and the undo target all come from the steps before. A step added in the
    // middle shifts the numbers after it.
    void saveMarkCompareRestoreUndo()
    {
        EditorWindow w;
        w.window->show();
        const QString file = w.data.filePath(QStringLiteral("Lucia.ombrel"));
        {
            // The inner block destroys the QFile before the session opens the path, which closes
            // it and puts the bytes on disk.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("#% Formato: 2\n#% Numeração: FOCON\n\n#@1\nRegnava nel silenzio\n\n#@2\nAlta la notte\n");
        }
        app::EditorEdition &edition = *w.layer->editor();
        editor::Workspace &ws = edition.workspace();
        edition.session().openPaths({file});
        // Opening may finish in the event loop, so the test polls. Only after this may ws.active()
        // be dereferenced.
        QTRY_VERIFY(ws.scriptOpen());
        editor::Tab &tab = *ws.active();
        // Taken from the document, not from the bytes written above, so the comparison after the
        // restore is between two texts as the editor holds them.
        const QString original = tab.doc->text();

        // Two saves of two texts: the disk content before the first is kept too.
        auto change = [&tab](const QString &from, const QString &to) {
            // The first occurrence is the one changed. A QVERIFY in here returns from the lambda
            // alone, but it still marks the test as failed.
            const int at = int(tab.doc->text().indexOf(from));
            QVERIFY(at >= 0);
            // replace() takes a start and an end position, not a length. For "silenzio" found at
            // position p, the end is p + 8.
            tab.doc->replace(at, at + int(from.size()), to, editor::Origin::Input);
        };
        change(QStringLiteral("silenzio"), QStringLiteral("silêncio"));
        edition.session().save(false);
        // Versions a second apart: two saves in one second share a name.
        QTest::qWait(1100);
        change(QStringLiteral("notte"), QStringLiteral("noite"));
        // The text with both words changed. This is what one undo has to bring back after the
        // restore.
        const QString second = tab.doc->text();
        edition.session().save(false);
        QTRY_VERIFY(!tab.isDirty());
        // Three texts: the content found on disk before the first save, the one with "silêncio",
        // and the one that also has "noite".
        QCOMPARE(files::listVersions(file, tab.file.name).size(), 3);
        // Saving again without a change stores nothing new.
        edition.session().save(false);
        QCOMPARE(files::listVersions(file, tab.file.name).size(), 3);

        // A named version, through the menu command and its prompt.
        QTest::qWait(1100);
        // The wait above gives the named version a second of its own, for the same reason as
        // between the two saves.
        QVERIFY(edition.actions().trigger(QStringLiteral("markVersion")));
        // The prompt is polled for because the pointer is dereferenced right after.
        QTRY_VERIFY(dialogField(*w.window));
        QVERIFY(dialogMessage(*w.window).startsWith(QStringLiteral("Nome da versão")));
        // The spaces at both ends and the slash are there on purpose. The label must come back
        // trimmed and with "-" in place of "/", which could not be part of a file name.
        dialogField(*w.window)->setText(QStringLiteral("  antes / depois  "));
        dialogButton(*w.window, QStringLiteral("OK"))->click();
        QTRY_COMPARE(files::listVersions(file, tab.file.name).size(), 4);
        // listVersions() gives the newest first, so the version just named is at the front.
        QCOMPARE(files::listVersions(file, tab.file.name).first().label, QStringLiteral("antes - depois"));

        // The panel lists them, newest first.
        app::VersionsPane &versions = edition.panes().versions();
        // Opened through the command and not with setOpen(), so that the checked state of the menu
        // item is tested along with the panel.
        QVERIFY(edition.actions().trigger(QStringLiteral("versions")));
        QVERIFY(versions.isOpen());
        QVERIFY(edition.actions().action(QStringLiteral("versions"))->isChecked());
        QListWidget *list = versions.panel().list();
        QCOMPARE(list->count(), 4);
        QVERIFY(list->item(0)->text().contains(QStringLiteral("antes - depois")));
        QVERIFY(versions.panel().statusLine()->text().contains(QStringLiteral("uma versão por cada Guardar")));

        // Choosing the initial version compares it and moves the margin's reference.
        int initial = -1;
        // The initial version is looked up by its label, so the test does not depend on its row.
        // If it is missing, the index stays -1 and the check below stops the test before -1 is
        // used as a row.
        for (int i = 0; i < versions.panel().rows().size(); ++i)
            if (versions.panel().rows()[i].label == QStringLiteral("versão inicial"))
                initial = i;
        QVERIFY(initial >= 0);
        list->setFocus();
        list->setCurrentRow(initial);
        // Return on the current row is what starts the comparison. The key goes straight to the
        // list.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(edition.panes().right().isShowing(editor::PaneView::Versions));
        // compared() holds the name of the version being compared and tests as false when there is
        // none. Later checks use it in both ways.
        QCOMPARE(versions.compared(), versions.panel().rows()[initial].name);
        QVERIFY(versions.comparison().info()->text().contains(QStringLiteral("4 alterações")));
        // "silenzio" was replaced in the editor, so finding it here shows that the body carries
        // the old version's text too.
        QVERIFY(versions.comparison().body()->toPlainText().contains(QStringLiteral("silenzio")));
        // The word is doubled because the label is built from "versão " and the version's own
        // label, here "versão inicial".
        QCOMPARE(tab.baseLabel, QStringLiteral("versão versão inicial"));

        // Restore: asked first, then one change.
        versions.comparison().restoreButton()->click();
        // The restore waits for an answer, so the button of the question is polled for before it
        // is clicked.
        QTRY_VERIFY(dialogButton(*w.window, QStringLiteral("Restaurar")));
        QVERIFY(dialogMessage(*w.window).startsWith(
            QStringLiteral("Substituir o texto de \"Lucia.ombrel\" pela versão versão inicial?")));
        dialogButton(*w.window, QStringLiteral("Restaurar"))->click();
        // The whole text must match what was first opened, with both words back in Italian.
        QTRY_COMPARE(tab.doc->text(), original);
        // 1 and 2 are the numbers that #@1 and #@2 gave in the file.
        QCOMPARE(foconNumbers(tab), (QList<int>{1, 2}));
        // A restore ends the comparison. It also leaves the tab with unsaved changes, because the
        // last save holds the other text.
        QVERIFY(!edition.panes().right().isShowing(editor::PaneView::Versions));
        QVERIFY(!versions.compared());
        QVERIFY(tab.isDirty());

        // One undo only. If the restore were made of several edits, a single step would stop at a
        // text between the two and the next check would fail.
        QVERIFY(edition.actions().trigger(QStringLiteral("undo")));
        QCOMPARE(tab.doc->text(), second);
        QCOMPARE(foconNumbers(tab), (QList<int>{1, 2}));
        // Numbers given at the refresh after undo must not cost the redo its numbers.
        ws.refresh(true);
        // Again a single step, which has to bring back the text and the numbers together.
        QVERIFY(edition.actions().trigger(QStringLiteral("redo")));
        QCOMPARE(tab.doc->text(), original);
        QCOMPARE(foconNumbers(tab), (QList<int>{1, 2}));
        // The margin still compares with the version after the comparison closed.
        QCOMPARE(tab.baseLabel, QStringLiteral("versão versão inicial"));
    }

    // Follows one version out of the comparison in two ways: opened as a separate tab, then
    // deleted from the folder. The script has one edit and one save, so there are exactly two
    // versions to work with.
    void copyAndDeleteFromTheComparison()
    {
        EditorWindow w;
        w.window->show();
        const QString file = w.data.filePath(QStringLiteral("Norma.txt"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("Casta diva\n");
        }
        app::EditorEdition &edition = *w.layer->editor();
        editor::Workspace &ws = edition.workspace();
        edition.session().openPaths({file});
        QTRY_VERIFY(ws.scriptOpen());
        editor::Tab &tab = *ws.active();
        // Positions 0 to 5 cover "Casta", so the text becomes "Pura diva".
        tab.doc->replace(0, 5, QStringLiteral("Pura"), editor::Origin::Input);
        edition.session().save(false);
        QTRY_VERIFY(!tab.isDirty());

        app::VersionsPane &versions = edition.panes().versions();
        versions.setOpen(true);
        // Row 0 is the save just made and row 1 the initial content. The calls to compare() below
        // use these indexes.
        QCOMPARE(versions.panel().rows().size(), 2);
        // Choosing the compared entry again closes the comparison.
        versions.compare(1);
        QVERIFY(versions.compared());
        versions.compare(1);
        QVERIFY(!versions.compared());
        QVERIFY(!edition.panes().right().isShowing(editor::PaneView::Versions));

        // The toggle above left nothing compared, so the comparison is opened again before its
        // button is used.
        versions.compare(1);
        const int tabs = ws.count();
        versions.comparison().openButton()->click();
        QCOMPARE(ws.count(), tabs + 1);
        // The copy becomes the active tab at once. The reference taken earlier still means the
        // original.
        editor::Tab &copy = *ws.active();
        // The version goes between the base name and the extension: "Norma", then " (versão versão
        // inicial)", then ".txt".
        QCOMPARE(copy.file.name, QStringLiteral("Norma (versão versão inicial).txt"));
        // An empty handle means that the copy is not tied to a file. It still counts as unchanged,
        // and it holds the first text, not the edited one.
        QVERIFY(copy.handle.isEmpty());
        QVERIFY(!copy.isDirty());
        QCOMPARE(copy.doc->text(), QStringLiteral("Casta diva\n"));
        // The copy has no file: the panel says how to get versions.
        QVERIFY(versions.panel().statusLine()->text().startsWith(QStringLiteral("Guarde o ficheiro")));

        // The copy was added last, at count() - 1, so the original is the tab just before it.
        // Switching back makes the panel list the original's versions again.
        ws.switchTo(ws.count() - 2);
        QCOMPARE(versions.panel().rows().size(), 2);
        versions.compare(0);
        // Copied before the deletion, because the rows change afterwards and row 0 will then be
        // another version.
        const QString name = versions.panel().rows()[0].name;
        versions.comparison().deleteButton()->click();
        QTRY_VERIFY(dialogButton(*w.window, QStringLiteral("Apagar")));
        QVERIFY(dialogMessage(*w.window).contains(QStringLiteral("sai da pasta Versões. Não se pode desfazer.")));
        dialogButton(*w.window, QStringLiteral("Apagar"))->click();
        // The deletion follows the answer, so the list is polled. Of two rows one stays.
        QTRY_COMPARE(versions.panel().rows().size(), 1);
        // A count of one would also fit if the wrong file had gone, so the survivor's name is
        // checked as well.
        QVERIFY(versions.panel().rows()[0].name != name);
        QVERIFY(!versions.compared());
    }

    // Anything put in the folder by hand: a picture named like a version is
    // refused with a message, and the tab and its margin stay as they were.
    void aVersionThatIsNotText()
    {
        // The script is opened but not saved in this test, so the file planted below is the only
        // entry that the panel can have.
        EditorWindow w;
        w.window->show();
        const QString file = w.data.filePath(QStringLiteral("Aida.ombrel"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("Celeste Aida\n");
        }
        // Versions live in "Versões" beside the script, in a folder with the script's base name.
        // It has to exist before the picture can be written.
        QDir(w.data.path()).mkpath(QStringLiteral("Versões/Aida"));
        {
            // The name has the script's base name, a date and time, and the extension, so the
            // listing takes it for a version.
            QFile picture(w.data.filePath(QStringLiteral("Versões/Aida/Aida 2026-12-14 13h33m09s.ombrel")));
            QVERIFY(picture.open(QIODevice::WriteOnly));
            QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
            // The values run through 0 to 31 (0, 7, 14, 21, 28, 3 and so on), so the bulk of the
            // file is control bytes, zeros among them.
            for (int i = 0; i < 4000; ++i)
                bytes.append(char(i * 7 % 32));
            picture.write(bytes);
        }
        app::EditorEdition &edition = *w.layer->editor();
        editor::Workspace &ws = edition.workspace();
        edition.session().openPaths({file});
        QTRY_VERIFY(ws.scriptOpen());
        app::VersionsPane &versions = edition.panes().versions();
        versions.setOpen(true);
        // The listing goes by name and does not look inside, so the picture is shown. It is
        // refused only when compared.
        QCOMPARE(versions.panel().rows().size(), 1);
        versions.compare(0);
        QTRY_VERIFY(dialogMessage(*w.window).contains(QStringLiteral("não é um guião (parece um ficheiro binário)")));
        QVERIFY(!versions.compared());
        // An empty label means that the margin's reference was not moved, and the text below is
        // still the one opened.
        QVERIFY(ws.active()->baseLabel.isEmpty());
        QCOMPARE(ws.active()->doc->text(), QStringLiteral("Celeste Aida\n"));
    }

    // The panel comes back open 300 ms after start; Escape closes the
    // comparison first, then gives the focus back to the editor; a FOCON
    // number in the comparison takes the editor to its surtitle.
    void reopenedPanelKeysAndNumbers()
    {
        // These settings stand for what an earlier run left behind: "vside" for the panel being
        // open and "vsW" for its width. Both are checked further down.
        EditorWindow w(Json{{"vside", true}, {"vsW", 300}});
        // Wide enough for the editor's head bar beside a 300-pixel panel.
        w.window->resize(1600, 800);
        w.window->show();
        // hasFocus() is true only in the active window, so the focus checks below need the window
        // activated first.
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString file = w.data.filePath(QStringLiteral("Tosca.ombrel"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("#% Formato: 2\n#% Numeração: FOCON\n\n#@4\nVissi d'arte\n\n#@5\nvissi d'amore\n");
        }
        app::EditorEdition &edition = *w.layer->editor();
        editor::Workspace &ws = edition.workspace();
        edition.session().openPaths({file});
        QTRY_VERIFY(ws.scriptOpen());
        app::VersionsPane &versions = edition.panes().versions();
        // Polled because the panel opens after a delay and not together with the window. Its width
        // is polled too, as the layout may settle later.
        QTRY_VERIFY(versions.isOpen());
        QVERIFY(versions.panel().isVisible());
        QTRY_COMPARE(versions.panel().width(), 300);
        QVERIFY(versions.button()->isChecked());

        editor::Tab &tab = *ws.active();
        // "amore" occurs once, in the second surtitle. Its five letters become "amor", so the line
        // reads "vissi d'amor".
        const int at = int(tab.doc->text().indexOf(QStringLiteral("amore")));
        tab.doc->replace(at, at + 5, QStringLiteral("amor"), editor::Origin::Input);
        edition.session().save(false);
        // The panel is already open, so the save has to refresh it by itself: the initial content
        // and the new one.
        QTRY_COMPARE(versions.panel().rows().size(), 2);

        QListWidget *list = versions.panel().list();
        versions.panel().focusList();
        QTRY_VERIFY(list->hasFocus());
        list->setCurrentRow(1);
        // Space chooses the current row just as Return does elsewhere in this test.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(versions.compared());
        QVERIFY(versions.comparison().info()->text().contains(QStringLiteral("1 alteração (")));
        // The first Escape closes the comparison and leaves the focus in the list. Only the second
        // one, with nothing left to close, moves it to the editor.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!versions.compared());
        QVERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(ws.view().hasFocus());

        // The event is sent to the list directly, so it works although the focus is now in the
        // editor. Row 1 is still the current one.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(versions.compared());
        // The cursor is first put on the first line, so that being on the right line afterwards
        // can only come from the jump.
        ws.goToLine(0, 0);
        // The signal is emitted by hand in place of a click on the link. Number 5 belongs to the
        // line after #@5, which is the edited one.
        Q_EMIT versions.comparison().body()->anchorClicked(QUrl(QStringLiteral("focon:5")));
        QCOMPARE(ws.view().textCursor().block().text(), QStringLiteral("vissi d'amor"));

        versions.comparison().focusBody();
        // Escape in the comparison's body goes to the editor in one step, unlike Escape in the
        // list, which takes two.
        QTest::keyClick(versions.comparison().body(), Qt::Key_Escape);
        QVERIFY(!versions.compared());
        QTRY_VERIFY(ws.view().hasFocus());

        // Closing the panel closes a comparison and is remembered.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(versions.compared());
        versions.panel().closeButton()->click();
        QVERIFY(!versions.isOpen());
        QVERIFY(!versions.compared());
        QVERIFY(!edition.panes().right().isShowing(editor::PaneView::Versions));
        // This is the setting the test started from. Stored as false, it keeps the panel shut at
        // the next start.
        QVERIFY(w.layer->services().settings.value("vside") == Json(false));
    }
};

// The class is declared in a .cpp file, so the moc output with its meta-object has to be included
// right below.
QTEST_MAIN(EditorVersionsTest)
#include "tst_editor_versions.moc"
