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
#include "editor/text/LineData.h"
#include "editor/versions/ComparisonView.h"
#include "editor/versions/VersionsPanel.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/Versions.h"
#include "services/settings/Settings.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Services.h"

#include <QDateTime>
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
    // Searches the whole window, so hidden buttons and those whose object name starts with "v" are
    // passed over. Gives null while the dialog is not up yet, which lets callers poll it with
    // QTRY_VERIFY before they click.
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible() && !b->objectName().startsWith(QLatin1Char('v')))
            return b;
    return nullptr;
}

// The first visible text field inside a dialog layer, or null. Looking under the layers keeps
// fields elsewhere in the window out of the search.
QLineEdit *dialogField(QWidget &window)
{
    for (app::DialogLayer *layer : window.findChildren<app::DialogLayer *>())
        for (QLineEdit *e : layer->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
    return nullptr;
}

QList<int> foconNumbers(editor::Tab &tab)
{
    QList<int> out;
    for (const script::Anchor &a : tab.anchors->anchorsOn(script::NumSort::Focon, 0, tab.doc->lineCount() - 1))
        if (!a.stale)
            out << a.value;
    return out;
}

} // namespace

// Each test builds its own EditorWindow and writes its script into that window's data folder, so
// versions stored by one test are not seen by another. Most steps that go through a dialog or a
// save are polled, because their result may come after the call returns.
class EditorVersionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveMarkCompareRestoreUndo()
    {
        EditorWindow w;
        w.window->show();
        const QString file = w.data.filePath(QStringLiteral("Lucia.ombrel"));
        {
            // The inner block closes the file, and so flushes it, before the editor opens it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("#% Formato: 2\n#% Numeração: FOCON\n\n#@1\nRegnava nel silenzio\n\n#@2\nAlta la notte\n");
        }
        app::EditorEdition &edition = *w.layer->editor();
        editor::Workspace &ws = edition.workspace();
        edition.session().openPaths({file});
        // The active tab is taken once a script is open; before that there may be none to refer
        // to.
        QTRY_VERIFY(ws.scriptOpen());
        editor::Tab &tab = *ws.active();
        // The text as first opened, which the restore and the redo must both bring back.
        const QString original = tab.doc->text();

        // Two saves of two texts: the disk content before the first is kept too.
        auto change = [&tab](const QString &from, const QString &to) {
            // Replaces the first occurrence of a word, as typed input. The end is exclusive: at +
            // from.size() is the position just after the word. A missing word fails the check and
            // leaves the lambda without editing.
            const int at = int(tab.doc->text().indexOf(from));
            QVERIFY(at >= 0);
            tab.doc->replace(at, at + int(from.size()), to, editor::Origin::Input);
        };
        change(QStringLiteral("silenzio"), QStringLiteral("silêncio"));
        edition.session().save(false);
        // Versions a second apart: two saves in one second share a name.
        QTest::qWait(1100);
        change(QStringLiteral("notte"), QStringLiteral("noite"));
        // The text just before the restore, which undo must give back.
        const QString second = tab.doc->text();
        edition.session().save(false);
        QTRY_VERIFY(!tab.isDirty());
        // Three versions: the content found on disk before the first save, then one for each of
        // the two saves.
        QCOMPARE(files::listVersions(file, tab.file.name).size(), 3);
        // Saving again without a change stores nothing new.
        edition.session().save(false);
        QCOMPARE(files::listVersions(file, tab.file.name).size(), 3);

        // A named version, through the menu command and its prompt.
        QTest::qWait(1100);
        // The command opens a prompt and the version is stored after OK, so both the field and the
        // fourth version are waited for.
        QVERIFY(edition.actions().trigger(QStringLiteral("markVersion")));
        QTRY_VERIFY(dialogField(*w.window));
        QVERIFY(dialogMessage(*w.window).startsWith(QStringLiteral("Nome da versão")));
        dialogField(*w.window)->setText(QStringLiteral("  antes / depois  "));
        dialogButton(*w.window, QStringLiteral("OK"))->click();
        QTRY_COMPARE(files::listVersions(file, tab.file.name).size(), 4);
        // The outer spaces are trimmed and the slash, which cannot stand in a file name, becomes a
        // hyphen. The new version comes first in the list.
        QCOMPARE(files::listVersions(file, tab.file.name).first().label, QStringLiteral("antes - depois"));

        // The panel lists them, newest first.
        app::VersionsPane &versions = edition.panes().versions();
        QVERIFY(edition.actions().trigger(QStringLiteral("versions")));
        QVERIFY(versions.isOpen());
        // The menu item's check mark follows the panel.
        QVERIFY(edition.actions().action(QStringLiteral("versions"))->isChecked());
        QListWidget *list = versions.panel().list();
        QCOMPARE(list->count(), 4);
        QVERIFY(list->item(0)->text().contains(QStringLiteral("antes - depois")));
        QVERIFY(versions.panel().statusLine()->text().contains(QStringLiteral("uma versão por cada Guardar")));

        // Choosing the initial version compares it and moves the margin's reference.
        int initial = -1;
        // Finds the row by its label rather than by a fixed position; initial stays -1 if there is
        // no such row, and the check below stops the test before it is used as an index.
        for (int i = 0; i < versions.panel().rows().size(); ++i)
            if (versions.panel().rows()[i].label == QStringLiteral("versão inicial"))
                initial = i;
        QVERIFY(initial >= 0);
        // Return on the list's current row starts the comparison, so the row is set before the key
        // is sent.
        list->setFocus();
        list->setCurrentRow(initial);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(edition.panes().right().isShowing(editor::PaneView::Versions));
        QCOMPARE(versions.compared(), versions.panel().rows()[initial].name);
        QVERIFY(versions.comparison().info()->text().contains(QStringLiteral("4 alterações")));
        // The edited text has "silêncio" by now, so this spelling can only come from the old
        // version.
        QVERIFY(versions.comparison().body()->toPlainText().contains(QStringLiteral("silenzio")));
        // The word "versão" is put before the label, and this label is itself "versão inicial",
        // hence the repetition here and in the restore question.
        QCOMPARE(tab.baseLabel, QStringLiteral("versão versão inicial"));

        // Restore: asked first, then one change.
        versions.comparison().restoreButton()->click();
        QTRY_VERIFY(dialogButton(*w.window, QStringLiteral("Restaurar")));
        QVERIFY(dialogMessage(*w.window).startsWith(
            QStringLiteral("Substituir o texto de \"Lucia.ombrel\" pela versão versão inicial?")));
        dialogButton(*w.window, QStringLiteral("Restaurar"))->click();
        // Restoring happens after the answer, so the text is polled; the checks that follow rely
        // on it being done.
        QTRY_COMPARE(tab.doc->text(), original);
        // The numbers are kept apart from the text, so comparing the text alone would not show
        // that they were lost.
        QCOMPARE(foconNumbers(tab), (QList<int>{1, 2}));
        // A restore also closes the comparison.
        QVERIFY(!edition.panes().right().isShowing(editor::PaneView::Versions));
        QVERIFY(!versions.compared());
        // The restore changes the document and not the file, which still holds the second save.
        QVERIFY(tab.isDirty());

        // One undo takes back both words at once, which shows that the restore was a single
        // change.
        QVERIFY(edition.actions().trigger(QStringLiteral("undo")));
        QCOMPARE(tab.doc->text(), second);
        QCOMPARE(foconNumbers(tab), (QList<int>{1, 2}));
        // Numbers given at the refresh after undo must not cost the redo its numbers.
        ws.refresh(true);
        QVERIFY(edition.actions().trigger(QStringLiteral("redo")));
        QCOMPARE(tab.doc->text(), original);
        QCOMPARE(foconNumbers(tab), (QList<int>{1, 2}));
        // The margin still compares with the version after the comparison closed.
        QCOMPARE(tab.baseLabel, QStringLiteral("versão versão inicial"));
    }

    // A version saved before the score was marked (or before FOCON numbers
    // came in), restored and undone with the editor's keys: the marked score,
    // the numbering in use and every number come back, and Guardar writes
    // them as they were.
    void restoreThenUndoKeepsTheNumbering_data()
    {
        // Each row gives the script on disk, an older version of it that uses another numbering,
        // and whether the score starts out marked.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("marked");
        QString surtitles, recorded, focon;
        // Number rules chosen to differ from plain counting by fives. For surtitle 31 the recorded
        // number is 31 * 7 + 15 = 232 and the FOCON number 31 * 3 = 93, while 5 by 5 gives 31 * 5
        // = 155.
        for (int i = 1; i <= 40; ++i) {
            surtitles += QStringLiteral("Legenda %1\n\n").arg(i);
            // The first arg() leaves text such as "#%22", which the second arg() could read as a
            // place marker. It fills the lowest marker, and 22 is above 2, so "%2" is the one
            // replaced. The recorded numbers therefore have to start with two digits: a plain
            // "#%2" would be filled in as well.
            recorded += QStringLiteral("#%%1\nLegenda %2\n\n").arg(i * 7 + 15).arg(i);
            focon += QStringLiteral("#@%1\nLegenda %2\n\n").arg(i * 3).arg(i);
        }
        // A script ends with one line end, as Guardar writes it.
        surtitles.chop(1);
        recorded.chop(1);
        focon.chop(1);
        // The older version comes from the list without numbers, with one surtitle reworded so
        // that the tests can tell which text is in the editor.
        QString changed = surtitles;
        changed.replace(QStringLiteral("Legenda 30\n"), QStringLiteral("Legenda trinta\n"));
        // The version lacks the "Partitura" line, so restoring it has to clear the mark and
        // undoing has to bring it back.
        QTest::newRow("5 by 5, marked score")
            << "#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n" + recorded
            << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" + changed << true;
        QTest::newRow("FOCON") << "#% Formato: 2\n#% Numeração: FOCON\n\n" + focon
                               << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" + changed << false;
    }
    void restoreThenUndoKeepsTheNumbering()
    {
        QFETCH(QString, stored);
        QFETCH(QString, version);
        QFETCH(bool, marked);
        EditorWindow w;
        w.showActive();
        const QString file = w.data.filePath(QStringLiteral("Rigoletto.ombrel"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(stored.toUtf8());
        }
        // Stored directly and dated yesterday, so the panel has a version to restore without any
        // save in the editor.
        QVERIFY(files::snapshot(file, QStringLiteral("Rigoletto.ombrel"), version, QStringLiteral("antes"),
                                QDateTime::currentDateTime().addDays(-1))
                    .ok());
        app::EditorEdition &edition = *w.layer->editor();
        editor::Workspace &ws = edition.workspace();
        edition.session().openPaths({file});
        QTRY_VERIFY(ws.scriptOpen());
        editor::Tab &tab = *ws.active();
        // A copy, not a reference: tab.file changes with the restore, and the undo is checked
        // against this.
        const script::FileState opened = tab.file;
        auto *score = w.window->findChild<QPushButton *>(QStringLiteral("eScore"));
        QVERIFY(score);
        QCOMPARE(score->isChecked(), marked);
        // Refreshes first so that the margin is up to date with the text, then returns the marker
        // text of the first line that matches. An empty string means that the line was not found
        // or has no data.
        auto margin = [&](const QString &line) {
            ws.refresh(true);
            for (int i = 0; i < tab.doc->lineCount(); ++i)
                if (tab.doc->line(i) == line)
                    if (const auto *d = editor::LineData::peek(tab.doc->block(i)))
                        return d->markers[0].text;
            return QString();
        };
        const QString numberOf31 = margin(QStringLiteral("Legenda 31"));
        // 31 * 7 + 15 = 232 with the recorded numbers, 31 * 3 = 93 with FOCON.
        QCOMPARE(numberOf31, marked ? QStringLiteral("232") : QStringLiteral("93"));

        app::VersionsPane &versions = edition.panes().versions();
        versions.setOpen(true);
        // Opening the script stored no version of its own; the one row is the snapshot made above.
        QCOMPARE(versions.panel().rows().size(), 1);
        versions.compare(0);
        versions.comparison().restoreButton()->click();
        QTRY_VERIFY(dialogButton(*w.window, QStringLiteral("Restaurar")));
        dialogButton(*w.window, QStringLiteral("Restaurar"))->click();
        QTRY_VERIFY(tab.doc->text().contains(QStringLiteral("Legenda trinta")));
        // The version has no marked score, so the button goes up and surtitle 31 is numbered by
        // fives: 31 * 5 = 155.
        QVERIFY(!score->isChecked());
        QCOMPARE(margin(QStringLiteral("Legenda 31")), QStringLiteral("155"));

        editor::EditorView &view = ws.view();
        // From here the keys go to the text view, so that the shortcuts are tested and not just
        // the actions behind them.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!tab.doc->text().contains(QStringLiteral("Legenda trinta")));
        // The head lines must come back along with the text, because the numbering in use and the
        // marked score are written there.
        QCOMPARE(tab.file.metaRaw, opened.metaRaw);
        // The old number, 232 or 93, and not 155 counted afresh.
        QCOMPARE(margin(QStringLiteral("Legenda 31")), numberOf31);
        QCOMPARE(score->isChecked(), marked);
        // The place of the change, in view.
        QCOMPARE(view.textCursor().block().text(), QStringLiteral("Legenda 30"));
        // Both edges of the line must lie inside the viewport, so a line cut off at the top or
        // bottom fails too.
        const QRectF shown = view.lineRect(view.textCursor().block());
        QVERIFY(shown.top() >= 0 && shown.bottom() <= view.viewport()->height());

        // Redo must switch numbering and score again, not just the wording.
        QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(tab.doc->text().contains(QStringLiteral("Legenda trinta")));
        QCOMPARE(margin(QStringLiteral("Legenda 31")), QStringLiteral("155"));
        QVERIFY(!score->isChecked());
        // Undoing back to the opened state also makes the tab clean again.
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!tab.isDirty());
        // Guardar writes exactly what was opened.
        edition.session().save(false);
        QTRY_VERIFY(!tab.isDirty());
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The whole file is compared, so a changed head line, a renumbered surtitle or a different
        // line end at the close would be noticed.
        const QString written = QString::fromUtf8(in.readAll());
        QCOMPARE(written, stored);
    }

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
        // Positions 0 to 5 cover "Casta"; the text becomes "Pura diva".
        tab.doc->replace(0, 5, QStringLiteral("Pura"), editor::Origin::Input);
        edition.session().save(false);
        QTRY_VERIFY(!tab.isDirty());

        app::VersionsPane &versions = edition.panes().versions();
        versions.setOpen(true);
        // Row 0 is the save just made, row 1 the content that was on disk before it.
        QCOMPARE(versions.panel().rows().size(), 2);
        // Choosing the compared entry again closes the comparison.
        versions.compare(1);
        QVERIFY(versions.compared());
        versions.compare(1);
        QVERIFY(!versions.compared());
        QVERIFY(!edition.panes().right().isShowing(editor::PaneView::Versions));

        versions.compare(1);
        // Counted beforehand, so the check does not depend on how many tabs the window started
        // with.
        const int tabs = ws.count();
        versions.comparison().openButton()->click();
        QCOMPARE(ws.count(), tabs + 1);
        editor::Tab &copy = *ws.active();
        // The label goes in brackets before the extension, again with "versão" in front of "versão
        // inicial".
        QCOMPARE(copy.file.name, QStringLiteral("Norma (versão versão inicial).txt"));
        // An empty handle means that no file stands behind the copy. It opens clean all the same,
        // with the old text.
        QVERIFY(copy.handle.isEmpty());
        QVERIFY(!copy.isDirty());
        QCOMPARE(copy.doc->text(), QStringLiteral("Casta diva\n"));
        // The copy has no file: the panel says how to get versions.
        QVERIFY(versions.panel().statusLine()->text().startsWith(QStringLiteral("Guarde o ficheiro")));

        // The copy was added last, so the tab before it is Norma.txt. Switching back makes the
        // panel list that script's versions again.
        ws.switchTo(ws.count() - 2);
        QCOMPARE(versions.panel().rows().size(), 2);
        versions.compare(0);
        // Copied before the deletion, since row 0 is a different version afterwards.
        const QString name = versions.panel().rows()[0].name;
        versions.comparison().deleteButton()->click();
        QTRY_VERIFY(dialogButton(*w.window, QStringLiteral("Apagar")));
        QVERIFY(dialogMessage(*w.window).contains(QStringLiteral("sai da pasta Versões. Não se pode desfazer.")));
        dialogButton(*w.window, QStringLiteral("Apagar"))->click();
        QTRY_COMPARE(versions.panel().rows().size(), 1);
        QVERIFY(versions.panel().rows()[0].name != name);
        // The deleted version was the one being compared, so its comparison closes with it.
        QVERIFY(!versions.compared());
    }

    // Anything put in the folder by hand: a picture named like a version is
    // refused with a message, and the tab and its margin stay as they were.
    void aVersionThatIsNotText()
    {
        EditorWindow w;
        w.window->show();
        const QString file = w.data.filePath(QStringLiteral("Aida.ombrel"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("Celeste Aida\n");
        }
        // Versions lie beside the script, in a folder named after it without the extension.
        QDir(w.data.path()).mkpath(QStringLiteral("Versões/Aida"));
        {
            QFile picture(w.data.filePath(QStringLiteral("Versões/Aida/Aida 2026-12-14 13h33m09s.ombrel")));
            QVERIFY(picture.open(QIODevice::WriteOnly));
            QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
            // Fills the file with the values 0 to 31 in a scattered order: 0, 7, 14, 21, 28, 3 and
            // so on. Zeros and other control bytes like these do not occur in a script.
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
        // The file is listed because of its name; its content is looked at when it is chosen.
        QCOMPARE(versions.panel().rows().size(), 1);
        versions.compare(0);
        QTRY_VERIFY(dialogMessage(*w.window).contains(QStringLiteral("não é um guião (parece um ficheiro binário)")));
        QVERIFY(!versions.compared());
        // The margin's reference must not move to a version that could not be read.
        QVERIFY(ws.active()->baseLabel.isEmpty());
        QCOMPARE(ws.active()->doc->text(), QStringLiteral("Celeste Aida\n"));
    }

    // The panel comes back open 300 ms after start; Escape closes the
    // comparison first, then gives the focus back to the editor; a FOCON
    // number in the comparison takes the editor to its surtitle.
    void reopenedPanelKeysAndNumbers()
    {
        // Starts from stored settings: panel open, 300 pixels wide.
        EditorWindow w(Json{{"vside", true}, {"vsW", 300}});
        // Wide enough for the editor's head bar beside a 300-pixel panel.
        w.window->resize(1600, 800);
        w.window->show();
        w.window->activateWindow();
        // The focus checks below need an active window.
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
        // The panel opens some time after the start, so it is waited for; its width may settle
        // later still.
        QTRY_VERIFY(versions.isOpen());
        QVERIFY(versions.panel().isVisible());
        QTRY_COMPARE(versions.panel().width(), 300);
        QVERIFY(versions.button()->isChecked());

        editor::Tab &tab = *ws.active();
        const int at = int(tab.doc->text().indexOf(QStringLiteral("amore")));
        // The five letters of "amore" become "amor". The line keeps its FOCON number 5, which the
        // link further down relies on.
        tab.doc->replace(at, at + 5, QStringLiteral("amor"), editor::Origin::Input);
        edition.session().save(false);
        QTRY_COMPARE(versions.panel().rows().size(), 2);

        QListWidget *list = versions.panel().list();
        versions.panel().focusList();
        QTRY_VERIFY(list->hasFocus());
        // Row 1 is the version from before the save; row 0 has the same text as the editor and
        // would show no change.
        list->setCurrentRow(1);
        // Space chooses a row just as Return does.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(versions.compared());
        QVERIFY(versions.comparison().info()->text().contains(QStringLiteral("1 alteração (")));
        // The first Escape closes the comparison and leaves the focus in the list; the second,
        // with nothing left to close, moves it to the editor.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!versions.compared());
        QVERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(ws.view().hasFocus());

        // Sent straight to the list, which does not have the focus now; row 1 is still its current
        // row.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(versions.compared());
        // Puts the cursor on the first line, so that the jump to surtitle 5 can be seen.
        ws.goToLine(0, 0);
        // Emits the signal a click on the number would send. The cursor must land in the edited
        // text, "vissi d'amor", not in the version's wording.
        Q_EMIT versions.comparison().body()->anchorClicked(QUrl(QStringLiteral("focon:5")));
        QCOMPARE(ws.view().textCursor().block().text(), QStringLiteral("vissi d'amor"));

        // From the comparison's own text one Escape does both: it closes the comparison and gives
        // the editor the focus.
        versions.comparison().focusBody();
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
        // The setting that opened the panel at the start is now false, so the next start leaves it
        // closed.
        QVERIFY(w.layer->services().settings.value("vside") == Json(false));
    }
};

QTEST_MAIN(EditorVersionsTest)
#include "tst_editor_versions.moc"
