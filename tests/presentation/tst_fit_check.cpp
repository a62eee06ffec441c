// The checks of a surtitle in the parse: fit against the projection area
// (lines and width) and their place among the markup and loose-note errors.
#include "presentation/BoxGeometry.h"
#include "presentation/CarriedFonts.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitleText.h"
#include "script/BlockChecks.h"

#include <QTest>

using namespace ombrel::presentation;
using ombrel::script::Block;
using ombrel::script::parse;

namespace {

// One letter serves both to size the area in areaFitting() and to measure in check(). With two
// different ones the area would no longer match the line exactly.
const SurtitleLetter arial{QStringLiteral("arial"), 400};
// The width cases add more of the same character, so each one goes over by a known count.
const QString row28 = QString(28, QLatin1Char('x'));

// An area of the default height exactly as wide as the drawn line `fitting`.
Area areaFitting(const QString &fitting)
{
    // RowLayout gives the width in units of the letter size, so it is multiplied by the letter
    // height in pixels at the default scale. A different scale in the checked area would break the
    // match.
    const double letterPx = 1080 * letterShare * Area{}.s;
    const double w = RowLayout(formatLine(fitting), arial).width() * letterPx;
    Area a;
    // The margins are percentages of the box. What the line leaves free is split equally: a line
    // half as wide as the box gets 25 on the left and 25 on the right.
    a.l = a.r = (MeasuringBox::width - w) / 2 / MeasuringBox::width * 100;
    return a;
}

// Parses with the fit check plugged in and returns the blocks with their warnings and errors. The
// parser takes the check by address, so box and fit must both live until parse returns.
QList<Block> check(const QString &script, const Area &area = Area{})
{
    MeasuringBox box;
    const FitCheck fit(box, area, arial);
    return parse(script, &fit);
}

} // namespace

class FitCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The widths depend on the font being available, so the carried
    // fonts must be loaded before anything is measured.
    void initTestCase() { ensureCarriedFonts(); }

    void sixShortLines()
    {
        const QList<Block> blocks = check(QStringLiteral("um\ndois\ntrês\nquatro\ncinco\nseis"));
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].warn, QStringList{QStringLiteral("6 linhas (cabem 5)")});
        QVERIFY(blocks[0].err.isEmpty());
        // Five lines are exactly what fits, so the limit itself gives no warning.
        QCOMPARE(check(QStringLiteral("um\ndois\ntrês\nquatro\ncinco"))[0].warn, QStringList());
    }

    // The area holds the drawn «xxx…» of 28 characters; each case counts
    // what passes on the source line.
    void width_data()
    {
        // The extra characters are counted as written, leaving out what is not drawn. The four
        // asterisks add nothing. "x\*" is three characters in the source but counts as two,
        // because the backslash only escapes. With two lines too wide, the block gets one warning
        // with the larger count: 1 and 2 give 2.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fitting");
        QTest::addColumn<QStringList>("warn");
        const QString two = QStringLiteral("linha larga demais (2 caracteres a mais)");
        const QString one = QStringLiteral("linha larga demais (1 caracter a mais)");
        QTest::newRow("fits") << row28 << row28 << QStringList();
        QTest::newRow("one too wide") << row28 + "x" << row28 << QStringList{one};
        QTest::newRow("two too wide") << row28 + "xx" << row28 << QStringList{two};
        QTest::newRow("markers not counted") << "****" + row28 + "xx" << row28 << QStringList{two};
        QTest::newRow("escape counts as one") << row28 + "x\\*" << row28 << QStringList{two};
        // A leading hyphen is drawn as an en dash and a space, wider than what is written. The
        // area is sized for the drawn form, so only the two added characters are in excess.
        QTest::newRow("dash measured drawn, counted on the source")
            << "-" + row28 + "xx" << QStringLiteral("\u2013 ") + row28 << QStringList{two};
        QTest::newRow("widest line of the block counts")
            << row28 + "x\n" + row28 + "xx" << row28 << QStringList{two};
    }
    void width()
    {
        QFETCH(QString, line);
        QFETCH(QString, fitting);
        QFETCH(QStringList, warn);
        const QList<Block> blocks = check(line, areaFitting(fitting));
        QCOMPARE(blocks[0].warn, warn);
    }

    // The same wide line is checked with and without the hiding marker. The second check shows
    // that the line would get its warning if it were visible.
    void hiddenSurtitleIsNotChecked()
    {
        const QString wide = row28 + "xx";
        QCOMPARE(check("#! " + wide, areaFitting(row28))[0].warn, QStringList());
        QCOMPARE(check(wide, areaFitting(row28))[0].warn.size(), 1);
    }

    // The header, the loose notes and the surtitle make three blocks. A note touching a surtitle
    // is part of its block and gives no error, and header lines are not taken for loose notes.
    void looseNoteErrorOnEachLineHeaderNever()
    {
        const QList<Block> blocks = check(QStringLiteral(
            "#= Título: Carmen\n#= Ano: 2027\n\n# nota solta\n# outra\n\nLegenda\n# nota colada"));
        QCOMPARE(blocks.size(), 3);
        QVERIFY(blocks[0].err.isEmpty());
        QVERIFY(blocks[0].errLines.isEmpty());
        QCOMPARE(blocks[1].err, QStringList{ombrel::script::looseNoteError()});
        // The lines are counted from 0 through the whole text, not within the block: the two loose
        // notes are its fourth and fifth lines. The error itself is listed once in err, and errAt
        // gives it for each line.
        QCOMPARE(blocks[1].errLines, (QList<int>{3, 4}));
        QCOMPARE(blocks[1].errAt.value(4), ombrel::script::looseNoteError());
        QVERIFY(blocks[2].err.isEmpty());
    }

    // The markup error stands both in err and at the head of warn, before the line count and the
    // width, so the order in warn goes from error to warning. It sets no errLines, unlike a loose
    // note.
    void errorsComeFirstThenLinesThenWidth()
    {
        const QString script = "um **dois\n" + row28 + "xx\n3\n4\n5\n6 *e*";
        const QList<Block> blocks = check(script, areaFitting(row28));
        QCOMPARE(blocks[0].err, QStringList{ombrel::script::markupError()});
        QCOMPARE(blocks[0].warn, (QStringList{ombrel::script::markupError(), QStringLiteral("6 linhas (cabem 5)"),
                                              QStringLiteral("linha larga demais (2 caracteres a mais)")}));
        QVERIFY(blocks[0].errLines.isEmpty());
    }
};

// Measuring text needs a GUI application, so this test cannot use the guiless main.
QTEST_MAIN(FitCheckTest)
#include "tst_fit_check.moc"
