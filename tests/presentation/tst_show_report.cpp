// The report of a recorded show: its figures, its sentence for the event
// log and its timeline picture.
#include "presentation/show/ShowReport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;
using files::RecordedCue;
using Kind = files::RecordedCue::Kind;

namespace {

RecordedCue cue(qint64 at, Kind kind, int step = -1, const QString &num = {}, QStringList lines = {}, bool jump = false)
{
    RecordedCue c;
    c.kind = kind;
    c.at = at;
    c.step = step;
    c.num = num;
    c.lines = std::move(lines);
    c.jump = jump;
    return c;
}

// 5 on for 3 s, 10 for 0.8 s, a blank slide, blackout, 15 for 42 s, back to 5, end.
files::RecordedShow scene(bool ended = true)
{
    files::RecordedShow show;
    show.cues = {cue(1000, Kind::Show, 0, "5", {"Um"}), cue(4000, Kind::Show, 1, "10", {"Dois"}),
                 cue(4800, Kind::Show, 2, "", {}), cue(6000, Kind::Black),
                 cue(8000, Kind::Show, 3, "15", {"Três"}), cue(50000, Kind::Show, 0, "5", {"Um"}, true)};
    if (ended)
        show.cues.append(cue(53000, Kind::End));
    return show;
}

} // namespace

class ShowReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("summary");
        QTest::newRow("ended") << true
                               << "53 s · 4 legendas · 1 blackout · 1 salto para trás · mais longa: nº 15 (42 s) · "
                                  "mais curta: nº 10 (0,8 s)";
        // Cut short: the last surtitle's time on screen is unknown.
        QTest::newRow("cut short") << false
                                   << "50 s · 4 legendas · 1 blackout · 1 salto para trás · mais longa: nº 15 (42 s) · "
                                      "mais curta: nº 10 (0,8 s) · interrompida";
    }
    void figures()
    {
        QFETCH(bool, ended);
        QFETCH(QString, summary);
        const ShowReport r = reportOf(scene(ended));
        QCOMPARE(reportSummary(r), summary);
        QCOMPARE(r.jumps, 1);
        QCOMPARE(r.longest->cue, 4);
    }

    void lengths_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a second") << qint64(800) << "0,8 s";
        QTest::newRow("seconds") << qint64(42400) << "42 s";
        QTest::newRow("minutes") << qint64(185000) << "3 min 05 s";
        QTest::newRow("hours") << qint64(6720000) << "1 h 52 min";
    }
    void lengths()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(lengthText(ms), text);
    }

    // The picture shows the surtitles, the blackout and the picked ones in
    // their colours, never a single colour.
    void timelineShowsTheCues()
    {
        QImage image(800, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        paintTimeline(painter, QRectF(0, 0, 800, 200), scene());
        painter.end();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.contains(qRgb(0x2f, 0x6f, 0xb0)));   // a surtitle
        QVERIFY(colours.contains(qRgb(0xc0, 0x39, 0x2b)));   // the longest and the shortest
        QVERIFY(colours.contains(qRgb(0x55, 0x52, 0x4e)));   // the blackout
        QVERIFY(colours.contains(qRgb(0xd9, 0x7a, 0x1e)));   // the jump back
        // The longest bar is at the 15's place, the whole track's height.
        const int x15 = 12 + int((800 - 24) * 8000.0 / 53000.0) + 10;
        QCOMPARE(image.pixel(x15, 120), qRgb(0xc0, 0x39, 0x2b));
    }
};

QTEST_MAIN(ShowReportTest)
#include "tst_show_report.moc"
