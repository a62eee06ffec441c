// The next cue laid out ahead of time draws the very picture a cue laid out
// on its own draws, and is dropped when what it was laid out for changes.
#include "presentation/CarriedFonts.h"
#include "presentation/ProjectionBox.h"
#include "presentation/SurtitleText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace ombrel::presentation;

namespace {

// The same rectangle is used for preparing and for painting. The image has this size and its
// painter is untransformed, which matches the identity transform given to prepare().
const QRectF box(0, 0, 1280, 720);

QImage drawn(const ProjectionBox &b)
{
    QImage image(box.size().toSize(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill two equal drawings could differ
    // wherever nothing was painted.
    image.fill(Qt::red);
    QPainter p(&image);
    b.paint(p, box);
    return image;
}

TextBlock rows(const QStringList &lines)
{
    return formatSurtitle(lines);
}

} // namespace

// Compares whole pictures: one box that laid out its next text ahead, and one named "alone" that
// did not. Equal images mean that preparing changes when the work is done but not what is seen.
class ProjectionAheadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the fonts are there for every layout.
    void initTestCase() { ensureCarriedFonts(); }

    void aheadDrawsTheSamePicture_data()
    {
        QTest::addColumn<int>("shadow");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("soft shadow, two lines") << 1 << QStringList{"-Onde vais, *Carmen*?", "-**Amor** é um pássaro"};
        QTest::newRow("strong shadow") << 2 << QStringList{"Um só"};
        QTest::newRow("no shadow") << 0 << QStringList{"Sem sombra"};
    }
    void aheadDrawsTheSamePicture()
    {
        QFETCH(int, shadow);
        QFETCH(QStringList, lines);
        ProjectionState state;
        state.look.shadow = shadow;
        ProjectionBox alone;
        alone.setState(state);
        alone.setText(rows(lines));

        ProjectionBox ahead;
        ahead.setState(state);
        ahead.setText(rows({"Antes"}));
        // Painting another text first puts the box in its usual situation, with one cue showing
        // while the next is prepared.
        drawn(ahead);
        ahead.prepare(rows(lines), box, QTransform(), 1.0);
        QVERIFY(ahead.prepared(rows(lines)));
        ahead.setText(rows(lines));
        // Showing the text uses up the prepared layout, so it no longer counts as being ahead.
        QVERIFY(!ahead.prepared(rows(lines)));
        QCOMPARE(drawn(ahead), drawn(alone));
    }

    // What was laid out for one letter or look is not used for another.
    void changesDropWhatWasAhead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("letter") << "letter";
        QTest::newRow("look") << "look";
        QTest::newRow("area") << "area";
    }
    void changesDropWhatWasAhead()
    {
        QFETCH(QString, change);
        ProjectionBox b;
        const TextBlock next = rows({"A seguir"});
        // Prepared with the default letter and state, before any of the changes below.
        b.prepare(next, box, QTransform(), 1.0);
        ProjectionState state;
        if (change == u"letter") {
            SurtitleLetter letter = b.letter();
            letter.weight = 700;
            b.setLetter(letter);
        } else if (change == u"look") {
            state.look.fg = Qt::yellow;
            b.setState(state);
        } else {
            state.area.t = 10;
            b.setState(state);
        }
        QVERIFY(!b.prepared(next));
        b.setText(next);
        ProjectionBox alone;
        // Takes over the changed state and letter, so an outdated layout in b would show up as a
        // different picture.
        alone.setState(b.state());
        alone.setLetter(b.letter());
        alone.setText(next);
        QCOMPARE(drawn(b), drawn(alone));
    }
};

// Unlike the JSON tests, laying out and painting text needs a GUI application object.
QTEST_MAIN(ProjectionAheadTest)
#include "tst_projection_ahead.moc"
