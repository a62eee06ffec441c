// The surtitle layout: fit measurement, overflow marking, contours and the
// grid layer of the projection box.
#include "presentation/BoxGeometry.h"
#include "presentation/CarriedFonts.h"
#include "presentation/MeasuringBox.h"
#include "presentation/ProjectionBox.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitlePaint.h"
#include "presentation/SurtitleText.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <functional>

using namespace ombrel::presentation;

// These types are columns of the data tables, which carry their values as QVariant. The macro has
// to stand outside every namespace and before the first use.
Q_DECLARE_METATYPE(ombrel::presentation::Area)
Q_DECLARE_METATYPE(ombrel::presentation::Placement)
Q_DECLARE_METATYPE(ombrel::presentation::SurtitleLetter)

namespace {

const SurtitleLetter arial{QStringLiteral("arial"), 400};
const SurtitleLetter atkinson{QStringLiteral("atkinson"), 500};

// An area of the default height whose width is `width` pixels of the measuring box.
Area areaOfWidth(double width)
{
    Area a;
    // Margins are percentages of the box, equal on both sides. A width of half the box gives 25
    // and 25; a width beyond the box would give negative margins.
    a.l = a.r = (MeasuringBox::width - width) / 2 / MeasuringBox::width * 100;
    return a;
}

// RowLayout gives widths in letters, so tests multiply by this to get pixels of a box 1080 high;
// it comes to 71.928.
double defaultLetterPx() { return 1080 * letterShare * Area{}.s; }

// Area whose height holds exactly three rows at the default letter.
Area threeLineArea(Placement v)
{
    Area a;
    a.t = 60;
    // One percent of the height is 10.8 pixels, so 260 / 10.8 is about 24.07 percent, and the
    // bottom margin takes what is left, about 15.93. The area is thus 260 pixels high, starting at
    // 60 percent.
    a.b = 100 - 60 - 260 / 10.8;
    a.v = v;
    return a;
}

// Whether each of `fits` is what its line gets measured alone, and some
// but not all of the lines are too wide: the comparison then shows something.
bool sameAsEachAlone(const QList<LineFit> &fits, const QStringList &lines, const SurtitleLetter &letter)
{
    // A box of its own, asked for one line at a time, so no answer can come from the box under
    // test or from measuring several lines together.
    MeasuringBox alone;
    int wide = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (fits.value(i) != alone.lineFit(Area{}, letter, {lines[i]}).first())
            return false;
        // A LineFit is empty when the line fits and otherwise holds how many of its characters do,
        // so having a value means too wide.
        wide += fits[i].has_value();
    }
    return fits.size() == lines.size() && wide > 0 && wide < lines.size();
}

} // namespace

// For each test, the slot of the same name ending in _data fills a table, and the test runs once
// for each row of it. Tests without such a slot run once.
class SurtitleLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ensureCarriedFonts(); }

    void maxLines_data()
    {
        QTest::addColumn<Area>("area");
        QTest::addColumn<int>("expected");
        QTest::newRow("default profile") << Area{} << 5;
        // 58 percent above and 40 below leave 2 percent, 21.6 pixels, for a letter of about 72.
        // The answer is still one line, never zero.
        Area low;
        low.t = 58;
        low.b = 40;
        QTest::newRow("shorter than one line") << low << 1;
        QTest::newRow("three rows") << threeLineArea(Placement::Top) << 3;
        Area none;
        // With no letter size there is no row height to divide the area by; the answer must still
        // be 1.
        none.s = 0;
        QTest::newRow("letter size zero") << none << 1;
    }
    void maxLines()
    {
        QFETCH(Area, area);
        QFETCH(int, expected);
        MeasuringBox box;
        QCOMPARE(box.maxLines(area, arial), expected);
    }

    // The default letter is not a whole number of pixels. An advance of half a letter is 35.964
    // pixels at 71.928 but 36 at a letter rounded to 72, and that difference of 0.036 is more than
    // the 0.01 the test allows.
    void fractionalLetterIsHonoured_data()
    {
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<SurtitleLetter>("letter");
        // This font belongs to the system and may be absent, in which case the row is skipped; the
        // other is read from the program's resources.
        QTest::newRow("arial") << "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf" << arial;
        QTest::newRow("atkinson") << ":/fonts/AtkinsonHyperlegibleNext_500Medium.ttf" << atkinson;
    }
    void fractionalLetterIsHonoured()
    {
        QFETCH(QString, fontFile);
        QFETCH(SurtitleLetter, letter);
        QRawFont design(fontFile, 1000);
        if (!design.isValid())
            QSKIP("font file not installed");
        // At a pixel size equal to the units per em, one pixel is one design unit, so the advances
        // below are the font's own numbers, without rounding to a screen size. The 1000 given
        // above only serves to load the font.
        design.setPixelSize(design.unitsPerEm());
        const QList<quint32> glyphs = design.glyphIndexesForString(QStringLiteral("\u2013"));
        const double units = design.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).first().x();
        const double expected = units / design.unitsPerEm() * defaultLetterPx(); // 71.928 px letters
        const double measured = RowLayout({Run{QStringLiteral("\u2013")}}, letter).width() * defaultLetterPx();
        QVERIFY2(qAbs(measured - expected) < 0.01,
                 qPrintable(QStringLiteral("%1 against %2").arg(measured, 0, 'f', 4).arg(expected, 0, 'f', 4)));
    }

    void widthTolerance_data()
    {
        QTest::addColumn<double>("extra");
        QTest::addColumn<bool>("fits");
        // The area is made narrower than the line by `extra`, so this is how far the line sticks
        // out: half a pixel is forgiven, a little more is not.
        QTest::newRow("exactly the width") << 0.0 << true;
        QTest::newRow("0.5 px wider") << 0.5 << true;
        QTest::newRow("0.6 px wider") << 0.6 << false;
    }
    void widthTolerance()
    {
        QFETCH(double, extra);
        QFETCH(bool, fits);
        const QString line = QStringLiteral("Não quero que me deixes");
        const double w = RowLayout(formatLine(line), atkinson).width() * defaultLetterPx();
        MeasuringBox box;
        const QList<LineFit> fit = box.lineFit(areaOfWidth(w - extra), atkinson, {line});
        QCOMPARE(!fit.first().has_value(), fits);
        // Sticking out by 0.6 pixels costs only the last character: 22 of the 23 in the line fit.
        if (!fits)
            QCOMPARE(*fit.first(), int(line.size() - 1));
    }

    void characterWalkMapsBackToThePlainLine()
    {
        // «-Carmen!» is drawn «– Carmen!»: the dash stands for "-", the
        // inserted space for nothing.
        const QString source = QStringLiteral("-Carmen!");
        const RowLayout row(formatLine(source), atkinson);
        QCOMPARE(row.text(), QStringLiteral("\u2013 Carmen!"));
        // Entry k is how many characters of the source are covered when k drawn ones fit. The dash
        // counts for "-", so 1; dash and space are still 1; with the "C" it is 2. With eight of
        // the nine drawn, all but the "!" are in: 7.
        const QList<int> counts{0, 1, 1, 2, 3, 4, 5, 6, 7};
        for (int k = 0; k < counts.size(); ++k) {
            // The limit falls in the middle of drawn character k, so exactly k characters fit
            // whole and rounding at an edge cannot tip the result.
            const double limit = (row.edgeBefore(k) + row.edgeBefore(k + 1)) / 2;
            QCOMPARE(walkCharacters(row, source, limit), LineFit(counts[k]));
        }
        // A limit beyond the row's end gives the empty answer, which means that everything fits,
        // and not a count of all characters.
        QCOMPARE(walkCharacters(row, source, row.width() + 1), LineFit());
    }

    // Binary garbage pasted by mistake reaches fonts of every script and
    // Qt's stand-in for characters no font has: its outline is drawn, boxes
    // for the missing ones, and drawing it does not crash.
    void outlineOfCharactersFromEveryScript()
    {
        QString garbage;
        // The seed is fixed, so every run gets the same text and a failure can be repeated. The
        // arithmetic is unsigned and wraps round by design.
        quint32 seed = 7;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The remainder stays below 0xD000, and so below the surrogates that start at 0xD800:
            // no half of a pair gets into the text. Control characters are dropped on the next
            // line, so slightly fewer than 3000 may remain.
            const char16_t c = char16_t((seed >> 8) % 0xD000);
            if (c >= 0x20 && c != 0x7f)
                garbage += QChar(c);
        }
        const RowLayout row(formatLine(garbage), atkinson);
        QVERIFY(row.width() > 0);
        const QRectF bounds = row.outline().boundingRect();
        // Half the row's width leaves room for blanks and marks without an advance, yet fails if
        // large parts of the text were left out of the outline.
        QVERIFY(bounds.width() > row.width() / 2);
        // A character no font has still shows where it stands.
        const RowLayout missing(formatLine(QString(QChar(0xE000))), atkinson);
        QVERIFY(missing.width() > 0);
        QVERIFY(!missing.outline().isEmpty());
    }

    // The outlines filled glyph group by glyph group are the pixels of the
    // joined path filled at once, wherever the text stands.
    void outlinesFillAsTheJoinedPath_data()
    {
        QTest::addColumn<QString>("text");
        // The pitch is the distance between rows. At 1.4 and letters of 18 pixels it is 25.2; at
        // 0.8 it is 14.4, less than a letter, which makes the rows run into each other.
        QTest::addColumn<double>("pitch");     // in letters
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("turned");
        QTest::newRow("two rows at a fraction of a pixel")
            << "- Coração, noite e cidade.\n- Love, heart and night." << 1.4 << QPointF(300.37, 3.61) << 1.0 << false;
        QTest::newRow("rows so close that accents meet descenders")
            << "Água jogada, quê?\nÉpoca ÂÇÔ gypsy\nÍ ÀÁ ÕÑ" << 0.8 << QPointF(250.5, 2.25) << 1.0 << false;
        QTest::newRow("bold and italic letters that touch") << "**Wave** *AVAW ffi* Tj" << 1.4 << QPointF(200.9, 1.1)
                                                           << 1.0 << false;
        QTest::newRow("a screen of double density") << "Vissi d'arte,\nvissi d'amore" << 1.4 << QPointF(220.13, 4.7)
                                                   << 2.0 << false;
        QTest::newRow("a screen of one and a half") << "Vissi d'arte,\nvissi d'amore" << 1.4 << QPointF(220.6, 4.3)
                                                   << 1.5 << false;
        QTest::newRow("a turned painter") << "Um pouco torto" << 1.4 << QPointF(200.0, 30.0) << 1.0 << true;
    }
    void outlinesFillAsTheJoinedPath()
    {
        QFETCH(QString, text);
        QFETCH(double, pitch);
        QFETCH(QPointF, origin);
        QFETCH(qreal, ratio);
        QFETCH(bool, turned);
        std::vector<RowLayout> rows;
        for (const Row &row : formatSurtitle(text.split(QLatin1Char('\n')), DashForm::AsWritten))
            rows.emplace_back(row, atkinson);
        const double letterPx = 18;
        const RowsPlacement at{letterPx, pitch * letterPx, origin.x(), origin.y()};
        // Both are built from the same rows at the same place. Bounds and element count are
        // compared first, so a difference in shape shows up before any difference in filling.
        const SurtitleOutlines outlines(rows, atkinson, at);
        const QPainterPath joined = surtitlePath(rows, atkinson, at);
        QCOMPARE(outlines.boundingRect(), joined.boundingRect());
        QCOMPARE(outlines.joined().elementCount(), joined.elementCount());
        auto draw = [&](const std::function<void(QPainter &)> &fill) {
            // The image has 480 x 100 logical pixels. With a ratio of 1.5 it holds 720 x 150 real
            // ones, and the painter goes on using the same coordinates.
            QImage image(QSize(480, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(0x1d, 0x1c, 0x1a));
            QPainter p(&image);
            // Antialiasing is what makes the comparison strict: where two shapes share an edge
            // pixel, filling them one after the other blends it twice and gives another colour
            // than one fill of the joined path.
            p.setRenderHint(QPainter::Antialiasing);
            if (turned)
                p.rotate(4);
            fill(p);
            return image;
        };
        const QColor ink(0xf6, 0xf4, 0xef);
        const QImage inGroups = draw([&](QPainter &p) { outlines.fill(p, ink); });
        const QImage atOnce = draw([&](QPainter &p) { p.fillPath(joined, ink); });
        // Two empty pictures would be equal too, so something must have been drawn.
        QVERIFY(inGroups != draw([](QPainter &) {}));
        QCOMPARE(inGroups, atOnce);
    }

    void lineFitMeasuresEachLineOncePerKey()
    {
        MeasuringBox box;
        const QStringList lines{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Sim")};
        box.lineFit(Area{}, arial, lines);
        // "Sim" stands twice in the list but is laid out once.
        QCOMPARE(box.layoutsDone(), 2);
        box.lineFit(Area{}, arial, lines);
        box.maxLines(Area{}, arial);
        // The same question again, and the count of rows, lay out nothing new. Another letter is
        // another key and costs two more, and after the reset the same two lines are measured once
        // more, 6 in all.
        QCOMPARE(box.layoutsDone(), 2);
        box.lineFit(Area{}, atkinson, lines);
        QCOMPARE(box.layoutsDone(), 4);
        box.resetFitCache();
        box.lineFit(Area{}, atkinson, lines);
        QCOMPARE(box.layoutsDone(), 6);
    }

    // A whole script at once is measured on two threads: every line gets the
    // answer it gets alone, in its place, repeated lines included.
    void manyLinesAtOnceFitAsEachAlone()
    {
        QStringList lines;
        // The size follows the threshold for measuring in parallel, so the test stays above it if
        // the threshold changes. The number in each line keeps the lines distinct, and every
        // seventh is too wide.
        for (int i = 0; i < 3 * MeasuringBox::parallelFrom; ++i) {
            QString line = QStringLiteral("-Legenda %1, **toureiro**, *en garde*!").arg(i);
            if (i % 7 == 0)
                line += QStringLiteral(" e uma linha muito comprida que não cabe na área da projeção de maneira nenhuma");
            lines << line;
            // Copies of the first line are scattered through the list, the first of them right
            // after it. They must get their answer in their own place without being laid out,
            // which is why the layouts counted below are fewer than the lines.
            if (i % 11 == 0)
                lines << lines.first();
        }
        MeasuringBox together;
        const QList<LineFit> fits = together.lineFit(Area{}, atkinson, lines);
        QCOMPARE(fits.size(), lines.size());
        QCOMPARE(together.layoutsDone(), 3 * MeasuringBox::parallelFrom);
        QVERIFY(sameAsEachAlone(fits, lines, atkinson));
    }

    // Lines measured ahead, on a thread of their own, are the answers the
    // next question takes; measured for another letter, they are dropped.
    void linesMeasuredAheadAnswerTheNextQuestion_data()
    {
        QTest::addColumn<bool>("sameLetter");
        QTest::newRow("for the letter then asked about") << true;
        QTest::newRow("for another letter") << false;
    }
    void linesMeasuredAheadAnswerTheNextQuestion()
    {
        QFETCH(bool, sameLetter);
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("-Legenda %1, **toureiro**, *en garde*!").arg(i)
                         + (i % 7 == 0 ? QStringLiteral(" e uma linha muito comprida que não cabe na área da projeção") : QString());
        SurtitleLetter heavy = atkinson;
        // Only the weight differs, 600 against 500, and that alone must be enough for the lines
        // measured ahead not to be used.
        heavy.weight = 600;
        const SurtitleLetter asked = sameLetter ? atkinson : heavy;

        MeasuringBox ahead;
        // The function has its own copy of the list, since it may run on the other thread. It
        // returns every line twice, and yet 40 layouts are expected, not 80.
        ahead.measureAhead(Area{}, atkinson, [lines] { return lines + lines; });
        const QList<LineFit> fits = ahead.lineFit(Area{}, asked, lines);
        if (sameLetter) // each laid out once, and only ahead
            QCOMPARE(ahead.layoutsDone(), lines.size());
        QVERIFY(sameAsEachAlone(fits, lines, asked));
    }

    // Four rows in an area for three: one row too many lies wholly outside at the bottom or at the
    // top, or, when centred, half a row sticks out at each end, which marks two rows.
    void overflowByPlacement_data()
    {
        QTest::addColumn<Placement>("placement");
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("top: sticks out at the bottom") << Placement::Top << QList<bool>{false, false, false, true};
        QTest::newRow("centre: at both ends") << Placement::Centre << QList<bool>{true, false, false, true};
        QTest::newRow("bottom: at the top") << Placement::Bottom << QList<bool>{true, false, false, false};
    }
    void overflowByPlacement()
    {
        QFETCH(Placement, placement);
        QFETCH(QList<bool>, marks);
        ProjectionBox box;
        ProjectionState state;
        state.area = threeLineArea(placement);
        // The contours must be on for the red fill checked further down.
        state.debug = true;
        applyProjectionState(box, state);
        box.setText(formatSurtitle({QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três"),
                                    QStringLiteral("Quatro")}));
        const QRectF full(0, 0, 1920, 1080);
        // Must come before overflow() is read and before painting, as both use the marks it leaves
        // in the box.
        markOverflow(box, full);
        QCOMPARE(box.overflow(), marks);

        // The rows outside the area are filled red under the contours.
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        box.paint(painter, full);
        painter.end();
        const QList<QRectF> rows = box.rowRects(full);
        for (int i = 0; i < rows.size(); ++i) {
            const QColor c = image.pixelColor(rows[i].toRect().topLeft() + QPoint(6, 6));
            // The test asks for a clear red with hardly any green. Light letters or a grey ground
            // have as much green as red and would not pass for the fill.
            QCOMPARE(c.red() > 60 && c.green() < 30, marks[i]);
        }
    }

    // Two languages stacked share the area one was sized for: the letter
    // shrinks only when they would not fit, and the second is drawn in its
    // own colour below the first.
    void stackedLanguagesFitTheArea_data()
    {
        QTest::addColumn<int>("rowsEach");
        QTest::addColumn<bool>("shrinks");
        // The default area holds five rows, as maxLines shows. Two or four rows in all leave the
        // letter alone; three in each language make six, and it must shrink.
        QTest::newRow("one row each: the profile's letter") << 1 << false;
        QTest::newRow("two rows each: the profile's letter") << 2 << false;
        QTest::newRow("three rows each: smaller, inside the area") << 3 << true;
    }
    void stackedLanguagesFitTheArea()
    {
        QFETCH(int, rowsEach);
        QFETCH(bool, shrinks);
        ProjectionState state;
        // Without a shadow only the letters themselves add colour to the pixels counted below.
        state.look.shadow = 0;
        state.second = SecondLook{false, QColor(0x40, 0xc0, 0xff)};
        ProjectionBox box;
        applyProjectionState(box, state);
        QStringList first, second;
        for (int i = 0; i < rowsEach; ++i) {
            first << QStringLiteral("Linha %1 em português").arg(i + 1);
            second << QStringLiteral("Ligne %1 en français").arg(i + 1);
        }
        box.setText(formatSurtitle(first), formatSurtitle(second));
        const QRectF full(0, 0, 1920, 1080);
        const BoxGeometry g = boxGeometry(full, state.area);
        const QList<QRectF> rows = box.rowRects(full);
        QCOMPARE(rows.size(), 2 * rowsEach);
        // A row of full size is as high as the pitch worked out for the area alone; the 0.01 keeps
        // rounding from being taken for shrinking.
        QCOMPARE(rows.front().height() < g.pitchPx - 0.01, shrinks);
        markOverflow(box, full);
        QVERIFY(!box.overflow().contains(true));

        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        box.paint(painter, full);
        painter.end();
        const auto colours = [&image](const QRectF &r) {
            int white = 0, blue = 0;
            for (int y = int(r.top()); y < int(r.bottom()); ++y)
                for (int x = int(r.left()); x < int(r.right()); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The second language's colour has red 64 and blue 255, so it counts as blue
                    // and not as white. Blended pixels at the edges of letters may fall in neither
                    // count, which is why only a minimum of 100 is asked for.
                    white += c.red() > 220 && c.blue() > 220;
                    blue += c.red() < 90 && c.blue() > 220;
                }
            return std::pair(white, blue);
        };
        const auto [whiteFirst, blueFirst] = colours(rows.front());
        const auto [whiteSecond, blueSecond] = colours(rows.back());
        // The zero matters as much as the hundred: no pixel of the other language may lie in this
        // row, so the two neither swap colours nor overlap here.
        QVERIFY(whiteFirst > 100 && blueFirst == 0);
        QVERIFY(blueSecond > 100 && whiteSecond == 0);
    }

    // The small box is a quarter of the large one in both directions, so its rows times four must
    // be the large rows. The margin of a millionth leaves no room for snapping to whole pixels,
    // which would make a small preview differ from the projection.
    void rowsAreTheSameAtEverySize()
    {
        ProjectionBox box;
        box.setLetter(atkinson);
        box.setText(formatSurtitle({QStringLiteral("**Não** quero"), QStringLiteral("*ir* embora")}));
        const QList<QRectF> large = box.rowRects(QRectF(0, 0, 1920, 1080));
        const QList<QRectF> small = box.rowRects(QRectF(0, 0, 480, 270));
        QCOMPARE(small.size(), large.size());
        for (int i = 0; i < large.size(); ++i) {
            QVERIFY(qAbs(small[i].left() * 4 - large[i].left()) < 1e-6);
            QVERIFY(qAbs(small[i].width() * 4 - large[i].width()) < 1e-6);
            QVERIFY(qAbs(small[i].top() * 4 - large[i].top()) < 1e-6);
        }
    }

    void outlineThickness_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("boxHeight");
        QTest::addColumn<double>("pixels");
        // The width is meant for a box 1080 high and scales with it: 3 at 540 is 1.5. In the last
        // row 1 x 200 / 1080 would be about 0.19, and the pen is held at 1 so the outline stays
        // visible.
        QTest::newRow("3 on 1080") << 3 << 1080.0 << 3.0;
        QTest::newRow("3 on 540") << 3 << 540.0 << 1.5;
        QTest::newRow("1 on a small preview") << 1 << 200.0 << 1.0;
    }
    void outlineThickness()
    {
        QFETCH(int, width);
        QFETCH(double, boxHeight);
        QFETCH(double, pixels);
        Outline outline;
        outline.width = width;
        QCOMPARE(areaOutlinePen(outline, boxHeight).widthF(), pixels);
    }

    void gridLayer_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("opacity");
        QTest::newRow("opacity 1 on black") << QColor(Qt::black) << 1.0;
        QTest::newRow("opacity 1 on blue-grey") << QColor(0x12, 0x34, 0x56) << 1.0;
        QTest::newRow("opacity 0") << QColor(0x12, 0x34, 0x56) << 0.0;
    }
    void gridLayer()
    {
        QFETCH(QColor, background);
        QFETCH(double, opacity);
        ProjectionBox box;
        ProjectionState state;
        // The grid is drawn only in test mode; `grid` is then its opacity.
        state.test = true;
        state.grid = opacity;
        state.look.bg = background;
        applyProjectionState(box, state);
        QImage image(1920, 1080, QImage::Format_RGB32);
        // A colour used nowhere else, so a pixel the box failed to paint cannot be taken for the
        // background.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        box.paint(painter, QRectF(0, 0, 1920, 1080));
        painter.end();
        // Inside the plate of the label "-3" (centred at 110.2, 116.4), beside its text.
        QCOMPARE(image.pixelColor(92, 106), background);
        // The base between the lines.
        QCOMPARE(image.pixelColor(80, 60), background);
        // On the thick middle blue line (y = 540), away from labels.
        const QColor onLine = image.pixelColor(700, 540);
        // The table holds only opacities 1 and 0: at 1 the line has its full colour, whatever lies
        // under it, and at 0 it leaves no trace. A row with an opacity between them would need the
        // blended colour here.
        QCOMPARE(onLine, opacity == 1 ? QColor(0x44, 0x72, 0xc4) : background);
    }
};

// A plain main is enough here, as this test needs no particular displays; the macro creates the
// application before the first test asks for fonts.
QTEST_MAIN(SurtitleLayoutTest)
#include "tst_surtitle_layout.moc"
