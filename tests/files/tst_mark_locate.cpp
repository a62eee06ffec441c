// Finding a marked surtitle again in an edited script, and where a surtitle
// marked "dividir" divides.
#include "files/MarkLocate.h"
#include "script/Parser.h"
#include "script/SplitPoint.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::files;
using script::Block;
using script::Kind;

namespace {

// Builds one block for the test script. The text is cut at each "|" into lines, so "Um|Dois" would
// give two. A TIRA gets an empty list whatever text is passed, so the "[TIRA]" sought further down
// can't come from the block's own lines.
Block block(Kind kind, const QString &text, std::optional<int> focon, std::optional<int> seq)
{
    Block b;
    b.kind = kind;
    b.text = kind == Kind::Tira ? QStringList() : text.split(QLatin1Char('|'));
    b.code = focon;
    b.seq = seq;
    return b;
}

// A small script after a rehearsal: 5 "Olá" (FOCON 3), 10 "Adeus" edited
// to "Adeus, amor" (FOCON 4), a TIRA at 15, "Olá" again at 30, a note.
script::Blocks edited()
{
    // The order matters: the expected block numbers in located_data() are indexes into this list,
    // from the note at 0 to the hidden surtitle at 5. A block added in the middle shifts every row
    // after it.
    return {block(Kind::Note, QStringLiteral("# nota"), std::nullopt, std::nullopt),
            block(Kind::Sub, QStringLiteral("Olá"), 3, 5),
            block(Kind::Sub, QStringLiteral("Adeus, amor"), 4, 10),
            block(Kind::Tira, {}, 5, 15),
            block(Kind::Sub, QStringLiteral("Olá"), 9, 30),
            block(Kind::Hidden, QStringLiteral("Escondida"), std::nullopt, 35)};
}

MarkSought sought(std::optional<int> focon, std::optional<int> seq, const QString &text)
{
    return {focon, seq, text};
}

} // namespace

// QTest carries each column's values in a QVariant, which needs these types registered. The macro
// must stand at global scope, so it comes after the anonymous namespace closes.
Q_DECLARE_METATYPE(std::optional<MarkFound>)
Q_DECLARE_METATYPE(MarkSought)
Q_DECLARE_METATYPE(std::optional<script::TextPoint>)

class TestMarkLocate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void located_data()
    {
        QTest::addColumn<MarkSought>("mark");
        QTest::addColumn<std::optional<MarkFound>>("found");
        // Returns the optional itself, not a bare MarkFound, because a value streamed into a row
        // must have exactly the column's type.
        const auto at = [](int block, bool changed) { return std::optional(MarkFound{block, changed}); };
        QTest::newRow("FOCON number, text unchanged") << sought(3, 5, "Olá") << at(1, false);
        QTest::newRow("FOCON number, text edited since") << sought(4, 10, "Adeus") << at(2, true);
        // No block has FOCON 40, so the text decides. Both blocks 1 and 4 read "Olá", and number
        // 30 picks block 4.
        QTest::newRow("FOCON number gone: unchanged text wins") << sought(40, 30, "Olá") << at(4, false);
        // 25 is 20 away from the first "Olá" (5) and 5 away from the second (30), so block 4 is
        // expected.
        QTest::newRow("no FOCON: same text, nearest 5-by-5 number") << sought(std::nullopt, 25, "Olá") << at(4, false);
        // Here 10 is 5 away from the first "Olá" and 20 from the second. Number 10 itself belongs
        // to block 2, but its text differs, and equal text goes before an equal number.
        QTest::newRow("no FOCON: same text, first when nearer") << sought(std::nullopt, 10, "Olá") << at(1, false);
        QTest::newRow("same text, no number: the first") << sought(std::nullopt, std::nullopt, "Olá") << at(1, false);
        // No block reads "Adeus" any more, so number 10 leads to block 2, and the flag reports the
        // changed text.
        QTest::newRow("text edited, found by 5-by-5 number") << sought(std::nullopt, 10, "Adeus") << at(2, true);
        QTest::newRow("a TIRA by its text") << sought(std::nullopt, 99, "[TIRA]") << at(3, false);
        QTest::newRow("a hidden surtitle is a candidate") << sought(std::nullopt, std::nullopt, "Escondida") << at(5, false);
        QTest::newRow("notes are never found") << sought(std::nullopt, std::nullopt, "# nota") << std::optional<MarkFound>();
        QTest::newRow("nothing matches") << sought(77, 70, "Outra") << std::optional<MarkFound>();
    }
    void located()
    {
        QFETCH(MarkSought, mark);
        QFETCH(std::optional<MarkFound>, found);
        const script::Blocks blocks = edited();
        QCOMPARE(MarkLocator(blocks).find(mark), found);
    }

    void soughtFromTheFile()
    {
        // The lines of "text" are joined with line breaks and keep their asterisks, a null "focon"
        // counts as absent, and the unknown key "extra" does no harm.
        const Json mark = Json::parse(R"({"focon": null, "seq": 15, "text": ["Um", "*dois*"], "extra": 1})");
        const MarkSought s = soughtOf(mark);
        QVERIFY(!s.focon);
        QCOMPARE(s.seq, std::optional(15));
        QCOMPARE(s.text, QStringLiteral("Um\n*dois*"));
        // A mark written by hand with wrong types is simply not found by them.
        const MarkSought odd = soughtOf(Json::parse(R"({"focon": "3", "seq": [1], "text": "x"})"));
        QVERIFY(!odd.focon && !odd.seq);
        QCOMPARE(odd.text, QString());
    }

    void numbersOutOfRangeAreNotSought_data()
    {
        // The number travels as raw text so that it reaches the JSON parser exactly as written,
        // without first passing through a C++ type that could not hold it.
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("1e300") << QByteArray("1e300");
        QTest::newRow("-1e300") << QByteArray("-1e300");
        // One more than 2147483647. A plain narrowing to int could turn it into a valid-looking
        // negative number and find the wrong surtitle.
        QTest::newRow("past the largest int") << QByteArray("2147483648");
        QTest::newRow("below the smallest int") << QByteArray("-2147483649");
        QTest::newRow("largest unsigned") << QByteArray("18446744073709551615");
    }
    void numbersOutOfRangeAreNotSought()
    {
        QFETCH(QByteArray, number);
        const QByteArray mark = "{\"focon\": " + number + ", \"seq\": " + number + "}";
        const MarkSought s = soughtOf(Json::parse(mark.toStdString()));
        QVERIFY(!s.focon);
        QVERIFY(!s.seq);
    }

    void splitPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<script::TextPoint>>("point");
        const auto at = [](int line, int column) { return std::optional(script::TextPoint{line, column}); };
        QTest::newRow("two lines: between them") << "Um\nDois" << at(1, 0);
        QTest::newRow("four lines: after the second") << "Um\nDois\nTrês\nQuatro" << at(2, 0);
        // The text has 7 characters with spaces at columns 1, 3 and 5. Column 3 is the middle, and
        // the point names the space itself.
        QTest::newRow("one line: the space nearest the middle") << "a b c d" << at(0, 3);
        // The spaces at columns 2 and 4 are equally far from the middle column 3, so the first is
        // taken.
        QTest::newRow("one line: tie goes to the first") << "ab c de" << at(0, 2);
        QTest::newRow("one line without a space") << "Palavra" << std::optional<script::TextPoint>();
        // The spaces at columns 0 and 3 are no use: dividing there would leave one half without
        // text.
        QTest::newRow("one line, only edge spaces") << " ab " << std::optional<script::TextPoint>();
        QTest::newRow("three lines, middle has no inner space: before the third") << "Um dois\nTrês\nQuatro cinco"
                                                                                  << at(2, 0);
        QTest::newRow("three lines: in the middle line") << "Um\nTrês e quatro\nCinco" << at(1, 6);
        QTest::newRow("note lines do not count") << "# nota\nUm\n# outra\nDois" << at(3, 0);
    }
    void splitPoint()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<script::TextPoint>, point);
        const script::Blocks blocks = script::parse(text);
        // Must come before last(), which may not be called on an empty list.
        QVERIFY(!blocks.isEmpty());
        const Block &b = blocks.last();
        QCOMPARE(script::splitPoint(b), point);
    }
};

QTEST_GUILESS_MAIN(TestMarkLocate)
#include "tst_mark_locate.moc"
