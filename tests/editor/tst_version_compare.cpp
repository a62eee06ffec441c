// The comparison with a version: blocks, block operations, word marks and
// what the comparison shows.
#include "editor/versions/BlockDiff.h"
#include "editor/versions/VersionComparison.h"
#include "editor/versions/WordDiff.h"

#include <QTest>

using namespace ombrel::editor;

namespace {

// "[-x-]" for a deleted token, "{+x+}" for an inserted one.
QString marked(const QList<WordPiece> &pieces, bool inserted)
{
    // Unmarked pieces are copied bare, so an expected string reads as the text itself with
    // brackets just around what changed. A piece knows that it is marked but not on which side it
    // stands; the caller tells that through inserted.
    QString out;
    for (const WordPiece &p : pieces)
        out += p.marked ? (inserted ? QStringLiteral("{+") : QStringLiteral("[-")) + p.text
                              + (inserted ? QStringLiteral("+}") : QStringLiteral("-]"))
                        : p.text;
    return out;
}

// One line per shown line: sign, number column and text; "--" between
// blocks, "~~" between groups.
QString shown(const VersionComparison &c)
{
    QStringList out;
    for (int g = 0; g < c.groups.size(); ++g) {
        if (g > 0)
            out << QStringLiteral("~~");
        for (int b = 0; b < c.groups[g].blocks.size(); ++b) {
            if (b > 0)
                out << QStringLiteral("--");
            for (const ComparisonLine &line : c.groups[g].blocks[b].lines) {
                // An unchanged line gets a space for its sign, so the expected strings keep one
                // sign column: " 1|Não" beside "-2|O gato".
                const QString sign = line.sign == ComparisonLine::Removed ? QStringLiteral("-")
                                     : line.sign == ComparisonLine::Added ? QStringLiteral("+")
                                                                          : QStringLiteral(" ");
                // A line without a number leaves the column empty. In the tables below a block
                // shows its number on its first line alone: "-2|O gato [-preto-]", then "-|fugiu".
                const QString number = line.focon ? QString::number(*line.focon) : QString();
                // The line's sign picks the kind of bracket: added lines use "{+", removed and
                // unchanged lines use "[-". A mark that slipped into an unchanged line would
                // therefore show up here as a deletion.
                out << sign + number + QLatin1Char('|') + marked(line.pieces, line.sign == ComparisonLine::Added);
            }
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Writes the operations in walk order as short words: "=10" for old block 1 kept as new block 0,
// "-1" for old block 1 deleted, "+1" for new block 1 added. The two indexes after "=" have no
// separator, so the tables keep to fewer than ten blocks.
QString ops(const QList<BlockOp> &list)
{
    QStringList out;
    for (const BlockOp &op : list)
        out << (op.kind == BlockOp::Same      ? QStringLiteral("=%1%2").arg(op.oldIndex).arg(op.newIndex)
                : op.kind == BlockOp::Deleted ? QStringLiteral("-%1").arg(op.oldIndex)
                                              : QStringLiteral("+%1").arg(op.newIndex));
    return out.join(QLatin1Char(' '));
}

} // namespace

// QTest runs a slot once for each row of the slot with the same name and "_data" added, so a new
// case is just a new row; the columns must match the QFETCH names and types.
class TestVersionCompare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void words_data();
    void words();
    void blocksFromStoredText();
    void blockOperations_data();
    void blockOperations();
    void display_data();
    void tooLargeToCompareInDetail();
    void display();
};

void TestVersionCompare::words_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The two results are given apart: "was" is the first text with its deletions, "now" the
    // second text with its insertions.
    QTest::addColumn<QString>("was");
    QTest::addColumn<QString>("now");
    QTest::newRow("one word") << "o gato preto" << "o gato branco" << "o gato [-preto-]" << "o gato {+branco+}";
    QTest::newRow("equal") << "Adeus, meu amor" << "Adeus, meu amor" << "Adeus, meu amor" << "Adeus, meu amor";
    // Spacing alone is never marked: white space is only copied.
    QTest::newRow("spacing only") << "a  b" << "a b" << "a  b" << "a b";
    // The comma is part of the token, so "Vem," and "Vem" differ as wholes and both get marked,
    // though one character went.
    QTest::newRow("punctuation sticks to its word") << "Vem, já" << "Vem já" << "[-Vem,-] já" << "{+Vem+} já";
    // Nothing was deleted, so the first text comes back without marks.
    QTest::newRow("word added") << "não sei" << "eu não sei" << "não sei" << "{+eu+} não sei";
    QTest::newRow("empty first") << "" << "tudo" << "" << "{+tudo+}";
    QTest::newRow("all replaced") << "sim" << "não" << "[-sim-]" << "{+não+}";
}

void TestVersionCompare::words()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, was);
    QFETCH(QString, now);
    const WordMarks marks = compareWords(first, second);
    QCOMPARE(marked(marks.first, false), was);
    QCOMPARE(marked(marks.second, true), now);
}

void TestVersionCompare::blocksFromStoredText()
{
    // Byte-order mark, CR LF, meta section, number tags and a blank line
    // holding spaces: the tags give the FOCON number and vanish, score tags
    // count for nothing.
    const QString stored = QStringLiteral("\uFEFF#% Formato: 2\r\n#% Numeração: FOCON\r\n\r\nTÍTULO\r\n\r\n#@12\r\n#%5\r\n"
                                          "Primeira linha\r\nsegunda\r\n   \r\n#@13\r\n[TIRA]\r\n// nota\r\n");
    const QList<TextBlock> blocks = blocksOf(stored);
    // The meta section gives no block, and the line of three spaces parts blocks just as an empty
    // one does. That leaves the title, the two-line block and the [TIRA] block.
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks[0].lines, QStringList{QStringLiteral("TÍTULO")});
    // The title stands before the first number tag, so it has no number at all, which differs from
    // having number 0.
    QVERIFY(!blocks[0].focon);
    QCOMPARE(blocks[1].lines, (QStringList{QStringLiteral("Primeira linha"), QStringLiteral("segunda")}));
    QCOMPARE(blocks[1].focon, 12);
    // The key puts the number before the joined lines. Blocks are thus equal when both number and
    // text agree, and a changed number alone makes another block.
    QCOMPARE(blocks[1].key(), QStringLiteral("12|Primeira linha\nsegunda"));
    QCOMPARE(blocks[2].lines, (QStringList{QStringLiteral("[TIRA]"), QStringLiteral("// nota")}));
    QCOMPARE(blocks[2].focon, 13);
    // A lone CR ends a line too.
    QCOMPARE(blocksOf(QStringLiteral("a\rb\r\rc")).size(), 2);
}

void TestVersionCompare::blockOperations_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("expected");
    QTest::newRow("equal") << "a\n\nb" << "a\n\nb" << "=00 =11";
    // A changed block is no operation of its own: it comes out as the deletion of the old block
    // followed by the addition of the new one.
    QTest::newRow("middle changed") << "a\n\nb\n\nc" << "a\n\nB\n\nc" << "=00 -1 +1 =22";
    QTest::newRow("added at the end") << "a" << "a\n\nb" << "=00 +1";
    QTest::newRow("deleted at the start") << "a\n\nb" << "b" << "-0 =10";
    // On a tie the old block goes first.
    QTest::newRow("swapped") << "x\n\ny" << "y\n\nx" << "-0 =10 +1";
    // With nothing in common the deletions all come first, then the additions.
    QTest::newRow("all new") << "a\n\nb" << "c" << "-0 -1 +0";
    QTest::newRow("both empty") << "" << "" << "";
    // The keys are "1|a" and "2|a", so equal lines do not match here.
    QTest::newRow("same lines other FOCON number") << "#@1\na" << "#@2\na" << "-0 +0";
}

void TestVersionCompare::blockOperations()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    QCOMPARE(ops(diffBlocks(blocksOf(before), blocksOf(after))), expected);
}

// A stored file far from the script (a huge unrelated text) is compared
// wholesale instead of filling memory with the table.
void TestVersionCompare::tooLargeToCompareInDetail()
{
    QString before, after;
    // The 6000 blocks on each side share nothing, so a full table would need some 36 million
    // cells.
    for (int i = 0; i < 6000; ++i) {
        before += QStringLiteral("a%1\n\n").arg(i);
        after += QStringLiteral("b%1\n\n").arg(i);
    }
    const QList<BlockOp> operations = diffBlocks(blocksOf(before), blocksOf(after));
    // 6000 deletions and 6000 additions: the wholesale answer still accounts for every block, in
    // the same order as the detailed one, old before new.
    QCOMPARE(operations.size(), 12000);
    QCOMPARE(operations.first().kind, BlockOp::Deleted);
    QCOMPARE(operations.last().kind, BlockOp::Added);

    QString wordsA, wordsB;
    // The words have a limit too: 3000 against 3000 would be 9 million pairs.
    for (int i = 0; i < 3000; ++i) {
        wordsA += QStringLiteral("x%1 ").arg(i);
        wordsB += QStringLiteral("y%1 ").arg(i);
    }
    const WordMarks marks = compareWords(wordsA, wordsB);
    // The 3000 words come back as one marked piece instead of one piece for each word.
    QCOMPARE(marks.first.size(), 1);
    QVERIFY(marks.first.first().marked);
    QVERIFY(marks.second.first().marked);
}

void TestVersionCompare::display_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("current");
    // The count the user reads. A deletion directly followed by the addition that replaces it
    // counts once; other operations on changed blocks count one each.
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("expected");
    // Without changes there are no groups, so the unchanged blocks are not shown either.
    QTest::newRow("no change") << "a\n\nb" << "a\n\nb" << 0 << "";
    // Score tags are dropped when the text is cut into blocks, so renumbering the score leaves
    // both sides equal.
    QTest::newRow("only score numbers differ") << "#%5\nUm\n\n#%10\nDois" << "#%20\nUm\n\n#%25\nDois" << 0 << "";
    // Both blocks have FOCON number 2 and two lines, so they pair up: one change, word marks line
    // by line, and no "--" between old and new. One unchanged block is shown on each side.
    QTest::newRow("one word in a surtitle")
        << "#@1\nNão\n\n#@2\nO gato preto\nfugiu\n\n#@3\nFim"
        << "#@1\nNão\n\n#@2\nO gato branco\nfugiu\n\n#@3\nFim" << 1
        << " 1|Não\n--\n-2|O gato [-preto-]\n-|fugiu\n+2|O gato {+branco+}\n+|fugiu\n--\n 3|Fim";
    // Numbers 2 and 7 do not pair, so the same wording counts as two changes, without word marks
    // and in blocks of their own.
    QTest::newRow("FOCON number changed: deletion and addition")
        << "#@1\nNão\n\n#@2\nO gato preto" << "#@1\nNão\n\n#@7\nO gato branco" << 2
        << " 1|Não\n--\n-2|O gato preto\n--\n+7|O gato branco";
    // The number still pairs the blocks, hence one change, but one line against two gives no line
    // to compare with, so the marks are left out.
    QTest::newRow("other line count: no word marks")
        << "#@2\nO gato preto" << "#@2\nO gato branco\nfugiu" << 1
        << "-2|O gato preto\n+2|O gato branco\n+|fugiu";
    // Each change brings one neighbour along, b for the first and e for the last. Blocks c and d
    // lie beyond both and are left out, which parts the groups.
    QTest::newRow("far apart changes make two groups")
        << "a\n\nb\n\nc\n\nd\n\ne\n\nf" << "A\n\nb\n\nc\n\nd\n\ne\n\nF" << 2
        << "-|[-a-]\n+|{+A+}\n--\n |b\n~~\n |e\n--\n-|[-f-]\n+|{+F+}";
    // Here b is the neighbour of both changes and is shown once, in a single group.
    QTest::newRow("one unchanged block between changes joins them")
        << "a\n\nb\n\nc" << "A\n\nb\n\nC" << 2
        << "-|[-a-]\n+|{+A+}\n--\n |b\n--\n-|[-c-]\n+|{+C+}";
    // Neighbouring changed surtitles: the walk deletes both before adding,
    // so no deletion is directly followed by its addition.
    QTest::newRow("two changed surtitles in a row")
        << "#@1\nsim\n\n#@2\nnão" << "#@1\nSim\n\n#@2\nNão" << 4
        << "-1|sim\n--\n-2|não\n--\n+1|Sim\n--\n+2|Não";
    QTest::newRow("added and deleted blocks count one each")
        << "a\n\nb" << "b\n\nc" << 2 << "-|a\n--\n |b\n--\n+|c";
    // The meta section is no surtitle.
    QTest::newRow("meta only") << "#% Formato: 2\n\na" << "#% Formato: 2\n#% Partitura: x\n\na" << 0 << "";
}

void TestVersionCompare::display()
{
    QFETCH(QString, version);
    QFETCH(QString, current);
    QFETCH(int, changes);
    QFETCH(QString, expected);
    // The order of the arguments sets the signs: the stored version is the old side, the current
    // text the new one.
    const VersionComparison c = compareVersion(version, current);
    QCOMPARE(c.changes, changes);
    QCOMPARE(shown(c), expected);
}

// Everything here works on plain text, so the tests run without an application object. The moc
// include below is needed because the Q_OBJECT class stands in a .cpp file.
QTEST_APPLESS_MAIN(TestVersionCompare)
#include "tst_version_compare.moc"
