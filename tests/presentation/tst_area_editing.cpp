// The surtitle area edited on the live preview and in the panel: the limits
// of the handles, the move, the centring, typed values and their display.
#include "presentation/console/config/AreaEditing.h"

#include <QTest>

using namespace ombrel::presentation;

// Lets a Grip be stored in a test column and fetched again. The macro has to stand outside any
// namespace, hence the full name.
Q_DECLARE_METATYPE(ombrel::presentation::Grip)

namespace {

// The arguments run left, right, top, bottom, and the rows below are to be read in that order.
Area margins(double l, double r, double t, double b)
{
    Area a;
    a.l = l;
    a.r = r;
    a.t = t;
    a.b = b;
    return a;
}

} // namespace

// Margins are percentages measured inwards from each side, so the area spans l to 100 - r and t to
// 100 - b. The rows hold l and r to 0 to 45, t and b to 0 to 90, and the height to at least 5.
class AreaEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // dx and dy use the same percentages, positive to the right and down, so a positive step makes
    // the right or bottom margin smaller. Where applied is false, dragArea gives no area and the
    // expected column is not looked at.
    void drag_data()
    {
        QTest::addColumn<Area>("start");
        QTest::addColumn<Grip>("grip");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<Area>("expected");
        const Area base = margins(10, 20, 50, 5);
        // 10 + 90 would be 100; a handle dragged too far stops at its limit and the drag still
        // counts.
        QTest::newRow("left handle stops at 45")
            << base << Grip::W << 90.0 << 0.0 << true << margins(45, 20, 50, 5);
        // Both sides can reach 45 together, which leaves a width of 10.
        QTest::newRow("left handle with the widest right margin stops at 45")
            << margins(10, 45, 50, 5) << Grip::W << 80.0 << 0.0 << true << margins(45, 45, 50, 5);
        QTest::newRow("left handle left of the box stops at 0")
            << base << Grip::W << -30.0 << 0.0 << true << margins(0, 20, 50, 5);
        QTest::newRow("right handle stops at 45")
            << margins(40, 10, 50, 5) << Grip::E << -60.0 << 0.0 << true << margins(40, 45, 50, 5);
        // 50 + 60 would be 110, but with b at 40 the top may go no further than 100 - 40 - 5 = 55.
        QTest::newRow("top handle keeps 5 % of height")
            << margins(0, 0, 50, 40) << Grip::N << 0.0 << 60.0 << true << margins(0, 0, 55, 40);
        QTest::newRow("top handle stops at 100 - b - 5")
            << margins(0, 0, 50, 30) << Grip::N << 0.0 << 60.0 << true << margins(0, 0, 65, 30);
        // The height rule alone would allow 100 - 0 - 5 = 95, so here the fixed limit of 90
        // decides.
        QTest::newRow("bottom handle stops at 90")
            << margins(0, 0, 0, 10) << Grip::S << 0.0 << -95.0 << true << margins(0, 0, 0, 90);
        QTest::newRow("corner moves both sides")
            << base << Grip::SE << -5.0 << -5.0 << true << margins(10, 25, 50, 10);
        QTest::newRow("north-west corner")
            << base << Grip::NW << 2.0 << -10.0 << true << margins(12, 20, 40, 5);
        // 10 + 1.3 = 11.3, and the nearest half is 11.5.
        QTest::newRow("resize rounds to the nearest half")
            << base << Grip::W << 1.3 << 0.0 << true << margins(11.5, 20, 50, 5);
        // A move keeps the size, so it can go only as far as the margin ahead of it. With r at 0
        // the step shrinks to nothing, yet the result still counts as applied.
        QTest::newRow("move with l 10 r 0 to the right does not move")
            << margins(10, 0, 50, 5) << Grip::Move << 8.0 << 0.0 << true << margins(10, 0, 50, 5);
        // The step of 25 is cut to the 10 available on the left, and r grows by the same 10.
        QTest::newRow("move with l 10 r 0 to the left moves by at most 10")
            << margins(10, 0, 50, 5) << Grip::Move << -25.0 << 0.0 << true << margins(0, 10, 50, 5);
        QTest::newRow("move down is limited by the bottom margin")
            << base << Grip::Move << 0.0 << 20.0 << true << margins(10, 20, 55, 0);
        // Opposite margins still add up after rounding: 10.5 + 19.5 = 30 and 49.5 + 5.5 = 55, as
        // before the move.
        QTest::newRow("move rounds to the nearest half")
            << base << Grip::Move << 0.26 << -0.74 << true << margins(10.5, 19.5, 49.5, 5.5);
        // l would become 48. Unlike a resize, a move past this limit is refused as a whole and not
        // shortened to fit.
        QTest::newRow("move past 45 on the left is not applied")
            << margins(10, 40, 50, 5) << Grip::Move << 38.0 << 0.0 << false << Area();
        // t would become 92, above 90, although b still has room for the step.
        QTest::newRow("move past 90 on top is not applied")
            << margins(0, 0, 60, 35) << Grip::Move << 0.0 << 32.0 << false << Area();
    }
    void drag()
    {
        QFETCH(Area, start);
        QFETCH(Grip, grip);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, applied);
        QFETCH(Area, expected);
        const std::optional<Area> got = dragArea(start, grip, dx, dy);
        QCOMPARE(got.has_value(), applied);
        // A refused drag has no area to compare, so the test ends here.
        if (!got)
            return;
        QCOMPARE(got->l, expected.l);
        QCOMPARE(got->r, expected.r);
        QCOMPARE(got->t, expected.t);
        QCOMPARE(got->b, expected.b);
    }

    void grips_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("grip"); // -1: outside
        QTest::newRow("inside moves") << QPointF(150, 150) << int(Grip::Move);
        // One unit from both the left and the top edge: where two sides are in reach, the corner
        // wins over either of them.
        QTest::newRow("top-left corner") << QPointF(101, 99) << int(Grip::NW);
        QTest::newRow("bottom-right corner") << QPointF(300, 200) << int(Grip::SE);
        QTest::newRow("left side") << QPointF(98, 150) << int(Grip::W);
        QTest::newRow("right side") << QPointF(303, 150) << int(Grip::E);
        // This point lies inside the box but 4 from the top edge, so the side wins over the move.
        QTest::newRow("top side") << QPointF(200, 104) << int(Grip::N);
        QTest::newRow("bottom side") << QPointF(200, 196) << int(Grip::S);
        QTest::newRow("bottom-left corner") << QPointF(104, 204) << int(Grip::SW);
        QTest::newRow("top-right corner") << QPointF(299, 96) << int(Grip::NE);
        QTest::newRow("outside") << QPointF(50, 150) << -1;
        // The top edge is at y 100, so this point is 7 away and the reach is 6.
        QTest::newRow("just beyond reach") << QPointF(150, 93) << -1;
    }
    void grips()
    {
        QFETCH(QPointF, point);
        QFETCH(int, grip);
        // The box spans x 100 to 300 and y 100 to 200, and the reach of 6 applies on both sides of
        // each edge.
        const auto got = gripAt(QRectF(100, 100, 200, 100), point, 6);
        QCOMPARE(got ? int(*got) : -1, grip);
    }

    void centring_data()
    {
        QTest::addColumn<Area>("start");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<Area>("expected");
        // Half of 3.25 is 1.625, rounded to hundredths and not to the half steps used when
        // dragging.
        QTest::newRow("3.25 and 0 give 1.63 on both sides")
            << margins(3.25, 0, 50, 5) << true << margins(1.63, 1.63, 50, 5);
        // (58.05 + 1.68) / 2 = 29.865, which becomes 29.87 on both sides.
        QTest::newRow("vertical leaves the sides")
            << margins(3.25, 0, 58.05, 1.68) << false << margins(3.25, 0, 29.87, 29.87);
        QTest::newRow("already centred") << margins(5, 5, 50, 5) << true << margins(5, 5, 50, 5);
    }
    void centring()
    {
        QFETCH(Area, start);
        QFETCH(bool, horizontal);
        QFETCH(Area, expected);
        const Area got = horizontal ? centredHorizontally(start) : centredVertically(start);
        QCOMPARE(got.l, expected.l);
        QCOMPARE(got.r, expected.r);
        QCOMPARE(got.t, expected.t);
        QCOMPARE(got.b, expected.b);
    }

    void typedMargins_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("expected");
        QTest::newRow("47 becomes 45") << "47" << 45.0 << 45.0;
        QTest::newRow("«abc» keeps the value") << "abc" << 45.0 << 12.5;
        QTest::newRow("empty keeps the value") << "" << 45.0 << 12.5;
        QTest::newRow("negative becomes 0") << "-3" << 90.0 << 0.0;
        QTest::newRow("95 on top becomes 90") << "95" << 90.0 << 90.0;
        QTest::newRow("decimal comma") << "2,5" << 45.0 << 2.5;
        QTest::newRow("spaces around") << " 7.25 " << 45.0 << 7.25;
        // Infinity can be parsed as a number, but it must not be cut down to the maximum like 47;
        // it counts as no value.
        QTest::newRow("infinity keeps the value") << "inf" << 45.0 << 12.5;
    }
    void typedMargins()
    {
        QFETCH(QString, typed);
        QFETCH(double, max);
        QFETCH(double, expected);
        // 12.5 is the margin before typing. It comes back when the text is not a usable number; a
        // number out of range is moved to 0 or to the maximum.
        QCOMPARE(readMargin(typed, 12.5, max), expected);
    }

    // Sizes are typed in per cent and returned as a factor, held between 0.3 and 2.5.
    void typedSizes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("300 becomes 250 %") << "300" << 2.5;
        QTest::newRow("10 becomes 30 %") << "10" << 0.3;
        // Unlike a margin, a size has no earlier value to fall back on, so unreadable text gives
        // the normal size.
        QTest::newRow("not a number is 100 %") << "grande" << 1.0;
        QTest::newRow("90") << "90" << 0.9;
    }
    void typedSizes()
    {
        QFETCH(QString, typed);
        QFETCH(double, expected);
        QCOMPARE(readSize(typed), expected);
    }

    void shownMargins_data()
    {
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundredths") << 58.05 << "58.05";
        QTest::newRow("one decimal") << 1.5 << "1.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("tenths written with two") << 1.6 << "1.6";
        QTest::newRow("rounded to hundredths") << 1.625 << "1.63";
        // Rounding gives 12.00; trailing zeros go, but one decimal always stays, as in "0.0".
        QTest::newRow("thousandths dropped") << 12.004 << "12.0";
    }
    void shownMargins()
    {
        QFETCH(double, margin);
        QFETCH(QString, text);
        QCOMPARE(marginText(margin), text);
    }

    void gridAroundTheMode_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("afterOpening");
        QTest::addColumn<QList<bool>>("operatorSets"); // the grid set by hand meanwhile
        QTest::addColumn<bool>("afterClosing");
        QTest::newRow("off: on for the mode, off again") << false << true << QList<bool>{} << false;
        // The state before the mode decides: although the grid was last switched on by hand, it
        // was off at first and goes off again.
        QTest::newRow("off, switched off and on meanwhile: off on closing")
            << false << true << QList<bool>{false, true} << false;
        QTest::newRow("off, switched off meanwhile: stays off") << false << true << QList<bool>{false} << false;
        // The mode did not switch this grid on, so closing leaves it alone.
        QTest::newRow("on: stays on") << true << true << QList<bool>{} << true;
        QTest::newRow("on, switched off meanwhile: stays off") << true << true << QList<bool>{false} << false;
    }
    void gridAroundTheMode()
    {
        QFETCH(bool, before);
        QFETCH(bool, afterOpening);
        QFETCH(QList<bool>, operatorSets);
        QFETCH(bool, afterClosing);
        GridMemory memory;
        bool grid = before;
        // GridMemory only advises: opening says whether to switch the grid on, closing whether to
        // switch it off, and the caller makes the change. One object has to serve both calls,
        // opening first, because it carries the earlier state across.
        if (memory.opening(grid))
            grid = true;
        QCOMPARE(grid, afterOpening);
        // These changes are not reported to the memory; it learns the state of the grid only when
        // closing is called.
        for (bool set : operatorSets)
            grid = set;
        if (memory.closing(grid))
            grid = false;
        QCOMPARE(grid, afterClosing);
    }
};

// The points and rectangles used here belong to Qt Core, so no GUI application is needed.
QTEST_GUILESS_MAIN(AreaEditingTest)
#include "tst_area_editing.moc"
