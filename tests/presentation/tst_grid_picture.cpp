// The test grid picture converted from the model's "GridFull No Title" layout,
// checked against the shapes it must hold, and the conversion rules on small layouts.
#include "presentation/GridPicture.h"

#include <QTest>
#include <algorithm>

using namespace ombrel::presentation;

namespace {

// Keeps the order of the picture's items, and the tests below rely on it when they work out a
// position from the index. An item without a stroke matches no colour.
QList<GridItem> linesOf(const GridPicture &p, const QColor &colour)
{
    QList<GridItem> found;
    for (const GridItem &i : p.items)
        if (i.kind == GridItem::Line && i.stroke == colour)
            found.append(i);
    return found;
}

// Positions come from whole file units divided by 6350, which seldom end in a short decimal, so
// they are compared within a hundredth.
bool near(double a, double b, double within = 0.01) { return std::abs(a - b) <= within; }

// Wraps shapes in the smallest layout the conversion accepts. Both prefixes must be declared here,
// or the XML of the samples would not be well formed for a namespace-aware reader.
QByteArray layoutWith(const QByteArray &shapes)
{
    return "<p:sldLayout xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
        + shapes + "</p:spTree></p:cSld></p:sldLayout>";
}

} // namespace

class GridPictureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nineteen rows, 360000 file units apart, starting at 189000. Every fifth one, from index 4,
    // is thick and solid; the others are thin and dashed.
    void blueRows()
    {
        const QList<GridItem> blue = linesOf(gridPicture(), QColor(0x44, 0x72, 0xc4));
        QCOMPARE(blue.size(), 19);
        for (int k = 0; k < 19; ++k) {
            const GridItem &line = blue[k];
            const double y = (189000 + k * 360000) / 6350.0;
            QVERIFY2(near(line.line.y1(), y) && near(line.line.y2(), y), qPrintable(QString::number(k)));
            const bool thick = k == 4 || k == 9 || k == 14;
            QCOMPARE(line.strokeWidth, thick ? 6.0 : 2.0);
            const QList<qreal> longDash{8, 3}; // 16 on 6 off at width 2
            QCOMPARE(line.dash, thick ? QList<qreal>() : longDash);
        }
        // The thick rows again as plain numbers: for index 9, (189000 + 9 × 360000) / 6350 is 540,
        // the middle of the 1080 height. A mistake in the formula above would show here.
        QVERIFY(near(blue[4].line.y1(), 256.54) && near(blue[9].line.y1(), 540) && near(blue[14].line.y1(), 823.46));
    }

    // 1080 divided by three puts the two lines at 360 and 720.
    void redThirds()
    {
        const QList<GridItem> red = linesOf(gridPicture(), QColor(255, 0, 0));
        QCOMPARE(red.size(), 2);
        QVERIFY(near(red[0].line.y1(), 360) && near(red[1].line.y1(), 720));
        for (const GridItem &l : red) {
            QCOMPARE(l.strokeWidth, 2.0);
            QVERIFY(l.dash.isEmpty());
        }
    }

    // Thirty-three columns, 359297 file units apart. The thick ones are 1, 6, 11, 16, 21, 26 and
    // 31, seven in all, as many as the column labels from -3 to +3.
    void yellowColumns()
    {
        const QList<GridItem> yellow = linesOf(gridPicture(), QColor(255, 255, 0));
        QCOMPARE(yellow.size(), 33);
        for (int k = 0; k < 33; ++k) {
            const double x = (340498 + k * 359297) / 6350.0;
            QVERIFY(near(yellow[k].line.x1(), x) && near(yellow[k].line.x2(), x));
            const bool thick = k % 5 == 1;
            QCOMPARE(yellow[k].strokeWidth, thick ? 4.5 : 2.0);
            QCOMPARE(yellow[k].dash.isEmpty(), thick);
        }
        // Index 31 is the last thick column: (340498 + 31 × 359297) / 6350 is 1807.67.
        QVERIFY(near(yellow[31].line.x1(), 1807.67));
    }

    // The four lines lie on the edges of the 1920 by 1080 picture and their ends go beyond it. The
    // ends are compared through min and max because a line may be drawn in either direction.
    void whiteFrameRunsPastTheEdges()
    {
        const QList<GridItem> white = linesOf(gridPicture(), QColor(255, 255, 255));
        QCOMPARE(white.size(), 4);
        int vertical = 0, horizontal = 0;
        for (const GridItem &l : white) {
            if (l.line.x1() == l.line.x2()) {
                ++vertical;
                QVERIFY(near(l.line.x1(), 0) || near(l.line.x1(), 1920));
                QCOMPARE(l.strokeWidth, 4.5);
                QVERIFY(std::min(l.line.y1(), l.line.y2()) < 0 && std::max(l.line.y1(), l.line.y2()) > 1080);
            } else {
                ++horizontal;
                QVERIFY(near(l.line.y1(), 0) || near(l.line.y1(), 1080));
                QCOMPARE(l.strokeWidth, 6.0);
                QVERIFY(std::min(l.line.x1(), l.line.x2()) < 0 && std::max(l.line.x1(), l.line.x2()) > 1920);
            }
        }
        // The loop accepts either edge for each line, so the split into two vertical and two
        // horizontal ones is checked apart.
        QCOMPARE(vertical, 2);
        QCOMPARE(horizontal, 2);
    }

    // Every rectangle is filled with the background and has no outline. The one without text is
    // the base; those with text are the label plates.
    void baseAndLabelsTakeTheBackground()
    {
        QList<GridItem> plates;
        // Holds the address of an item, so it is valid only as long as the list that gridPicture()
        // gives stays alive.
        const GridItem *base = nullptr;
        for (const GridItem &i : gridPicture().items) {
            if (i.kind != GridItem::Rect)
                continue;
            QVERIFY(i.fillIsBackground);
            QVERIFY(!i.stroke);
            if (i.text.isEmpty())
                base = &i;
            else
                plates.append(i);
        }
        QVERIFY(base);
        // The base goes past the picture on all sides: from about -3.8 to 1923.8 across and from
        // about -26.9 to 1106.9 down.
        QVERIFY(near(base->rect.left(), -24000 / 6350.0) && near(base->rect.top(), -171000 / 6350.0));
        QVERIFY(near(base->rect.width(), 12240000 / 6350.0) && near(base->rect.height(), 7200000 / 6350.0));

        // Seven column labels, four times each, and three row labels, six times each: 46 plates.
        QCOMPARE(plates.size(), 7 * 4 + 3 * 6);
        QStringList columns, rows;
        for (const GridItem &p : plates) {
            QVERIFY(near(p.rect.width(), 50.86) && near(p.rect.height(), 33.31));
            QCOMPARE(p.textSize, 32.0);
            // The colour tells the two sets apart, because "-1", "0" and "+1" occur in both.
            if (p.textColour == QColor(255, 255, 0))
                columns.append(p.text);
            else if (p.textColour == QColor(0, 0xb0, 0xf0))
                rows.append(p.text);
        }
        QCOMPARE(columns.size(), 28);
        QCOMPARE(rows.size(), 18);
        for (const char *label : {"-3", "-2", "-1", "0", "+1", "+2", "+3"})
            QCOMPARE(columns.count(QString::fromLatin1(label)), 4);
        for (const char *label : {"+1", "0", "-1"})
            QCOMPARE(rows.count(QString::fromLatin1(label)), 6);
        // "-3" sits on the first thick yellow line, in the first row of labels.
        const auto first = std::find_if(plates.begin(), plates.end(),
                                        [](const GridItem &p) { return p.text == QLatin1String("-3"); });
        // The counts above have already shown that "-3" exists, so the iterator points to a plate.
        // Its x is that of the yellow line with index 1: (340498 + 359297) / 6350 is 110.20.
        QVERIFY(near(first->rect.center().x(), 110.20) && near(first->rect.center().y(), 116.4, 0.1));
    }

    void conversionRules_data()
    {
        QTest::addColumn<QByteArray>("shapes");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QColor>("stroke");
        // The group maps a child space 635000 wide onto 1270000, shifted by 635000. Across, 0
        // becomes 635000 and 635000 becomes 1905000, that is 100 and 300 after dividing by 6350.
        // The height is not scaled and stays 0 to 100.
        QTest::newRow("group scales its children")
            << QByteArray("<p:grpSp><p:grpSpPr><a:xfrm><a:off x=\"635000\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/>"
                          "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"635000\" cy=\"635000\"/></a:xfrm></p:grpSpPr>"
                          "<p:cxnSp><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"635000\" cy=\"635000\"/></a:xfrm>"
                          "<a:ln><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln></p:spPr></p:cxnSp></p:grpSp>")
            << QLineF(100, 0, 300, 100) << QColor(0, 255, 0);
        // Unflipped, the line would run from (0, 0) to (100, 10); the two flips make it start at
        // the far corner. With no line colour of its own, the shape takes accent1 from its style,
        // the same blue as the rows.
        QTest::newRow("flips swap the ends, style colour")
            << QByteArray("<p:cxnSp><p:spPr><a:xfrm flipH=\"1\" flipV=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"635000\" cy=\"63500\"/></a:xfrm>"
                          "</p:spPr><p:style><a:lnRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:lnRef></p:style></p:cxnSp>")
            << QLineF(100, 10, 0, 0) << QColor(0x44, 0x72, 0xc4);
    }
    // Each sample must give exactly one item, so a group adds none of its own. Neither sample
    // states a line width, and both come out at 2.
    void conversionRules()
    {
        QFETCH(QByteArray, shapes);
        QFETCH(QLineF, line);
        QFETCH(QColor, stroke);
        const GridPicture p = convertSlideLayout(layoutWith(shapes));
        QCOMPARE(p.items.size(), 1);
        QCOMPARE(p.items[0].line, line);
        QCOMPARE(p.items[0].stroke, std::optional<QColor>(stroke));
        QCOMPARE(p.items[0].strokeWidth, 2.0);
    }

    // The two cases end differently. A shape without a position gives no item at all; a connector
    // with its line turned off still gives an item, but without a stroke.
    void shapesWithoutPositionOrColourDrawNothing()
    {
        const GridPicture p = convertSlideLayout(layoutWith(
            "<p:sp><p:spPr/></p:sp>"
            "<p:cxnSp><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"6350\" cy=\"0\"/></a:xfrm>"
            "<a:ln><a:noFill/></a:ln></p:spPr></p:cxnSp>"));
        QCOMPARE(p.items.size(), 1);
        QVERIFY(!p.items[0].stroke);
    }
};

QTEST_GUILESS_MAIN(GridPictureTest)
#include "tst_grid_picture.moc"
