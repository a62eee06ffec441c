// Translation lines travel with their block through the editing commands,
// undo and redo, saving and reading, a version restore, the number anchors,
// the change margin and the comparison of versions; a script without
// translations is written back byte for byte. A "|" in a text marks the
// cursor; "[" the anchor and "]" the cursor of a selection.
#include "TranslationFixture.h"

#include "editor/changes/ChangeMarkers.h"
#include "editor/commands/BlockCommands.h"
#include "editor/versions/RestoreVersion.h"
#include "editor/versions/VersionComparison.h"
#include "script/Parser.h"

#include "MarkedText.h"

#include <QTest>

using namespace translation_tests;

using namespace ombrel::editor::testing;

namespace {

// Maps the command names of the table to the editing functions. Split and hide take the whole
// selection, the others only the cursor position; the last argument of moveBlock is true for up. A
// name not listed here gives a default EditPlan, so a new command needs a branch here before a row
// can use it.
EditPlan run(const QString &command, const Marked &m)
{
    if (command == QLatin1String("split"))
        return splitHere(m.text, m.sel);
    if (command == QLatin1String("join"))
        return joinNext(m.text, m.sel.position);
    if (command == QLatin1String("hide"))
        return toggleHide(m.text, m.sel);
    if (command == QLatin1String("tira"))
        return insertTira(m.text, m.sel.position);
    if (command == QLatin1String("moveDown"))
        return moveBlock(m.text, m.sel.position, false);
    if (command == QLatin1String("moveUp"))
        return moveBlock(m.text, m.sel.position, true);
    if (command == QLatin1String("deleteLine"))
        return deleteLine(m.text, m.sel.position);
    return {};
}

} // namespace

// Two kinds of test stand side by side: the commands run on plain strings, where a plan's edits
// are applied and compared, and whole sessions run through Opened, where typing, undo, saving and
// numbering work on a real document. A change to a command can pass the first kind and still break
// the second.
class TranslationEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsKeepTranslations_data();
    void commandsKeepTranslations();
    void hideThenShowGivesTheBlockBack();
    void undoAndRedoOfSplitAndJoin();
    void savedAndReadBack();
    void withoutTranslationsUnchangedByteForByte_data();
    void withoutTranslationsUnchangedByteForByte();
    void numbersStayWithTheirBlock();
    void versionRestoreBringsTranslationsBack();
    void changeMarginShowsAnEditedTranslation();
    void versionComparisonShowsTranslationChanges();
};

void TranslationEditingTest::commandsKeepTranslations_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // The cut leaves one text line on each side, so of the two translation lines one goes up and
    // one goes down.
    QTest::newRow("split between lines shares line for line")
        << "split" << "Um\n|Dois\n#[en] One\n#[en] Two"
        << "Um\n#[en] One\n\n|Dois\n#[en] Two";
    // The cursor at the end of "Um" cuts at the same place as one at the start of "Dois". Each
    // language is shared out on its own, so both blocks get an English and a French line.
    QTest::newRow("split shares every language")
        << "split" << "Um|\nDois\n#[en] One\n#[en] Two\n#[fr] Un\n#[fr] Deux"
        << "Um\n#[en] One\n#[fr] Un\n\n|Dois\n#[en] Two\n#[fr] Deux";
    // The cut line counts once on each side, one and one, which sends one translation line to each
    // part. The space before the cut is dropped from "Um e ".
    QTest::newRow("split in the middle of a line counts both halves")
        << "split" << "Um e |dois\n#[en] One\n#[en] and two"
        << "Um e\n#[en] One\n\n|dois\n#[en] and two";
    // Four text lines are cut two and two, so the two translation lines go one and one, although
    // there are fewer of them than text lines.
    QTest::newRow("split of uneven translations shares in proportion")
        << "split" << "A\nB\n|C\nD\n#[en] ab\n#[en] cd"
        << "A\nB\n#[en] ab\n\n|C\nD\n#[en] cd";
    // One line cannot be shared between two parts, and its text is not cut at the comma; the
    // second part is left without a translation.
    QTest::newRow("a single translation line stays with the first part")
        << "split" << "Um\n|Dois\n#[en] One, two"
        << "Um\n#[en] One, two\n\n|Dois";
    // No text follows the cut in this block, so the new block is empty and no translation moves
    // into it.
    QTest::newRow("split at the end of the text leaves the translations above the new line")
        << "split" << "Um|\n#[en] One\n\nDois"
        << "Um\n#[en] One\n\n|\n\nDois";
    QTest::newRow("notes stay among the text lines")
        << "split" << "Um\n# nota\n|Dois\n#[en] One\n#[en] Two"
        << "Um\n# nota\n#[en] One\n\n|Dois\n#[en] Two";
    // Nothing stands before the cursor, so there is no first part to give translations to: a line
    // break goes in above and the block stays whole.
    QTest::newRow("split at the very start is the plain split")
        << "split" << "|Um\n#[en] One"
        << "\n|Um\n#[en] One";
    // The cursor is past the text, so there is nothing to share: the lines are parted at the
    // cursor, and "#[en] Two" begins a block without text of its own.
    QTest::newRow("split on a translation line is the plain split")
        << "split" << "Um\n#[en] One|\n#[en] Two"
        << "Um\n#[en] One\n\n|#[en] Two";
    // Here each translation already follows its own text line, so the lines are not gathered and
    // shared again; the cut alone puts them on the right side.
    QTest::newRow("translations written line by line split where they stand")
        << "split" << "Um\n#[en] One\n|Dois\n#[en] Two"
        << "Um\n#[en] One\n\n|Dois\n#[en] Two";
    // The lower block has English before French, but French was met first, in the upper block, so
    // it leads in the joined one.
    QTest::newRow("join keeps the order of first appearance of the languages")
        << "join" << "Um|\n#[fr] Un\n\nDois\n#[en] Two\n#[fr] Deux"
        << "Um|\nDois\n#[fr] Un\n#[fr] Deux\n#[en] Two";
    QTest::newRow("join gathers each language after the text")
        << "join" << "Um|\n#[en] One\n#[fr] Un\n\nDois\n#[en] Two\n#[fr] Deux"
        << "Um|\nDois\n#[en] One\n#[en] Two\n#[fr] Un\n#[fr] Deux";
    QTest::newRow("join with a translation only below")
        << "join" << "U|m\n\nDois\n#[en] Two"
        << "U|m\nDois\n#[en] Two";
    // The translation line under the cursor moves below "Dois", so the cursor cannot simply keep
    // its offset; it goes to the end of the upper text.
    QTest::newRow("join from a translation line puts the cursor where the texts meet")
        << "join" << "Um\n#[en] On|e\n\nDois\n#[en] Two"
        << "Um|\nDois\n#[en] One\n#[en] Two";
    QTest::newRow("move takes the translations along")
        << "moveDown" << "U|m\n#[en] One\n\nDois\n#[en] Two"
        << "Dois\n#[en] Two\n\nU|m\n#[en] One";
    QTest::newRow("move up from a translation line")
        << "moveUp" << "Um\n#[en] One\n\nDois\n#[en] T|wo"
        << "Dois\n#[en] T|wo\n\nUm\n#[en] One";
    // Only the text line gets the "#! " prefix, and the cursor moves three characters to the right
    // with its text.
    QTest::newRow("hide leaves the translation lines as they are")
        << "hide" << "Um|\n#[en] One"
        << "#! Um|\n#[en] One";
    // The new block goes in after the last translation line. Put right after "Um", it would cut
    // the surtitle off from its translation.
    QTest::newRow("tira goes after the translations")
        << "tira" << "U|m\n#[en] One\n\nDois"
        << "Um\n#[en] One\n\n[TIRA]|\n\nDois";
    // The line goes together with its line break, and the cursor moves to the end of the line
    // above.
    QTest::newRow("deleting a translation line keeps the surtitle")
        << "deleteLine" << "Um\n#[en] O|ne"
        << "Um|";
    // Translations left without text would belong to no surtitle, so the block goes with one of
    // its blank lines, leaving a single one between "Zero" and "Dois".
    QTest::newRow("deleting the only text line takes the translations along")
        << "deleteLine" << "Zero\n\nU|m\n#[en] One\n\nDois"
        << "Zero\n\n|Dois";
}

void TranslationEditingTest::commandsKeepTranslations()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const Marked m = unmark(before);
    const EditPlan plan = run(command, m);
    QVERIFY(!plan.fallThrough);
    // The result is written with its cursor mark, so a row checks the text and the cursor in one
    // comparison. The selection from before goes in too, as a plan may carry none of its own.
    QCOMPARE(result(m.text, plan, m.sel), after);
}

void TranslationEditingTest::hideThenShowGivesTheBlockBack()
{
    const QString block = QStringLiteral("Um\n# nota\n#[en] One\n#[fr] Un");
    const EditPlan hide = toggleHide(block, Selection::at(0));
    const QString hidden = applied(block, hide.edits);
    // Checked through the parser as well, so that the round trip below cannot pass by having
    // changed nothing.
    QCOMPARE(script::parse(hidden).first().kind, script::Kind::Hidden);
    const EditPlan show = toggleHide(hidden, Selection::at(0));
    QCOMPARE(applied(hidden, show.edits), block);
}

void TranslationEditingTest::undoAndRedoOfSplitAndJoin()
{
    const QString text = current + QStringLiteral("Um\nDois\n#[en] One\n#[en] Two\n\nTrês\n#[en] Three");
    Opened o(text);
    o.cursorAt(o.lineOf(QStringLiteral("Dois")));
    QTest::keyClick(&o.view, Qt::Key_Return, Qt::ControlModifier);
    const QString split = o.text();
    QVERIFY2(split.contains(QStringLiteral("Um\n#[en] One\n\nDois\n#[en] Two")), qPrintable(split));
    // The split has pushed "Dois" further down, so its line is looked up again.
    o.cursorAt(o.lineOf(QStringLiteral("Dois")));
    QVERIFY(o.ws.apply(joinNext(o.text(), o.view.textCursor().position())));
    QVERIFY2(o.text().contains(QStringLiteral("Dois\nTrês\n#[en] Two\n#[en] Three")), qPrintable(o.text()));
    // Each command must be a single undo step, with the moved translation lines in the same step
    // as the text. The first undo gives back the split state, the second the text as opened.
    o.tab().doc->undo();
    QCOMPARE(o.text(), split);
    o.tab().doc->undo();
    // The shown text leaves out the header in current, hence the cut at its length.
    QCOMPARE(o.text(), text.mid(current.size()));
    o.tab().doc->redo();
    QCOMPARE(o.text(), split);
}

void TranslationEditingTest::savedAndReadBack()
{
    const QString stored = current + QStringLiteral("#%10\nUm\n#[en] One\n#[fr] Un\n\n#%15\nDois\n#[en] Two\n");
    Opened o(stored);
    QCOMPARE(o.saved(), stored);
    o.ws.refresh(true);
    QCOMPARE(o.tab().blocks.size(), 2);
    // Counts languages, not lines: one entry for English and one for French.
    QCOMPARE(o.tab().blocks.first().translations.size(), 2);
    // Read again from what was written: the same blocks, the same text.
    Opened again(o.saved());
    QCOMPARE(again.saved(), stored);
    again.ws.refresh(true);
    QCOMPARE(again.tab().blocks.first().translations, o.tab().blocks.first().translations);
}

void TranslationEditingTest::withoutTranslationsUnchangedByteForByte_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain surtitles")
        << current + QStringLiteral("#%10\nUm\n# nota\n\n#%15\n[TIRA]\n\n#%20\n#! Escondida\n");
    // Near misses of a language mark: a longer word, several words, and a letter with a digit.
    // They must stay notes, for a wrong match would move them about as translations.
    QTest::newRow("notes with brackets that are no language")
        << current + QStringLiteral("#%10\nUm\n#[risos]\n#[a longer note] no\n#[e1] no\n\n#%15\nDois\n");
}

void TranslationEditingTest::withoutTranslationsUnchangedByteForByte()
{
    QFETCH(QString, stored);
    Opened o(stored);
    o.ws.refresh(true);
    QCOMPARE(o.saved(), stored);
    for (const script::Block &b : o.tab().blocks)
        QVERIFY(b.translations.isEmpty());
    // Splitting and joining act as they always did.
    const QString body = o.text();
    // The position just after "Um", at the end of the first text line, where both commands can
    // act.
    const int at = int(body.indexOf(QStringLiteral("Um"))) + 2;
    QVERIFY(!splitHere(body, Selection::at(at)).edits.isEmpty());
    const EditPlan join = joinNext(body, at);
    QCOMPARE(join.status, QStringLiteral("Vadoduzi unidas"));
    // Without translations to regroup, the plan sets no cursor of its own, unlike a join started
    // from a translation line.
    QVERIFY(join.selections.isEmpty());
    // Matching the start of the classes also catches a translation mark with a further state after
    // it, such as "lang stale".
    for (int l = 0; l < o.tab().doc->lineCount(); ++l)
        QVERIFY(!o.marginClasses(l).startsWith(QLatin1String("lang")));
}

void TranslationEditingTest::numbersStayWithTheirBlock()
{
    Opened o(current + QStringLiteral("#%10\nUm\n#[en] One\n\n#%15\nDois\n#[en] Two\n\n#%20\nTrês\n#[en] Three\n"));
    QCOMPARE(o.numbers(), QStringLiteral("Um=10 Dois=15 Três=20"));
    // Moved down, the surtitle keeps its number and its translation.
    o.cursorAt(o.lineOf(QStringLiteral("Um")));
    // The "#%" lines are not in the shown text, so moving the text cannot carry them along; the
    // numbers have to follow their blocks by other means.
    QVERIFY(o.ws.apply(moveBlock(o.text(), o.view.textCursor().position(), false)));
    QCOMPARE(o.text(), QStringLiteral("Dois\n#[en] Two\n\nUm\n#[en] One\n\nTrês\n#[en] Three\n"));
    // The numbers of the blocks follow the text: a translation line added
    // inside a block changes none of them.
    o.cursorAt(o.lineOf(QStringLiteral("#[en] Three")));
    QTest::keyClick(&o.view, Qt::Key_End);
    // The new line comes directly under the last translation with no blank line between, so it
    // stays in the block of "Três".
    QTest::keyClick(&o.view, Qt::Key_Return);
    QTest::keyClicks(&o.view, QStringLiteral("#[en] again"));
    // Taken with the extra translation line already typed; after the undos the numbers are read
    // again and must be the same.
    const QString before = o.numbers();
    QVERIFY2(before.endsWith(QStringLiteral("Três=20")), qPrintable(before));
    o.tab().doc->undo();
    o.tab().doc->undo();
    QCOMPARE(o.numbers(), before);
}

void TranslationEditingTest::versionRestoreBringsTranslationsBack()
{
    const QString version = current + QStringLiteral("#%10\nUm\n#[en] One\n\n#%15\nDois\n#[en] Two\n");
    Opened o(current + QStringLiteral("#%10\nUm\n#[en] Uno\n"));
    restoreStoredText(o.tab(), version);
    // Compares the stored form, so the numbers must come back along with the text and the
    // translations.
    QCOMPARE(o.saved(), version);
    o.ws.refresh(true);
    // The lines of a translation are held without their "#[en] " mark.
    QCOMPARE(script::translationIn(o.tab().blocks.last(), u"en")->lines, QStringList{QStringLiteral("Two")});
    // The restore is one undo step, even though it replaced the text and brought in a whole new
    // block.
    o.tab().doc->undo();
    QCOMPARE(o.text(), QStringLiteral("Um\n#[en] Uno\n"));
}

void TranslationEditingTest::changeMarginShowsAnEditedTranslation()
{
    const QList<LineChange> changes = lineChanges(QStringLiteral("Um\n#[en] One\n\nDois"),
                                                  QStringLiteral("Um\n#[en] Uno\n\nDois\n#[en] Two"));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0].type, LineChange::Mod);
    QCOMPARE(changes[0].line, 1);
    QCOMPARE(changes[0].before, QStringLiteral("#[en] One"));
    QCOMPARE(changes[1].type, LineChange::Add);
    QCOMPARE(changes[1].line, 4);
}

void TranslationEditingTest::versionComparisonShowsTranslationChanges()
{
    const VersionComparison cmp = compareVersion(QStringLiteral("#%10\nUm\n#[en] One\n\n#%15\nDois\n#[en] Two\n"),
                                                 QStringLiteral("#%10\nUm\n#[en] Uno\n\n#%15\nDois\n#[en] Two\n"));
    // One edited translation line is one change, although its block is listed twice, as it was and
    // as it is.
    QCOMPARE(cmp.changes, 1);
    QCOMPARE(cmp.groups.size(), 1);
    QStringList shown;
    for (const ComparisonBlock &b : cmp.groups.first().blocks)
        for (const ComparisonLine &l : b.lines)
            shown << QString::number(int(l.sign)) + l.text();
    // The changed translation is a change of its block: the block as it was,
    // then as it is; the unchanged block after it is context.
    QCOMPARE(shown, (QStringList{QStringLiteral("1Um"), QStringLiteral("1#[en] One"), QStringLiteral("2Um"),
                                 QStringLiteral("2#[en] Uno"), QStringLiteral("0Dois"), QStringLiteral("0#[en] Two")}));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated code has to be included at
// the end, after the declaration.
QTEST_MAIN(TranslationEditingTest)
#include "tst_translation_editing.moc"
