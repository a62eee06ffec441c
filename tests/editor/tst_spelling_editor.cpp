// Spell checking in the editor: which lines are checked and in which
// language, the production's word list on disk, only changed lines checked
// again, a missing dictionary, and the context menu's entries.
#include "FakeHost.h"
#include "editor/commands/EditPlan.h"
#include "editor/spell/SpellCheck.h"
#include "editor/spell/SpellLayer.h"
#include "editor/spell/SpellLines.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// The checked lines hold exactly three unknown words: "coraçao", "Carmen" and "goingg". The other
// "coraçao" stand in the title, the note and the hidden line, which are not checked. Several tests
// rely on that count of 3, so a word added here changes them.
const QString bilingual = QStringLiteral(
    "#= Título: O coraçao\n#= Línguas: pt, en\n\n"
    "O meu coraçao bate\n#[en] My heart beats\n# nota com coraçao\n\n"
    "Onde vais, Carmen?\n#[en] Where are you goingg?\n\n"
    "#! Escondida com coraçao\n\n"
    "[TIRA]\n");

struct Fixture {
    // Declared in the order they depend on one another: the workspace needs the view and host, the
    // check needs the workspace, and the layer needs both. They are destroyed the other way round.
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    SpellCheck check{ws};
    SpellLayer layer{ws, check};

    // `handle` is the script's path, beside which the production's word list is kept. Left empty,
    // the script counts as unsaved.
    explicit Fixture(const QString &text, const QString &handle = {})
    {
        view.resize(600, 400);
        NewDocOptions o;
        o.text = text;
        o.handle = handle;
        ws.newDoc(o);
        // Runs the check to its end at once, so a test can read results without waiting on the
        // event loop.
        check.finish();
    }
    Tab &tab() { return *ws.active(); }
    // The unknown words of a line, "-" when the line is not checked.
    QString unknown(const QString &line)
    {
        // A null pointer means that the line has no result, while an empty list means that it was
        // checked and every word is known. The "-" keeps the two apart in the comparisons.
        const auto *words = check.unknownIn(tab(), line);
        if (!words)
            return QStringLiteral("-");
        QStringList out;
        for (const auto &w : *words)
            out << w.word;
        return out.join(QLatin1Char(' '));
    }
    // Gives the first line with exactly this text, or -1. A text that occurs twice is found at its
    // upper place.
    int lineOf(const QString &text)
    {
        for (int i = 0; i < tab().doc->lineCount(); ++i)
            if (tab().doc->line(i) == text)
                return i;
        return -1;
    }
    void type(int line, int column, const QString &text)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(tab().doc->position(line, column));
        view.setTextCursor(c);
        // Real key presses at the cursor, so the edit takes the same way as a user's typing. It
        // does not refresh; the caller does.
        QTest::keyClicks(&view, text);
    }
};

} // namespace

class TestSpellingEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkedLines_data()
    {
        QTest::addColumn<QString>("line");
        // An empty language stands for a line that is not checked. `offset` is where the text to
        // check begins: "#[en] " is six characters, hence 6, and "#[pt-BR] " gives 9. For "#[fr]"
        // alone it is 5, the end of the line, so nothing is left to check.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("offset");
        QTest::newRow("text line: the own language") << "O meu coração" << "pt" << 0;
        QTest::newRow("translation: its language after the mark") << "#[en] My heart" << "en" << 6;
        QTest::newRow("translation with a region") << "#[pt-BR] Meu coração" << "pt-BR" << 9;
        QTest::newRow("an empty translation") << "#[fr]" << "fr" << 5;
        QTest::newRow("note") << "# nota" << "" << 0;
        QTest::newRow("brackets that are no language") << "#[risos] ha" << "" << 0;
        QTest::newRow("header") << "#= Título: Carmen" << "" << 0;
        QTest::newRow("hidden") << "#! escondida" << "" << 0;
        QTest::newRow("blank slide") << " [tira] " << "" << 0;
        QTest::newRow("blank") << "  " << "" << 0;
    }
    void checkedLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, lang);
        QFETCH(int, offset);
        const auto checked = checkedLine(line, QStringLiteral("pt"));
        QCOMPARE(checked ? checked->lang : QString(), lang);
        // The offset is compared only for a checked line, since there is no value to read
        // otherwise. The 0 in the unchecked rows is a filler.
        if (checked)
            QCOMPARE(checked->offset, offset);
    }

    void eachLineInItsLanguage_data()
    {
        QTest::addColumn<QString>("line");
        // "-" means not checked and an empty string means checked with nothing unknown, so the two
        // kinds of row cannot pass for each other.
        QTest::addColumn<QString>("unknown");
        QTest::newRow("coraçao in a pt-PT line") << "O meu coraçao bate" << "coraçao";
        QTest::newRow("English line with the English dictionary") << "#[en] My heart beats" << "";
        QTest::newRow("English misspelling") << "#[en] Where are you goingg?" << "goingg";
        QTest::newRow("a name the dictionary lacks") << "Onde vais, Carmen?" << "Carmen";
        QTest::newRow("note not checked") << "# nota com coraçao" << "-";
        QTest::newRow("header not checked") << "#= Título: O coraçao" << "-";
        QTest::newRow("hidden line not checked") << "#! Escondida com coraçao" << "-";
        QTest::newRow("blank slide not checked") << "[TIRA]" << "-";
    }
    void eachLineInItsLanguage()
    {
        QFETCH(QString, line);
        QFETCH(QString, unknown);
        Fixture f(bilingual);
        QCOMPARE(f.unknown(line), unknown);
    }

    void ownLanguageFromTheHeader()
    {
        // English first: the text lines are English, "#[pt]" lines Portuguese.
        Fixture f(QStringLiteral("#= Línguas: en, pt\n\nWhere are you going\n#[pt] Onde vais coraçao\n"));
        // The empty string says that the line was checked and found right in English. Had it been
        // skipped, the answer would be "-".
        QCOMPARE(f.unknown(QStringLiteral("Where are you going")), QString());
        QCOMPARE(f.unknown(QStringLiteral("#[pt] Onde vais coraçao")), QStringLiteral("coraçao"));
    }

    void countInTheSummary()
    {
        Fixture f(bilingual);
        QCOMPARE(f.check.unknownCount(), 3);
        QCOMPARE(f.check.summary(), QStringLiteral("3 palavras desconhecidas"));
        QVERIFY(!f.check.busy());
    }

    void productionListAcceptsAndIsWritten()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("Carmen.ombrel"));
        {
            // The inner scope destroys this workspace and its check before the script is opened
            // again, so the second fixture can know the word only from the file on disk.
            Fixture f(bilingual, script);
            QCOMPARE(f.unknown(QStringLiteral("Onde vais, Carmen?")), QStringLiteral("Carmen"));
            QVERIFY(f.check.addToProduction(QStringLiteral("Carmen")));
            // Read without `finish()`: an accepted word has to stop being unknown by the time
            // `addToProduction` returns, and the count drops from 3 to 2 with it.
            QCOMPARE(f.unknown(QStringLiteral("Onde vais, Carmen?")), QString());
            QCOMPARE(f.check.unknownCount(), 2);
            QVERIFY(f.host.lastStatus().contains(QStringLiteral("Carmen.palavras.txt")));
            QFile words(dir.filePath(QStringLiteral("Carmen.palavras.txt")));
            QVERIFY(words.open(QIODevice::ReadOnly));
            // The list is plain text with one word to a line, the last one ended by a line break
            // too. Its name is the script's with ".palavras.txt" in place of ".ombrel".
            QCOMPARE(words.readAll(), QByteArray("Carmen\n"));
        }
        // Opened again, the script finds its words beside it; in capitals too.
        Fixture again(bilingual + QStringLiteral("\nCARMEN!\n"), script);
        QCOMPARE(again.unknown(QStringLiteral("Onde vais, Carmen?")), QString());
        QCOMPARE(again.unknown(QStringLiteral("CARMEN!")), QString());
        // "CARMEN!" is accepted through the entry "Carmen"; the list does not gain a second
        // spelling.
        QCOMPARE(again.check.productionWords(), QStringList{QStringLiteral("Carmen")});
    }

    void wordsOfAnUnsavedScriptGoToItsFirstFile()
    {
        Fixture f(bilingual);
        QVERIFY(f.check.addToProduction(QStringLiteral("Carmen")));
        // The word counts at once although there is no file yet to write it to.
        QCOMPARE(f.unknown(QStringLiteral("Onde vais, Carmen?")), QString());
        QTemporaryDir dir;
        // Giving the tab a path stands in for the first save. The words kept until then must be in
        // the file once the next refresh is done.
        f.tab().handle = dir.filePath(QStringLiteral("Nova.ombrel"));
        f.ws.refresh(true);
        QFile words(dir.filePath(QStringLiteral("Nova.palavras.txt")));
        QVERIFY(words.open(QIODevice::ReadOnly));
        QCOMPARE(words.readAll(), QByteArray("Carmen\n"));
    }

    void onlyChangedLinesAreCheckedAgain()
    {
        QString text = QStringLiteral("#= Línguas: pt, en\n\n");
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("Legenda número %1 do coraçao\n#[en] Heart %1\n\n").arg(i);
        Fixture f(text);
        const qint64 first = f.check.linesChecked();
        // 200 surtitles with two checked lines each make 400. The header and the blank lines do
        // not count.
        QCOMPARE(first, 400);
        f.type(f.lineOf(QStringLiteral("Legenda número 7 do coraçao")), 0, QStringLiteral("A "));
        f.ws.refresh(true);
        f.check.finish();
        // Two keys changed one line, and a refresh of the whole script followed, yet a single line
        // is checked again. The other 399 answers are reused.
        QCOMPARE(f.check.linesChecked() - first, 1);
        QCOMPARE(f.unknown(QStringLiteral("A Legenda número 7 do coraçao")), QStringLiteral("coraçao"));
        // Still one "coraçao" for each of the 200 surtitles: the edited line's old result is
        // replaced, not added to.
        QCOMPARE(f.check.unknownCount(), 200);
    }

    void underlinesRepaintTheLinesTheyChange()
    {
        // Stops the text cursor from blinking, since each blink would paint a part of the view and
        // could be taken for a repaint caused by the check.
        QApplication::setCursorFlashTime(0);
        Fixture f(bilingual);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // Gathers the areas of all paint events that reach the viewport. It returns false so that
        // the events go on and the view is painted as usual.
        struct Paints : QObject {
            QRegion region;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } paints;
        // Lets the paints still pending from showing the window pass before the filter starts to
        // gather.
        QTest::qWait(50);
        f.view.viewport()->installEventFilter(&paints);
        auto rectOf = [&](const QString &line) {
            return f.view.lineRect(f.tab().doc->block(f.lineOf(line))).toAlignedRect();
        };
        const QRect misspelt = rectOf(QStringLiteral("#[en] Where are you goingg?"));
        // This line is not checked and has no underline in any state, so a repaint of it would
        // mean that more was drawn than the underlines needed.
        const QRect clean = rectOf(QStringLiteral("[TIRA]"));
        // A refresh that changes no underline repaints no line of the editor.
        f.ws.refresh(true);
        f.check.finish();
        QTest::qWait(50);
        QVERIFY(!paints.region.intersects(clean));
        QVERIFY(!paints.region.intersects(misspelt));
        // Underlines gone and back: their lines are drawn again.
        for (bool on : {false, true}) {
            // Emptied each round, so that the paints of one switch are not counted for the next.
            paints.region = QRegion();
            f.check.setEnabled(on);
            f.check.finish();
            const QRegion wanted = QRegion(misspelt) & f.view.viewport()->rect();
            // Repaints arrive later through the event loop and may come in pieces, so this waits
            // until the gathered areas together cover the visible part of the line.
            QTRY_VERIFY((paints.region & wanted) == wanted);
            QVERIFY(!paints.region.intersects(clean));
        }
    }

    void firstCheckComesInSlices()
    {
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("Legenda %1 com palavras várias e coraçao\n\n").arg(i);
        // Built by hand and not with `Fixture`, whose constructor would finish the check before it
        // could be seen at work.
        FakeHost host;
        EditorView view;
        Workspace ws(view, host);
        SpellCheck check(ws);
        NewDocOptions o;
        o.text = text;
        ws.newDoc(o);
        QVERIFY(check.busy());
        // Typing while the first check goes on: it starts over where it must, and counts right.
        QTest::qWait(5);
        QTextCursor c(ws.active()->doc->block(1500));
        view.setTextCursor(c);
        QTest::keyClicks(&view, QStringLiteral("Muito xyzzy "));
        ws.refresh(true);
        QTRY_VERIFY(!check.busy());
        // One "coraçao" in each of the 3000 lines, and the "xyzzy" typed in. Lines counted twice
        // or lost when the check starts over would show here.
        QCOMPARE(check.unknownCount(), 3001);
        QCOMPARE(check.summary(), QStringLiteral("3001 palavras desconhecidas"));
    }

    void countFollowsEditsAndUndo()
    {
        Fixture f(bilingual);
        QCOMPARE(f.check.unknownCount(), 3);
        auto replaceLine = [&](const QString &from, const QString &to) {
            const int line = f.lineOf(from);
            QVERIFY(line >= 0);
            EditPlan plan;
            // Covers the line's characters but not its line break, so replacing with an empty
            // string leaves a blank line and the lines below keep their numbers.
            plan.edits.append(Replacement{f.tab().doc->position(line), f.tab().doc->position(line) + int(from.size()), to});
            f.ws.apply(plan);
            f.ws.refresh(true);
            f.check.finish();
        };
        replaceLine(QStringLiteral("O meu coraçao bate"), QStringLiteral("O meu coração bate"));
        QCOMPARE(f.check.unknownCount(), 2);
        f.view.undoEdit();
        f.ws.refresh(true);
        f.check.finish();
        QCOMPARE(f.check.unknownCount(), 3);
        // A block gone takes its words with it; the same line twice counts twice.
        replaceLine(QStringLiteral("Onde vais, Carmen?"), QString());
        replaceLine(QStringLiteral("#[en] Where are you goingg?"), QStringLiteral("O meu coraçao bate"));
        // Down to 2 without "Carmen", then "goingg" goes and a second "coraçao" comes: still 2.
        // Counting distinct words instead of occurrences would give 1.
        QCOMPARE(f.check.unknownCount(), 2);
        // Two undos, one for each plan applied above.
        f.view.undoEdit();
        f.view.undoEdit();
        f.ws.refresh(true);
        f.check.finish();
        QCOMPARE(f.check.unknownCount(), 3);
        // The own language changed in the header: the text lines are English now.
        replaceLine(QStringLiteral("#= Línguas: pt, en"), QStringLiteral("#= Línguas: en, pt"));
        // The line itself has not changed since it was last checked, so its old result must not be
        // reused under the new language. "O" and "bate" pass as English, while "meu" and "coraçao"
        // do not.
        QCOMPARE(f.unknown(QStringLiteral("O meu coraçao bate")), QStringLiteral("meu coraçao"));
    }

    void missingDictionaryIsSaidOnce()
    {
        // A folder holding links to the Portuguese dictionary alone, so that English and German
        // are missing whatever the machine has. The test needs pt_PT under /usr/share/hunspell.
        QTemporaryDir dir;
        for (const char *ext : {".aff", ".dic"})
            QVERIFY(QFile::link(QStringLiteral("/usr/share/hunspell/pt_PT") + QLatin1String(ext),
                                dir.filePath(QStringLiteral("pt_PT") + QLatin1String(ext))));
        FakeHost host;
        EditorView view;
        Workspace ws(view, host);
        SpellCheck check(ws);
        // Set before the script is opened, so that the first check already looks in this folder.
        check.setDictionaryDirs({dir.path()});
        NewDocOptions o;
        o.text = QStringLiteral("#= Línguas: pt, en, de\n\nO coraçao\n#[en] Heartt\n#[de] Herzz\n\nOutra coraçao\n#[en] Heartt\n");
        ws.newDoc(o);
        check.finish();
        // English lines occur twice, but each language is listed once. The 2 unknown words below
        // are the two "coraçao"; "Heartt" and "Herzz" are not counted, as nothing could judge
        // them.
        QCOMPARE(check.missingDictionaries(), (QStringList{QStringLiteral("en"), QStringLiteral("de")}));
        QCOMPARE(check.summary(), QStringLiteral("2 palavras desconhecidas · sem dicionário para en, de"));
        QVERIFY(!check.unknownIn(*ws.active(), QStringLiteral("#[en] Heartt")));
        // The missing dictionaries are told in the summary and must not come up as a status
        // message as well.
        QVERIFY2(!host.statuses.join(u' ').contains(QStringLiteral("dicion")), qPrintable(host.statuses.join(u'|')));
    }

    void contextMenuSuggestsAndAdds()
    {
        QTemporaryDir dir;
        Fixture f(bilingual, dir.filePath(QStringLiteral("Carmen.ombrel")));
        const int line = f.lineOf(QStringLiteral("O meu coraçao bate"));
        // Column 8 is the "r" of "coraçao", which begins at column 6.
        const int inWord = f.tab().doc->position(line, 8);
        QMenu menu;
        // Stands for the editor's own entries: the spelling ones must go in above it, with a
        // suggestion first and "Copiar" still last.
        menu.addAction(QStringLiteral("Copiar"));
        f.layer.addMenuEntries(menu, inWord);
        const QList<QAction *> actions = menu.actions();
        QVERIFY(actions.size() > 3);
        QCOMPARE(actions.first()->text(), QStringLiteral("coração"));
        QCOMPARE(actions.last()->text(), QStringLiteral("Copiar"));
        QAction *add = nullptr;
        for (QAction *a : actions)
            if (a->text() == QStringLiteral("Acrescentar ao dicionário da produção"))
                add = a;
        QVERIFY(add);

        actions.first()->trigger();
        QCOMPARE(f.tab().doc->line(line), QStringLiteral("O meu coração bate"));
        // One undo puts the misspelt word back, so taking a suggestion is a single step in the
        // history.
        f.view.undoEdit();
        QCOMPARE(f.tab().doc->line(line), QStringLiteral("O meu coraçao bate"));

        // Nothing for a known word, nor in a note.
        QMenu plain;
        // Column 2 is the start of "meu", a known word. In the note below, column 13 falls within
        // "coraçao", but notes are not checked, so the menu stays empty there too.
        f.layer.addMenuEntries(plain, f.tab().doc->position(line, 2));
        QVERIFY(plain.actions().isEmpty());
        f.layer.addMenuEntries(plain, f.tab().doc->position(f.lineOf(QStringLiteral("# nota com coraçao")), 13));
        QVERIFY(plain.actions().isEmpty());

        // At the end of the word the menu is still about it.
        QMenu atEnd;
        const int carmen = f.lineOf(QStringLiteral("Onde vais, Carmen?"));
        // "Carmen" takes columns 11 to 16, so 17 is the place between its last letter and the
        // question mark.
        f.layer.addMenuEntries(atEnd, f.tab().doc->position(carmen, 17));
        QAction *addCarmen = nullptr;
        for (QAction *a : atEnd.actions())
            if (a->objectName() == QStringLiteral("spellAdd"))
                addCarmen = a;
        QVERIFY(addCarmen);
        addCarmen->trigger();
        QCOMPARE(f.unknown(QStringLiteral("Onde vais, Carmen?")), QString());
        // Choosing the entry also writes the list beside the script, as calling `addToProduction`
        // does.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Carmen.palavras.txt"))));
    }

    void offChecksNothing()
    {
        Fixture f(bilingual);
        f.check.setEnabled(false);
        // Switching off drops the results at once, so the line reads as not checked and the
        // summary is empty. Switching on again starts a new check, which has to be finished before
        // it is read.
        QCOMPARE(f.unknown(QStringLiteral("O meu coraçao bate")), QStringLiteral("-"));
        QCOMPARE(f.check.summary(), QString());
        f.check.setEnabled(true);
        f.check.finish();
        QCOMPARE(f.unknown(QStringLiteral("O meu coraçao bate")), QStringLiteral("coraçao"));
    }
};

QTEST_MAIN(TestSpellingEditor)
#include "tst_spelling_editor.moc"
