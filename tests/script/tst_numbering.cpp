/*
 * Checks how surtitles get and keep their numbers, in two kinds: FOCON numbers in Block::code and
 * 5-by-5 numbers in Block::score and Block::seq. The cases built on a store parse a small script,
 * put numbers into LineAnchors by line, run assignNumbers or refreshNumbers and read the result
 * off the blocks. The store carries numbers from one text to the next, so its lines must match the
 * text that was parsed. FileState tells which kinds exist and which is in use, and the prompts,
 * refusals and tooltips tested here are built from it.
 */
#include "script/NumberEdits.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScoreMarking.h"
#include "script/ScriptText.h"
#include "script/Slides.h"
#include <QTest>

using namespace ombrel::script;

namespace {

// "15 - 20": a number per entry, "-" for none.
QList<std::optional<int>> values(const QString &text)
{
    // Skipping empty parts makes "" an empty list instead of a single 0, which the "empty" row of
    // plan depends on.
    QList<std::optional<int>> out;
    for (const QString &v : text.split(u' ', Qt::SkipEmptyParts))
        out.append(v == u"-" ? std::nullopt : std::optional<int>(v.toInt()));
    return out;
}

// No "-" is needed here, because a finished plan holds a number for each entry.
QString joined(const QList<int> &numbers)
{
    QStringList out;
    for (int n : numbers)
        out.append(QString::number(n));
    return out.join(u' ');
}

// Showing one sort at a time lets a test prove that the other stayed untouched. A note comes out
// as "-", so positions in the string match block indexes.
QString codes(const Blocks &blocks, NumSort sort)
{
    QStringList out;
    for (const Block &b : blocks) {
        const auto n = sort == NumSort::Focon ? b.code : b.score;
        out.append(n ? QString::number(*n) : QStringLiteral("-"));
    }
    return out.join(u' ');
}

// The rows of anchorChoice vary value, staleness and position; the second field stays 0, so it
// can't decide a case.
Anchor anchor(int value, bool stale = false, int position = 0)
{
    return Anchor{value, 0, position, stale, value};
}

} // namespace

// QTest stores column values as QVariant, which needs the list type known to the metatype system.
// The macro specialises a template in the global namespace, so it stands outside the unnamed one
// and spells the type in full.
Q_DECLARE_METATYPE(QList<ombrel::script::Anchor>)

class TestNumbering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numbers that already rise are kept, and the other entries are spread evenly between their
    // kept neighbours, rounded down. For "15 - - 20" that is 15 + 5/3 = 16.67 and 15 + 10/3 =
    // 18.33, so 16 and 18. Before the first kept number the spread starts from 0; after the last
    // one the numbers go up by 5.
    void plan_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("numbers");
        // With no number to hold on to, a plan starts at 10, unlike computeSeq, which starts a new
        // script at 5.
        QTest::newRow("no numbers yet") << "- - -" << "10 15 20";
        QTest::newRow("one new between") << "15 - 20" << "15 17 20";
        QTest::newRow("two new between") << "15 - - 20" << "15 16 18 20";
        // The new entry gets 15.5 rounded down. A plan may therefore repeat a number, but it may
        // not fall.
        QTest::newRow("no free number repeats the previous") << "15 - 16" << "15 15 16";
        // Keeping 10 20 40 or 10 30 40 would save three numbers either way. The run with the lower
        // middle wins, so 30 gives way to (10 + 20) / 2 = 15.
        QTest::newRow("one out of order") << "10 30 20 40" << "10 15 20 40";
        // 20 and 10 can't both stay. 10 does, the first entry becomes 10 / 2 = 5 and the last 10 +
        // 5 = 15.
        QTest::newRow("descending start") << "20 10 -" << "5 10 15";
        // Just one of two equal numbers counts as kept; the second entry goes on from it with 5 +
        // 5.
        QTest::newRow("repeated value") << "5 5 -" << "5 10 15";
        QTest::newRow("new before the first") << "- - 100" << "33 66 100";
        QTest::newRow("splitting again") << "15 17 - 20" << "15 17 18 20";
        // A falling list can keep a single number, here the last and lowest. The four before it
        // share the way from 0 to 10 in steps of 10 / 5 = 2.
        QTest::newRow("reversed") << "50 40 30 20 10" << "2 4 6 8 10";
        // Nothing fits below 0, so the first entry takes 0 itself and the former holder moves on
        // to 5.
        QTest::newRow("new before 0 takes it") << "- 0" << "0 5";
        // After the first entry has taken 0, the next two split the way to 10: 3.33 and 6.67,
        // rounded down.
        QTest::newRow("new before 0, room after") << "- - 0 10" << "0 3 6 10";
        // The displaced entry gets (0 + 1) / 2 = 0, so 0 stands twice.
        QTest::newRow("new before 0, no room after") << "- 0 1" << "0 0 1";
        QTest::newRow("0 after a higher number") << "1 0" << "0 5";
        QTest::newRow("0 first, new after") << "0 - 0" << "0 5 10";
        QTest::newRow("empty") << "" << "";
        // The step of 5 stops at 999999999; numbers repeat there instead of growing further.
        QTest::newRow("largest numbers") << "999999999 -" << "999999999 999999999";
        QTest::newRow("new ones near the largest number") << "999999997 - -" << "999999997 999999999 999999999";
    }
    // Planning the result again guards against numbers that drift with each load. The repeat in
    // "15 15 16" is the delicate case: the second 15 is planned anew and must come out as 15 once
    // more.
    void plan()
    {
        // This local hides the helper of the same name, hence ::values in the calls below.
        QFETCH(QString, values);
        QFETCH(QString, numbers);
        QCOMPARE(joined(planNumbers(::values(values)).numbers), numbers);
        // What a saved file holds: every block tagged with its number.
        QCOMPARE(joined(planNumbers(::values(numbers)).numbers), numbers);
    }

    void anchorChoice_data()
    {
        QTest::addColumn<QList<Anchor>>("anchors");
        QTest::addColumn<int>("chosen");   // -1: none
        QTest::newRow("none") << QList<Anchor>{} << -1;
        // Staleness and position are equal here, so the order in the list decides.
        QTest::newRow("after a join the upper one wins") << QList<Anchor>{anchor(15), anchor(20)} << 15;
        QTest::newRow("fresh beats stale") << QList<Anchor>{anchor(15, true), anchor(30)} << 30;
        // Together with the row above this rules out simply taking the first or the last anchor,
        // as each of those would fail one of the two.
        QTest::newRow("stale never beats fresh") << QList<Anchor>{anchor(30), anchor(15, true)} << 30;
        QTest::newRow("equally stale, earlier position wins")
            << QList<Anchor>{anchor(15, true, 3), anchor(20, true, 1)} << 20;
        // Position 2 beats 5, although 15 is both listed first and lower.
        QTest::newRow("equally fresh, earlier position wins") << QList<Anchor>{anchor(15, false, 5), anchor(20, false, 2)} << 20;
    }
    void anchorChoice()
    {
        QFETCH(QList<Anchor>, anchors);
        const auto chosen = chooseAnchor(anchors);
        // -1 can stand for an empty choice because no row uses a negative number.
        QTEST(chosen ? chosen->value : -1, "chosen");
    }

    void assignWritesBack()
    {
        // Blocks at lines 0, 2 (note), 4, 6, 8, 10 (hidden).
        Blocks blocks = parse(QStringLiteral("A\n\n# solta\n\nB\n\nC\n\nD\n\n#! E"));
        // The plan sees 10 30 20 40 and nothing for E, with the note left out. 10, 20 and 40 stay,
        // B turns from 30 into 15 and E follows with 40 + 5 = 45.
        LineAnchors store;
        store.add(NumSort::Focon, 0, 10);
        store.add(NumSort::Focon, 4, 30);
        store.add(NumSort::Focon, 6, 20);
        store.setLineNumber(NumSort::Focon, 8, 40);   // number kept on the line, no anchor
        assignNumbers(store, blocks, NumSort::Focon);
        QCOMPARE(codes(blocks, NumSort::Focon), QStringLiteral("10 - 15 20 40 45"));
        QCOMPARE(codes(blocks, NumSort::Score), QStringLiteral("- - - - - -"));
        // A second anchor beside the old 30 would leave B's number to chooseAnchor on the next
        // pass.
        QCOMPARE(store.anchorsOn(NumSort::Focon, 4, 4).size(), 1);          // changed in place
        QCOMPARE(store.anchorsOn(NumSort::Focon, 4, 4).first().value, 15);
        QCOMPARE(store.anchorsOn(NumSort::Focon, 8, 8).first().value, 40);  // new anchor from the line number
        QCOMPARE(store.anchorsOn(NumSort::Focon, 10, 10).first().value, 45);
        // The number is written to the line as well as to the anchor, so it can be recovered from
        // the line if the anchor is gone, as happened for D.
        QCOMPARE(store.lineNumber(NumSort::Focon, 10), 45);
        QVERIFY(store.anchorsOn(NumSort::Focon, 2, 2).isEmpty());
        QVERIFY(store.anchorsOn(NumSort::Score, 0, 99).isEmpty());

        // A second pass changes nothing: numbers once given stay.
        Blocks again = parse(QStringLiteral("A\n\n# solta\n\nB\n\nC\n\nD\n\n#! E"));
        assignNumbers(store, again, NumSort::Focon);
        QCOMPARE(codes(again, NumSort::Focon), codes(blocks, NumSort::Focon));
        QCOMPARE(store.anchorsOn(NumSort::Focon, 0, 99).size(), 5);
    }

    // A surtitle put back between A (10) and C (30) takes its old number
    // only when that keeps the order; otherwise numbering gives it one.
    void restoreWhenFree_data()
    {
        QTest::addColumn<int>("old");
        QTest::addColumn<QString>("numbers");
        // 25 differs from the 20 that plain numbering would choose, so this row proves that the
        // old number was used.
        QTest::newRow("free between its neighbours") << 25 << "10 25 30";
        // Both neighbours are exclusive bounds. A refused number leaves B to the midpoint, (10 +
        // 30) / 2 = 20.
        QTest::newRow("equal to the one before") << 10 << "10 20 30";
        QTest::newRow("equal to the one after") << 30 << "10 20 30";
        QTest::newRow("above the one after") << 35 << "10 20 30";
    }
    void restoreWhenFree()
    {
        QFETCH(int, old);
        QFETCH(QString, numbers);
        Blocks blocks = parse(QStringLiteral("A\n\nB\n\nC"));
        LineAnchors store;
        store.add(NumSort::Score, 0, 10);
        store.add(NumSort::Score, 4, 30);
        restoreNumbers(store, blocks, NumSort::Score, {LineNumber{2, old}});
        assignNumbers(store, blocks, NumSort::Score);
        QCOMPARE(codes(blocks, NumSort::Score), numbers);
        QCOMPARE(codes(blocks, NumSort::Focon), QStringLiteral("- - -"));
    }

    // Stable numbers as the text changes: edits simulated by moving anchors
    // with their lines, as the editor does.
    void stableThroughEdits()
    {
        // Marked score 15, 20; the surtitle 15 is split in two.
        LineAnchors store;
        store.add(NumSort::Score, 0, 15);
        store.add(NumSort::Score, 4, 20);
        Blocks split = parse(QStringLiteral("A1\n\nA2\n\nB"));
        assignNumbers(store, split, NumSort::Score);
        QCOMPARE(codes(split, NumSort::Score), QStringLiteral("15 17 20"));

        // Splitting the new one again gives 18.
        LineAnchors again;
        again.add(NumSort::Score, 0, 15);
        again.add(NumSort::Score, 2, 17);
        again.add(NumSort::Score, 6, 20);
        Blocks twice = parse(QStringLiteral("A1\n\nA2a\n\nA2b\n\nB"));
        assignNumbers(again, twice, NumSort::Score);
        QCOMPARE(codes(twice, NumSort::Score), QStringLiteral("15 17 18 20"));

        // Joining keeps the upper number (both anchors now in one block);
        // splitting at the same line brings the lower one back.
        LineAnchors join;
        join.add(NumSort::Focon, 0, 15);
        join.add(NumSort::Focon, 1, 20);
        join.add(NumSort::Focon, 3, 25);
        Blocks joined = parse(QStringLiteral("A\nB\n\nC"));
        assignNumbers(join, joined, NumSort::Focon);
        QCOMPARE(codes(joined, NumSort::Focon), QStringLiteral("15 25"));
        LineAnchors unjoin;
        for (const Anchor &a : join.anchorsOn(NumSort::Focon, 0, 1))
            unjoin.add(NumSort::Focon, a.line, a.value);
        unjoin.add(NumSort::Focon, 4, 25);
        Blocks resplit = parse(QStringLiteral("A\n\nB\n\nC"));
        // The anchors below assume this line; if B started elsewhere, the 20 would miss it.
        QCOMPARE(resplit[1].start, 2);
        // The anchor that was on B's line moved down with it.
        LineAnchors moved;
        moved.add(NumSort::Focon, 0, 15);
        moved.add(NumSort::Focon, 2, 20);
        moved.add(NumSort::Focon, 4, 25);
        assignNumbers(moved, resplit, NumSort::Focon);
        QCOMPARE(codes(resplit, NumSort::Focon), QStringLiteral("15 20 25"));
    }

    // Surtitles with text take the next multiple of 5, even when hidden, and blank slides take the
    // previous number plus 1. In the layout example B is 10, the hidden H 15 and C 20, then "."
    // gives 21 and D 25.
    void seq_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("seq");
        QTest::newRow("new script") << "A\n\nB\n\nC" << "5 10 15";
        QTest::newRow("slide layout example") << "A\n\n[TIRA]\n\nB\n\n#! H\n\nC\n\n.\n\nD" << "5 6 10 15 20 21 25";
        // Blank slides at the start count 2, 3, 4, and the first text still lands on 5.
        QTest::newRow("already opens with the frame") << "[TIRA]\n\n.\n\n[TIRA]\n\nA\n\nB" << "2 3 4 5 10";
        QTest::newRow("notes have no number") << "#= Título: X\n\nA\n\n# solta" << "- 5 -";
        // A hidden blank slide follows the same rule as a visible one: 5 + 1 = 6, then on to 10.
        QTest::newRow("only hidden surtitles") << "#! a\n\n#! [tira]\n\n#! b" << "5 6 10";
        QTest::newRow("hidden before the first visible") << "#! a\n\nB" << "5 10";
    }
    // The blocks are compared with the table and then with the presentation layout, because both
    // must arrive at the same numbers. Slides with a negative block index come from no block and
    // have nothing to compare.
    void seq()
    {
        QFETCH(QString, script);
        Blocks blocks = parse(script);
        computeSeq(blocks, false);
        // The en dash in the displayed numbers is turned into the plain hyphen that the table
        // uses.
        QStringList out;
        for (const Block &b : blocks)
            out.append(displayNumber(b, NumMode::Seq).replace(QStringLiteral("–"), QStringLiteral("-")));
        QTEST(out.join(u' '), "seq");
        // The same numbers as the slides of the full layout.
        for (const PlacedSlide &slide : pptxLayout(pptxItems(blocks, true, false), NumMode::Seq).slides)
            if (slide.item.block >= 0)
                QCOMPARE(blocks[slide.item.block].seq, slide.number);
    }

    void seqFromRecordedScore()
    {
        Blocks blocks = parse(QStringLiteral("A\n\n# n\n\nB"));
        // 17 and 3 are neither rising nor multiples of 5, so they can only come back if the scores
        // are copied; computing would give 5 and 10.
        blocks[0].score = 17;
        blocks[2].score = 3;
        computeSeq(blocks, true);
        QCOMPARE(blocks[0].seq, 17);
        QCOMPARE(blocks[1].seq, std::nullopt);
        QCOMPARE(blocks[2].seq, 3);
    }

    void editSortChoice_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("hasFocon");
        QTest::addColumn<bool>("hasScore");
        QTest::addColumn<QString>("numeracao");
        QTest::addColumn<QString>("result");
        // The enum values travel through int columns and are cast back in the test.
        const int automatic = int(EditSort::Automatic), focon = int(EditSort::Focon), seq = int(EditSort::Seq);
        const QString computed = QStringLiteral("A numeração de 5 em 5 é calculada: só se muda à mão depois de marcar a partitura");
        QTest::newRow("automatic on FOCON") << automatic << true << false << "FOCON" << "focon";
        QTest::newRow("automatic, 5-by-5 in use and recorded") << automatic << true << true << "5 em 5" << "score";
        QTest::newRow("automatic, 5-by-5 computed") << automatic << false << false << "" << computed;
        // Asking for FOCON where the file has none falls back to the recorded 5-by-5 numbers
        // instead of failing.
        QTest::newRow("FOCON without FOCON numbers") << focon << false << true << "" << "score";
        // FOCON numbers are no substitute when 5-by-5 is asked for by name: the request fails with
        // the explanation.
        QTest::newRow("5-by-5 not recorded") << seq << true << false << "5 em 5" << computed;
    }
    void editSortChoice()
    {
        QFETCH(int, asked);
        QFETCH(bool, hasFocon);
        QFETCH(bool, hasScore);
        FileState tab;
        tab.hasFocon = hasFocon;
        QFETCH(QString, numeracao);
        tab.hasScore = hasScore;
        // An empty column leaves the metadata entry out, so these rows test a file that states no
        // choice.
        if (!numeracao.isEmpty())
            setMeta(tab, QStringLiteral("Numeração"), numeracao);
        const auto sort = editSort(EditSort(asked), tab);
        // One column holds either the chosen sort or the error text, so a row states its outcome
        // whichever way it goes.
        QTEST(sort ? (*sort == NumSort::Focon ? QStringLiteral("focon") : QStringLiteral("score")) : sort.error(), "result");
    }

    // Form is checked before range: "-3" lies below 15 yet gets the message about whole numbers.
    // "017" and "+17" are refused too, although toInt would read both as 17.
    void typedNumber_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("result");
        const QString integer = QStringLiteral("Escreva um número inteiro.");
        const QString order = QStringLiteral("O número tem de ser maior que 15 e menor que 20, para manter a ordem.");
        QTest::newRow("between the bounds") << "17" << "17";
        QTest::newRow("whitespace around") << " 17\t" << "17";
        QTest::newRow("lower bound") << "15" << order;
        QTest::newRow("upper bound") << "20" << order;
        QTest::newRow("leading zero") << "017" << integer;
        QTest::newRow("plus sign") << "+17" << integer;
        QTest::newRow("decimal") << "17.0" << integer;
        QTest::newRow("negative") << "-3" << integer;
        QTest::newRow("empty") << "" << integer;
        // The digits don't fit an int, so the answer fails as a number and not for being above 20.
        QTest::newRow("too large") << "99999999999999999999" << integer;
    }
    void typedNumber()
    {
        QFETCH(QString, answer);
        const auto n = readEditedNumber(answer, NumberBounds{15, 20});
        QTEST(n ? QString::number(*n) : n.error(), "result");
    }

    void typedNumberBounds()
    {
        // Without bounds 0 is accepted, so it is a valid number and not a sign for "none".
        QCOMPARE(readEditedNumber(QStringLiteral("0"), {}).value(), 0);
        // When one bound is missing, the message names just the other.
        QCOMPARE(readEditedNumber(QStringLiteral("3"), {5, std::nullopt}).error(),
                 QStringLiteral("O número tem de ser maior que 5, para manter a ordem."));
        QCOMPARE(readEditedNumber(QStringLiteral("9"), {std::nullopt, 5}).error(),
                 QStringLiteral("O número tem de ser menor que 5, para manter a ordem."));
    }

    void prompt_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("block");
        QTest::addColumn<bool>("hasFocon");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QString>("prompt");
        // The tags give A 10, the hidden surtitle 15 and the last block 20. [tira] has no tag and
        // gets (15 + 20) / 2 = 17, which is then also the upper bound of the hidden one.
        const QString script = QStringLiteral("#@10\nA\n\n#@15\n#! \tescondida\n\n[tira]\n\n#@20\n# nota\n"
                                              "Uma linha muito comprida que passa dos  quarenta caracteres");
        QTest::newRow("FOCON, both bounds") << script << 1 << true << int(NumSort::Focon)
                                            << "Número FOCON da legenda «escondida» (agora 15; maior que 10 e menor que 17):";
        QTest::newRow("tira") << script << 2 << true << int(NumSort::Focon)
                              << "Número FOCON da legenda «[TIRA]» (agora 17; maior que 15 e menor que 20):";
        // The label passes over the note line and is cut at the double space: 38 characters and
        // the ellipsis. The last block has no upper bound, so the prompt gives just the lower one.
        QTest::newRow("long label cut") << script << 3 << true << int(NumSort::Focon)
                                        << "Número FOCON da legenda «Uma linha muito comprida que passa dos…» (agora 20; maior que 17):";
        QTest::newRow("only number") << "#@7\nA" << 0 << true << int(NumSort::Focon) << "Número FOCON da legenda «A» (agora 7):";
        // With FOCON numbers in the file the prompt has to say which kind is meant; the next row
        // has 5-by-5 alone and leaves it out.
        QTest::newRow("5-by-5 beside FOCON") << "#@7\n#%5\nA" << 0 << true << int(NumSort::Score)
                                             << "Número de 5 em 5 da legenda «A» (agora 5):";
        QTest::newRow("5-by-5 alone") << "#%5\nA" << 0 << false << int(NumSort::Score) << "Número da legenda «A» (agora 5):";
    }
    void prompt()
    {
        QFETCH(QString, script);
        QFETCH(int, block);
        QFETCH(bool, hasFocon);
        QFETCH(int, sort);
        const LoadedScript loaded = readScriptText(script);
        LineAnchors store;
        addTagAnchors(store, loaded);
        Blocks blocks = parse(loaded.text);
        FileState tab;
        tab.hasFocon = hasFocon;
        tab.hasScore = true;
        // Numbers must be in the blocks before numberBounds looks at the neighbours; otherwise
        // [tira] would have none and block 1 could not get its bound of 17.
        refreshNumbers(store, blocks, tab);
        const auto s = NumSort(sort);
        QTEST(editNumberPrompt(blocks[block], s, tab, numberBounds(blocks, block, s)), "prompt");
    }

    // Reading is looser here than for an edited number: spaces, a sign, decimals and trailing
    // letters all pass as long as there are digits to read.
    void gotoNearest_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // Numbers 10, 14, 20 (FOCON), one note block.
        QTest::newRow("exact") << "14" << "Legenda 14";
        QTest::newRow("nearest below") << "11" << "Legenda 11 não existe: fui para a 10";
        // 12 is 2 away from both 10 and 14.
        QTest::newRow("tie goes to the smaller") << "12" << "Legenda 12 não existe: fui para a 10";
        QTest::newRow("decimal read as its integer part") << "12.5" << "Legenda 12 não existe: fui para a 10";
        QTest::newRow("letters after the digits") << "  12abc" << "Legenda 12 não existe: fui para a 10";
        QTest::newRow("sign allowed") << "+20" << "Legenda 20";
        QTest::newRow("negative") << "-3" << "Legenda -3 não existe: fui para a 10";
        // The value is held at the largest int instead of being refused, and the message shows the
        // held value.
        QTest::newRow("above all") << "99999999999" << "Legenda 2147483647 não existe: fui para a 20";
        QTest::newRow("no number") << "abc" << "Escreva um número.";
        QTest::newRow("sign alone") << "-" << "Escreva um número.";
    }
    void gotoNearest()
    {
        QFETCH(QString, answer);
        const LoadedScript loaded = readScriptText(QStringLiteral("# solta\n\n#@10\nA\n\n#@14\nB\n\n#@20\nC"));
        LineAnchors store;
        addTagAnchors(store, loaded);
        Blocks blocks = parse(loaded.text);
        assignNumbers(store, blocks, NumSort::Focon);
        const auto asked = readGotoNumber(answer);
        QString message = gotoNotANumber();
        if (asked) {
            // The note is block 0, so the index found here is at least 1. Reading code is allowed
            // because three numbered blocks exist; with none the result would be -1, as gotoEdges
            // shows.
            const int i = nearestBlock(blocks, NumMode::Focon, *asked);
            message = gotoMessage(*asked, *blocks[i].code);
        }
        QTEST(message, "message");
    }

    void gotoEdges()
    {
        Blocks none = parse(QStringLiteral("# só notas"));
        // A caller has to check for -1 before using the result as an index.
        QCOMPARE(nearestBlock(none, NumMode::Seq, 5), -1);
        // Equal numbers: the first.
        Blocks same = parse(QStringLiteral("A\n\nB"));
        same[0].code = same[1].code = 7;
        QCOMPARE(nearestBlock(same, NumMode::Focon, 9), 0);

        FileState tab;
        QCOMPARE(gotoPrompt(tab), QStringLiteral("Ir para a legenda nº:"));
        tab.hasFocon = true;
        QCOMPARE(gotoPrompt(tab), QStringLiteral("Ir para a legenda nº (número FOCON):"));
        // The file still has FOCON numbers; this entry alone switches the prompt to the other
        // numbering.
        setMeta(tab, QStringLiteral("Numeração"), QStringLiteral("5 em 5"));
        QCOMPARE(gotoPrompt(tab), QStringLiteral("Ir para a legenda nº (numeração de 5 em 5):"));
    }

    void numberingState()
    {
        // One state is built up step by step, so the order of the checks matters: no numbers,
        // FOCON numbers, 5-by-5 chosen, score marked.
        FileState tab;
        QCOMPARE(numberingInUse(tab), NumMode::Seq);
        QVERIFY(marginShowsSeq(tab));
        tab.hasFocon = true;
        QCOMPARE(numberingInUse(tab), NumMode::Focon);
        QVERIFY(!marginShowsSeq(tab));
        setMeta(tab, QStringLiteral("Numeração"), QStringLiteral("5 em 5"));
        QCOMPARE(numberingInUse(tab), NumMode::Seq);
        QVERIFY(!marginShowsSeq(tab));   // not marked: the margin keeps FOCON numbers
        // The mark is recognised from this entry alone; markScore is not called.
        setMeta(tab, QStringLiteral("Partitura"), QStringLiteral("marcada 2026-12-15"));
        QVERIFY(scoreMarked(tab));
        QVERIFY(marginShowsSeq(tab));
    }

    void scoreLifecycle()
    {
        // A new script: computed numbers 5, 6, 10.
        FileState tab;
        LineAnchors anchors;
        // The state comes from an empty text, so no numbers are recorded and canRescore has
        // nothing to redo.
        adoptLoadedScript(tab, readScriptText(QString()), true, false);
        Blocks blocks = parse(QStringLiteral("A\n\n[TIRA]\n\nB"));
        refreshNumbers(anchors, blocks, tab);
        QCOMPARE(canRescore(tab).statusOnly, QStringLiteral("A numeração de 5 em 5 já é calculada a cada momento"));
        QCOMPARE(toggleScoreConfirmation(tab).question, QStringLiteral("Marcar a partitura?"));

        QCOMPARE(markScore(tab, anchors, blocks, QDate(2026, 12, 5)),
                 QStringLiteral("Partitura marcada: a numeração de 5 em 5 já não muda sozinha"));
        QVERIFY(tab.hasScore && tab.numDirty && scoreMarked(tab));
        QCOMPARE(tab.metaRaw, QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-05\n\n"));
        QCOMPARE(scoreButtonTooltip(tab), QStringLiteral("Marcada a 05/12/2026: a numeração de 5 em 5 está gravada e não muda "
                                                         "sozinha. Clique para desmarcar (os números ficam)"));
        QVERIFY(!canRescore(tab).alert.isEmpty());

        // Recorded: a surtitle added before B takes an in-between number.
        Blocks grown = parse(QStringLiteral("A\n\n[TIRA]\n\nNova\n\nB"));
        LineAnchors moved;
        for (const Anchor &a : anchors.anchorsOn(NumSort::Score, 0, 2))
            moved.add(NumSort::Score, a.line, a.value);
        moved.add(NumSort::Score, 6, anchors.anchorsOn(NumSort::Score, 4, 4).first().value);
        refreshNumbers(moved, grown, tab);
        QStringList seq;
        for (const Block &b : grown)
            seq.append(displayNumber(b, NumMode::Seq));
        QCOMPARE(seq.join(u' '), QStringLiteral("5 6 8 10"));

        // Unmarking lifts the lock but keeps the recorded numbers, so hasScore stays true until
        // rescore drops them.
        QCOMPARE(unmarkScore(tab), QStringLiteral("Partitura desmarcada: os números de 5 em 5 ficaram como estavam"));
        QVERIFY(tab.hasScore && !scoreMarked(tab));
        QVERIFY(canRescore(tab).allowed());
        QCOMPARE(rescore(tab, moved), QStringLiteral("Numeração de 5 em 5 refeita"));
        QVERIFY(!tab.hasScore);
        // Anchors and line numbers both have to go: assignNumbers turns a leftover line number
        // into an anchor again, and the old numbering would come back.
        QVERIFY(moved.anchorsOn(NumSort::Score, 0, 99).isEmpty());
        QCOMPARE(moved.lineNumber(NumSort::Score, 0), std::nullopt);
    }

    void markingWithFocon()
    {
        FileState tab;
        tab.hasFocon = true;
        LineAnchors anchors;
        QVERIFY(toggleScoreConfirmation(tab).explanation.endsWith(
            QStringLiteral("não se pode trocar pela FOCON enquanto a partitura estiver marcada.")));
        // An empty block list is enough here, since the metadata is written even when there is
        // nothing to number.
        markScore(tab, anchors, {}, QDate(2027, 1, 2));
        QCOMPARE(tab.metaRaw, QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2027-01-02\n\n"));
        QCOMPARE(numberingInUse(tab), NumMode::Seq);
        // The refusal and the tooltip must stay the same text, so that both give the user the same
        // reason.
        const ombrel::Status refused = setNumMode(tab, NumMode::Focon);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error(), numModeTooltip(tab));
        unmarkScore(tab);
        QVERIFY(setNumMode(tab, NumMode::Focon).ok());
        QCOMPARE(numberingInUse(tab), NumMode::Focon);
    }
};

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
