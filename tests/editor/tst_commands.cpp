// The editing commands worked out on text alone. A "|" in a text marks the
// cursor; "[" the anchor and "]" the cursor of a selection.
#include "editor/commands/BlockCommands.h"
#include "editor/commands/KeyMoves.h"
#include "editor/commands/MarkupToggle.h"
#include "editor/commands/NumberAnswers.h"
#include "editor/commands/PasteRules.h"

#include "MarkedText.h"

#include <QTest>

using namespace ombrel::editor;
using namespace ombrel::editor::testing;

namespace {

using Command = EditPlan (*)(const QString &, Selection);

} // namespace

// Qt Test runs each slot that has a "_data" partner once for every row of that table; the three
// without one hold their cases in their own bodies.
class CommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void markers_data();
    void markers();
    void deleteBlockCases_data();
    void deleteBlockCases();
    void narrowedKeepsUntouchedLines();
    void pasteNormalisation();
    void accents();
    void numberAnswers_data();
    void numberAnswers();
    void nearest_data();
    void nearest();
};

void CommandsTest::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // An empty status means that the command says nothing. Rows whose before and after are equal
    // check that a refused command leaves both text and cursor alone.
    QTest::addColumn<QString>("status");

    // The cursor ends on an empty line of its own with a blank line on either side, ready for a
    // new surtitle that touches neither neighbour.
    QTest::newRow("split at end of last line before a blank line")
        << "split" << "A|\n\nB" << "A\n\n|\n\nB" << "";
    // The line end already there is used, so only one more is added.
    QTest::newRow("split at end of line followed by text")
        << "split" << "A|\nA2\n\nB" << "A\n\n|A2\n\nB" << "";
    QTest::newRow("split in the middle drops the spaces at the cut")
        << "split" << "Não sei |se vou" << "Não sei\n\n|se vou" << "";
    QTest::newRow("split at line start inserts a break above")
        << "split" << "A\n|A2" << "A\n\n|A2" << "";
    // Deleting the selection leaves a space on either side of the cut, and both are dropped.
    QTest::newRow("split with a selection deletes it first")
        << "split" << "um [dois] três" << "um\n\n|três" << "";
    QTest::newRow("tira on a blank line between blocks")
        << "tira" << "A\n|\nB" << "A\n\n[TIRA]|\n\nB" << "TIRA inserida";
    // The marker never cuts a surtitle in two: it goes after A2, the block's last line, with a
    // blank line on either side.
    QTest::newRow("tira inside a block goes after it")
        << "tira" << "A|\nA2\n\nB" << "A\nA2\n\n[TIRA]|\n\nB" << "TIRA inserida";
    QTest::newRow("hide a tira")
        << "hide" << "[TIRA]|" << "#! [TIRA]|" << "Legenda escondida";
    QTest::newRow("show a hidden tira")
        << "hide" << "#! [TIRA]|" << "[TIRA]|" << "Legenda visível";
    // The note already begins with "#" and keeps its form. The cursor moves on to B here, while in
    // the rows above, with no next surtitle, it stays where it was in the text.
    QTest::newRow("hide keeps notes and moves to the next surtitle")
        << "hide" << "A|\n# nota\n\nB" << "#! A\n# nota\n\n|B" << "Legenda escondida";
    // One visible surtitle in the selection is enough to hide them all, and the one already hidden
    // doesn't get a second mark.
    QTest::newRow("hide over a surtitle and a hidden one hides both")
        << "hide" << "[A\n\n#! H]" << "[#! A\n\n#! H]" << "Legenda escondida";
    // The mark is recognised with or without the space after it, and the selection still covers
    // the same surtitles afterwards.
    QTest::newRow("show over hidden surtitles only")
        << "hide" << "[#! A\n\n#!H]" << "[A\n\nH]" << "Legenda visível";
    QTest::newRow("hide on a blank line says where to stand")
        << "hide" << "A\n|\nB" << "A\n|\nB" << "Ponha o cursor numa legenda";
    QTest::newRow("note goes after the block's last line")
        << "note" << "A|\nA2\n\nB" << "A\nA2\n# |\n\nB" << "";
    // The note is attached to A and all the blank lines below it stay, so the distance to B isn't
    // changed.
    QTest::newRow("note from a blank line goes to the block above")
        << "note" << "A\n\n|\n\nB" << "A\n# |\n\n\n\nB" << "";
    QTest::newRow("note without any surtitle")
        << "note" << "|" << "|" << "Escreva primeiro uma legenda: as notas ficam coladas a uma legenda";
    // However many blank lines lie between the two, all of them go; one left over would keep the
    // surtitles apart.
    QTest::newRow("join two blocks")
        << "join" << "A|\n\n\nB" << "A|\nB" << "Vadoduzi unidas";
    QTest::newRow("join the last block")
        << "join" << "A\n\nB|" << "A\n\nB|" << "Não há legenda seguinte";
    QTest::newRow("delete a middle line keeps the column")
        << "deleteLine" << "A\nB|B\nC" << "A\nC|" << "";
    // The cursor was at column 3, but the line above has only one letter, so it stops at that
    // line's end.
    QTest::newRow("delete the last line goes up")
        << "deleteLine" << "A\nB\nCC|C" << "A\nB|" << "";
    // A note belongs to a surtitle, so once the last text line goes the note can't stay behind
    // alone. The whole block is removed and the cursor goes to the next one.
    QTest::newRow("delete the only text line takes its note along")
        << "deleteLine" << "A\n\nB|\n# nota\n\nC" << "A\n\n|C" << "Legenda apagada";
    QTest::newRow("delete a tira")
        << "deleteLine" << "A\n\n[TIRA]|\n\nC" << "A\n\n|C" << "TIRA retirada";
    QTest::newRow("delete the first block removes the blank lines after it")
        << "deleteLine" << "A|\n\nB" << "|B" << "Legenda apagada";
    // The cursor travels with its own block, on the same line and column, so the key can be
    // pressed again to move the block further.
    QTest::newRow("move down swaps the texts")
        << "moveDown" << "A|1\nA2\n\nB" << "B\n\nA|1\nA2" << "";
    QTest::newRow("move up keeps the cursor's line in its block")
        << "moveUp" << "A\n\nB\nB|2" << "B\nB|2\n\nA" << "";
    // The reversed brackets are meant: the cursor stands at the start of the value and the anchor
    // at its end, so typing replaces the value.
    QTest::newRow("header tab selects the next value")
        << "tab" << "#= Título: X|\n#= Produção: Y\n\nA" << "#= Título: X\n#= Produção: ]Y[\n\nA" << "";
    QTest::newRow("header tab on the last field goes to the first surtitle")
        << "tab" << "#= Título: X\n#= Produção: Y|\n\nA" << "#= Título: X\n#= Produção: Y\n\n|A" << "";
    // Nothing follows the header, so a blank line and an empty line are added and the cursor waits
    // on the second.
    QTest::newRow("header tab on the last field makes room")
        << "tab" << "#= Título: X|" << "#= Título: X\n\n|" << "";
    // The cursor goes to the start of the next line, before its dash, and not to the same column
    // 2.
    QTest::newRow("down after a dash")
        << "down" << "- |\n- B" << "- \n|- B" << "";
}

void CommandsTest::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, status);
    // Splits the marked text into plain text and a selection, so the commands never see the marks.
    const Marked m = unmark(before);
    // Every command name used in the table needs a branch below. Some commands take the whole
    // selection and others only the cursor's position.
    EditPlan plan;
    if (command == QLatin1String("split"))
        plan = splitHere(m.text, m.sel);
    else if (command == QLatin1String("tira"))
        plan = insertTira(m.text, m.sel.position);
    else if (command == QLatin1String("hide"))
        plan = toggleHide(m.text, m.sel);
    else if (command == QLatin1String("note"))
        plan = addNote(m.text, m.sel.position);
    else if (command == QLatin1String("join"))
        plan = joinNext(m.text, m.sel.position);
    else if (command == QLatin1String("deleteLine"))
        plan = deleteLine(m.text, m.sel.position);
    else if (command == QLatin1String("moveDown"))
        plan = moveBlock(m.text, m.sel.position, false);
    else if (command == QLatin1String("moveUp"))
        plan = moveBlock(m.text, m.sel.position, true);
    else if (command == QLatin1String("tab"))
        plan = headerField(m.text, m.sel, false);
    else if (command == QLatin1String("down"))
        plan = dashLineMove(m.text, m.sel, true);
    QVERIFY(!plan.fallThrough);
    // result() puts the marks back into the edited text, so a wrong cursor fails the row just as a
    // wrong letter does.
    QCOMPARE(result(m.text, plan, m.sel), after);
    QCOMPARE(plan.status, status);
}

void CommandsTest::markers_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("after");

    // The word ends up selected without its markers, so a second press finds it ready to be
    // undone.
    QTest::newRow("bold wraps the word at the cursor") << "uma pal|avra" << true << "uma **[palavra]**";
    // With no word to wrap, two empty pairs are written and the cursor stands between them for
    // typing.
    QTest::newRow("bold on a space inserts four asterisks") << "uma | palavra" << true << "uma **|** palavra";
    QTest::newRow("italic takes the markers away") << "*wo|rd*" << false << "[word]";
    // One asterisk for italic and two for bold add up to three; the next row takes two away again
    // and leaves one.
    QTest::newRow("bold over italic gives three") << "*wo|rd*" << true << "***[word]***";
    QTest::newRow("bold off three leaves italic") << "***wo|rd***" << true << "*[word]*";
    QTest::newRow("selection with its markers inside") << "x [**bold**] y" << true << "x [bold] y";
    // The markers go inside the spaces, next to the word, and the selection shrinks to match.
    QTest::newRow("spaces at the ends stay out") << "a[ dois ]b" << false << "a *[dois]* b";
    QTest::newRow("a note line is left alone") << "# no|ta" << true << "# no|ta";
    QTest::newRow("a selection over two lines is left alone") << "u[m\ndo]is" << false << "u[m\ndo]is";
    // Accented letters count as part of the word, or the markers would land in the middle of it.
    QTest::newRow("accented word") << "coraç|ão" << false << "*[coração]*";
}

void CommandsTest::markers()
{
    QFETCH(QString, before);
    QFETCH(bool, bold);
    QFETCH(QString, after);
    const Marked m = unmark(before);
    const EditPlan plan = toggleMarker(m.text, {m.sel}, bold ? Marker::Bold : Marker::Italic);
    QCOMPARE(result(m.text, plan, m.sel), after);
}

void CommandsTest::deleteBlockCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("after");
    QTest::newRow("between two blocks leaves one blank line") << "A\n\n\nB\n\n\nC" << 3 << "A\n\nC";
    QTest::newRow("the last block") << "A\n\nB\n" << 2 << "A";
    QTest::newRow("the only block") << "\nA\n" << 1 << "";
}

void CommandsTest::deleteBlockCases()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, after);
    // Only the text is checked here; the cursor after a deletion is covered by the deleteLine rows
    // above.
    QCOMPARE(applied(text, deleteBlock(text, start).edits), after);
}

void CommandsTest::narrowedKeepsUntouchedLines()
{
    const QString text = QStringLiteral("A\n\nB\n\nC");
    // The range 1 to 6 holds the two line ends, B and two more line ends. The first two match the
    // new text and are left out, so only the range 3 to 6 remains, with nothing to put in its
    // place. Matching from the end first would give 1 to 4 instead.
    const Replacement r = narrowed(text, {1, 6, QStringLiteral("\n\n")});
    QCOMPARE(r.from, 3);
    QCOMPARE(r.to, 6);
    QCOMPARE(r.text, QString());
}

void CommandsTest::pasteNormalisation()
{
    QStringList lines{QStringLiteral("«Olá»\tmundo  "), QStringLiteral("a\u00A0b\r")};
    // With the default options the quotes become straight, the tab and the no-break space become
    // plain spaces, and the spaces and carriage return at the line ends go.
    normalisePasted(lines, {});
    QCOMPARE(lines, QStringList({QStringLiteral("\"Olá\" mundo"), QStringLiteral("a b")}));
    QStringList kept{QStringLiteral("“x”  ")};
    // With both options off the curly quotes and the trailing spaces survive.
    normalisePasted(kept, {false, false});
    QCOMPARE(kept, QStringList{QStringLiteral("“x”  ")});
}

void CommandsTest::accents()
{
    const QString decomposed = QStringLiteral("cafe\u0301 com leite");
    QVERIFY(hasCombiningMark(decomposed));
    // Column 5 lies after the separate accent: c, a, f, e and the mark. Once the last two are one
    // letter the same place is column 4, so the cursor has to be moved along with the text.
    const auto [nfc, column] = composedLine(decomposed, 5);
    QCOMPARE(nfc, QStringLiteral("café com leite"));
    QCOMPARE(column, 4);
    QVERIFY(!hasCombiningMark(nfc));
}

void CommandsTest::numberAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("strict");    // -1: refused
    QTest::addColumn<int>("leading");   // -1000: none
    QTest::newRow("plain") << "17" << 17 << 17;
    QTest::newRow("spaces around") << "  17 " << 17 << 17;
    // A leading zero is refused by the strict reading, though a lone "0" in the last row is a
    // valid answer.
    QTest::newRow("leading zero") << "017" << -1 << 17;
    QTest::newRow("plus sign") << "+17" << -1 << 17;
    QTest::newRow("decimal") << "17.0" << -1 << 17;
    QTest::newRow("negative") << "-3" << -1 << -3;
    QTest::newRow("letters after") << "12abc" << -1 << 12;
    QTest::newRow("no digits") << "abc" << -1 << -1000;
    QTest::newRow("zero") << "0" << 0 << 0;
}

void CommandsTest::numberAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, strict);
    QFETCH(int, leading);
    QCOMPARE(strictNumber(answer).value_or(-1), strict);
    QCOMPARE(leadingNumber(answer).value_or(-1000), leading);
}

void CommandsTest::nearest_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("asked");
    // The expected value is a position in the list, not the number found there.
    QTest::addColumn<int>("index");
    // 12 is 2 away from 10 and 3 away from 15, so the first entry wins.
    QTest::newRow("below the nearer") << QList<int>{10, 15} << 12 << 0;
    // Both are 2 away, and the smaller number is taken.
    QTest::newRow("tie takes the smaller") << QList<int>{10, 14} << 12 << 0;
    QTest::newRow("exact") << QList<int>{5, 10, 15} << 15 << 2;
    // An empty list gives -1, which a caller must check before using it as an index.
    QTest::newRow("none") << QList<int>{} << 3 << -1;
}

void CommandsTest::nearest()
{
    QFETCH(QList<int>, numbers);
    QFETCH(int, asked);
    QFETCH(int, index);
    QCOMPARE(nearestNumber(numbers, asked), index);
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
