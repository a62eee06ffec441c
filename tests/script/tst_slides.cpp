/*
 * Checks which slides a parsed script turns into and which numbers they get. numbered() parses a
 * script and plants FOCON and recorded numbers from its first lines, pptxItems makes the list of
 * items, and pptxLayout places them and adds the frame and grid slides. slides() then flattens the
 * layout into one string for the table. Two further tests look at the items themselves and at
 * layouts with large gaps.
 */
#include "script/Parser.h"
#include "script/Slides.h"
#include <QTest>

using namespace ombrel::script;

namespace {

// "2 [TIRA] | 3 . | 5 A …": every placed slide with its first line; "grid"
// for the grid slide, "*" after a frame slide, "(h)" after a hidden one.
QString slides(const SlideLayout &layout)
{
    QStringList out;
    for (const PlacedSlide &s : layout.slides) {
        // value(0) gives an empty string for an item without lines, where first() would need at
        // least one.
        QString what = s.item.kind == SlideItem::Grid ? QStringLiteral("grid") : s.item.lines.value(0);
        if (s.item.frame && s.item.kind != SlideItem::Grid)
            what += u'*';
        if (s.item.hidden && s.item.kind != SlideItem::Grid)
            what += QStringLiteral("(h)");
        out.append(QString::number(s.number) + u' ' + what);
    }
    return out.join(QStringLiteral(" | "));
}

// Blocks with FOCON and recorded numbers from "A=12/20" style lines.
Blocks numbered(const QString &script)
{
    Blocks blocks = parse(script);
    for (Block &b : blocks) {
        // A hidden block keeps its lines in hid, so the mark is looked for there.
        const QStringList lines = b.kind == Kind::Hidden ? b.hid : b.text;
        if (lines.isEmpty())
            continue;
        const QString first = lines.first();
        const qsizetype eq = first.indexOf(u'=');
        if (eq < 0)
            continue;
        // "A=12/20" sets code 12 and score 20, "A=/7" only the score and "A=12" only the code, as
        // value(1) is empty without a slash. The mark stays in the text, which is why the expected
        // slides read "A=12".
        const QStringList nums = first.sliced(eq + 1).split(u'/');
        if (!nums.value(0).isEmpty())
            b.code = nums.value(0).toInt();
        if (!nums.value(1).isEmpty())
            b.score = nums.value(1).toInt();
    }
    return blocks;
}

} // namespace

class TestSlides : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("withHidden");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("slides");
        const int seq = int(NumMode::Seq), focon = int(NumMode::Focon);
        // Surtitles go to the next multiple of 5, while [TIRA] and "." take the number after the
        // slide before: A 5, [TIRA] 6, B 10. The hidden H uses up 15 as well, so C is 20.
        QTest::newRow("layout example") << "A\n\n[TIRA]\n\nB\n\n#! H\n\nC\n\n.\n\nD" << true << seq
            << "2 [TIRA]* | 3 .* | 4 [TIRA]* | 5 A | 6 [TIRA] | 10 B | 15 H(h) | 20 C | 21 . | 25 D | 26 [TIRA]* | 27 grid";
        // The script brings its own opening and closing slides, so no starred ones are added;
        // lower case and a leading blank do not matter.
        QTest::newRow("opens and closes with the frame already")
            << "[TIRA]\n\n.\n\n[TIRA]\n\nA\n\n[TIRA]\n\n .\n\n[tira]" << true << seq
            << "2 [TIRA] | 3 . | 4 [TIRA] | 5 A | 6 [TIRA] | 7  . | 8 [tira] | 9 grid";
        // x comes first and takes 5, but the frame is judged by the visible items, which already
        // open with the three frame slides.
        QTest::newRow("hidden items do not count as visible")
            << "#! x\n\n[TIRA]\n\n.\n\n[TIRA]\n\nA" << true << seq
            << "5 x(h) | 6 [TIRA] | 7 . | 8 [TIRA] | 10 A | 11 [TIRA]* | 12 grid";
        QTest::newRow("nothing visible: no frame") << "#! a\n\n#! [TIRA]" << true << seq << "5 a(h) | 6 [TIRA](h)";
        QTest::newRow("no items") << "# só notas" << true << seq << "";
        QTest::newRow("a dot with two lines is a surtitle") << "A\n\n.\nB" << true << seq
            << "2 [TIRA]* | 3 .* | 4 [TIRA]* | 5 A | 10 . | 11 [TIRA]* | 12 grid";
        // B has no number and follows 12 with 13. C's 13 is then taken and D's 3 lies behind, so
        // both move on by one, to 14 and 15.
        QTest::newRow("FOCON numbers") << "A=12\n\nB\n\nC=13\n\nD=3" << true << focon
            << "2 [TIRA]* | 3 .* | 4 [TIRA]* | 12 A=12 | 13 B | 14 C=13 | 15 D=3 | 16 [TIRA]* | 17 grid";
        // 7 is kept, B goes up to the next multiple of 5, C's 9 has been passed and becomes 11,
        // and 40 is ahead and kept.
        QTest::newRow("recorded numbers under seq") << "A=/7\n\nB\n\nC=/9\n\nD=/40" << true << seq
            << "2 [TIRA]* | 3 .* | 4 [TIRA]* | 7 A=/7 | 10 B | 11 C=/9 | 40 D=/40 | 41 [TIRA]* | 42 grid";
        QTest::newRow("FOCON numbers ignored under seq") << "A=12" << true << seq
            << "2 [TIRA]* | 3 .* | 4 [TIRA]* | 5 A=12 | 6 [TIRA]* | 7 grid";
    }
    void layout()
    {
        QFETCH(QString, script);
        QFETCH(bool, withHidden);
        QFETCH(int, mode);
        const SlideLayout l = pptxLayout(pptxItems(numbered(script), withHidden, true), NumMode(mode));
        QTEST(slides(l), "slides");
        // Without slides the last number is 1, the cover, as in "no items".
        QCOMPARE(l.lastSlide, l.slides.isEmpty() ? 1 : l.slides.last().number);
    }

    void items()
    {
        const Blocks blocks = numbered(QStringLiteral("#= Título: X\n\nA=3\n# n1\n\n#! [Tira] \n\n#! h1\n#! h2\n\n# solta"));
        const QList<SlideItem> all = pptxItems(blocks, true, true);
        // The header and the loose note make no item, and the two "#!" lines in a row make a
        // single one.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].kind, SlideItem::Sub);
        QCOMPARE(all[0].code, 3);
        QCOMPARE(all[0].notes, QStringList{"n1"});
        // An index into blocks, where the header is 0.
        QCOMPARE(all[0].block, 1);
        QCOMPARE(all[1].kind, SlideItem::Tira);
        QVERIFY(all[1].hidden && !all[1].empty);
        QCOMPARE(all[2].lines, (QStringList{"h1", "h2"}));

        const QList<SlideItem> console = pptxItems(blocks, false, false);
        // Without hidden text the items stay in the list, only empty, so positions are the same in
        // both lists. The last argument decides whether codes are carried over.
        QVERIFY(console[1].empty && console[2].empty);
        QCOMPARE(console[0].code, std::nullopt);

        // Frame slides carry the notes of the first visible item.
        const SlideLayout l = pptxLayout(all, NumMode::Seq);
        QCOMPARE(l.slides[0].item.notes, QStringList{"n1"});
        QCOMPARE(l.slides[1].item.notes, QStringList{"n1"});
        QVERIFY(l.slides[0].item.frame && !l.slides[0].item.hidden);
        // Second from the end is the closing [TIRA]; the last slide is the grid.
        QCOMPARE(l.slides[l.slides.size() - 2].item.notes, QStringList{"ÚLTIMO SLIDE"});
        QVERIFY(l.slides.last().item.hidden);
        QVERIFY(l.slides.last().item.notes.isEmpty());
    }

    void emptySlotsStaySparse()
    {
        // A sits at 999999999, after the three opening slides and with B, [TIRA] and the grid
        // behind it: 7 entries up to number 1000000002. The gap must cost no entries.
        const SlideLayout l = pptxLayout(pptxItems(numbered(QStringLiteral("A=999999999\n\nB")), true, true), NumMode::Focon);
        QCOMPARE(l.slides.size(), 7);
        QCOMPARE(l.lastSlide, 1000000002);
        QCOMPARE(l.indexOf(999999999), 3);
        QCOMPARE(l.indexOf(5), -1);     // an empty slot
        QCOMPARE(l.indexOf(1), -1);     // the cover
        QCOMPARE(l.indexOf(1000000003), -1);
    }
};

QTEST_GUILESS_MAIN(TestSlides)
#include "tst_slides.moc"
