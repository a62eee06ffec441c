// A recorded show as SubRip and WebVTT: compared with files written by hand,
// read back by a real reader, and the record itself read back and refused
// when damaged.
#include "ExternalTool.h"
#include "exchange/subtitles/TimedSubtitles.h"
#include "files/ShowRecordFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using files::RecordedCue;
using Kind = files::RecordedCue::Kind;

namespace {

// The kind stays at its default, so scene() relies on a default cue being one that puts its lines
// on screen. An empty list of lines stands for a blank slide, which ends the surtitle before it
// and opens none.
RecordedCue shown(qint64 at, int step, const QString &num, QStringList lines, bool jump = false)
{
    RecordedCue cue;
    cue.at = at;
    cue.step = step;
    cue.num = num;
    cue.lines = std::move(lines);
    cue.jump = jump;
    return cue;
}

// For cues that carry a time and no text, such as a blackout or the end; step, number and lines
// keep their defaults.
RecordedCue cueOf(qint64 at, Kind kind)
{
    RecordedCue cue;
    cue.kind = kind;
    cue.at = at;
    return cue;
}

// A short scene: two surtitles, a blackout and back, a blank slide, a jump
// back to the first, the end.
files::RecordedShow scene()
{
    files::RecordedShow show;
    show.from = 1793129405123;
    // Two seconds after the End cue at 18000. The last surtitle is expected to stop at the cue,
    // not here.
    show.to = show.from + 20000;
    show.mode = QStringLiteral("focon");
    // Cue times are milliseconds from the start of the show. With default timing the first
    // surtitle's 1200 is taken off each: 1200 to 4000 becomes 0 to 2800. The blackout at 7500
    // closes the second at 6300, the blank slide at 12000 closes the third at 10800, and End
    // closes the last at 16800. Seven cues thus give four subtitles.
    show.cues = {
        shown(1200, 1, "5", {"Onde vais, *Carmen*?"}),
        shown(4000, 2, "10", {"-**Amor** é um pássaro", "-rebelde & livre <sempre>"}),
        cueOf(7500, Kind::Black),
        shown(9000, 2, "10", {"-**Amor** é um pássaro", "-rebelde & livre <sempre>"}),
        shown(12000, 3, "15", {}),
        shown(15250, 1, "5", {"Onde vais, *Carmen*?"}, true),
        cueOf(18000, Kind::End),
    };
    return show;
}

// SubRip ends its lines with CR LF and puts a comma before the milliseconds. Typed angle brackets
// are expected as ‹ and ›, so the only real ones are those of the writer's own tags; the ampersand
// stays bare.
const char *sceneSrt =
    "1\r\n00:00:00,000 --> 00:00:02,800\r\nOnde vais, <i>Carmen</i>?\r\n\r\n"
    "2\r\n00:00:02,800 --> 00:00:06,300\r\n– <b>Amor</b> é um pássaro\r\n– rebelde & livre ‹sempre›\r\n\r\n"
    "3\r\n00:00:07,800 --> 00:00:10,800\r\n– <b>Amor</b> é um pássaro\r\n– rebelde & livre ‹sempre›\r\n\r\n"
    "4\r\n00:00:14,050 --> 00:00:16,800\r\nOnde vais, <i>Carmen</i>?\r\n\r\n";

// WebVTT needs its heading and a blank line first, and a point before the milliseconds. Here the
// typed ampersand and angle brackets become entities, so they cannot be read as tags.
const char *sceneVtt =
    "WEBVTT\n\n"
    "1\n00:00:00.000 --> 00:00:02.800\nOnde vais, <i>Carmen</i>?\n\n"
    "2\n00:00:02.800 --> 00:00:06.300\n– <b>Amor</b> é um pássaro\n– rebelde &amp; livre &lt;sempre&gt;\n\n"
    "3\n00:00:07.800 --> 00:00:10.800\n– <b>Amor</b> é um pássaro\n– rebelde &amp; livre &lt;sempre&gt;\n\n"
    "4\n00:00:14.050 --> 00:00:16.800\nOnde vais, <i>Carmen</i>?\n\n";

} // namespace

class TimedSubtitlesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatsAsWrittenByHand_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("SubRip") << int(SubtitleFormat::SubRip) << QByteArray(sceneSrt);
        QTest::newRow("WebVTT") << int(SubtitleFormat::WebVtt) << QByteArray(sceneVtt);
    }
    void formatsAsWrittenByHand()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, expected);
        // Empty braces mean no start mark and no offset, so the first surtitle begins at 0, as
        // both texts by hand assume.
        const QByteArray written = subtitleBytes(timedCues(scene(), {}), SubtitleFormat(format));
        QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(expected));
    }

    void timingMovesEveryCue_data()
    {
        // Without a value the first surtitle is the zero point; with one, zero is that many
        // milliseconds into the show.
        QTest::addColumn<std::optional<qint64>>("startMark");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QList<qint64>>("starts");
        QTest::addColumn<QList<qint64>>("ends");
        QTest::newRow("first cue is 0") << std::optional<qint64>() << qint64(0)
                                        << QList<qint64>{0, 2800, 7800, 14050} << QList<qint64>{2800, 6300, 10800, 16800};
        // The offset is added after the zero point is taken off: the second surtitle starts at
        // 4000 - 1200 + 60000 = 62800.
        QTest::newRow("first cue, 1 min later") << std::optional<qint64>() << qint64(60000)
                                                << QList<qint64>{60000, 62800, 67800, 74050}
                                                << QList<qint64>{62800, 66300, 70800, 76800};
        QTest::newRow("show start is 0") << std::optional<qint64>(0) << qint64(0)
                                         << QList<qint64>{1200, 4000, 9000, 15250} << QList<qint64>{4000, 7500, 12000, 18000};
        // The video began 5 s into the show: the first surtitle is gone, the
        // second straddles 0 and starts there.
        QTest::newRow("typed mark past the start, negative offset")
            << std::optional<qint64>(3000) << qint64(-2000)
            << QList<qint64>{0, 4000, 10250} << QList<qint64>{2500, 7000, 13000};
    }
    void timingMovesEveryCue()
    {
        QFETCH(std::optional<qint64>, startMark);
        QFETCH(qint64, offset);
        QFETCH(QList<qint64>, starts);
        QFETCH(QList<qint64>, ends);
        // Mark 3000 with offset -2000 moves each time by -5000. The first surtitle would end at
        // -1000 and is dropped, the second would run from -1000 to 2500 and is cut to start at 0,
        // and the third runs from 4000 to 7000.
        const auto cues = timedCues(scene(), {startMark, offset});
        QList<qint64> gotStarts, gotEnds;
        for (const TimedCue &cue : cues) {
            gotStarts.append(cue.start);
            gotEnds.append(cue.end);
        }
        // Whole lists are compared, so a surtitle too many or too few fails as well as a wrong
        // time.
        QCOMPARE(gotStarts, starts);
        QCOMPARE(gotEnds, ends);
        // Touching is allowed: the first surtitle ends at 2800, just where the second starts.
        for (qsizetype i = 1; i < cues.size(); ++i)
            QVERIFY2(cues[i].start >= cues[i - 1].end, "cues overlap");
    }

    void showWithoutEnd()
    {
        // A presentation cut short by a crash: its last surtitle stays on for
        // a while instead of vanishing or lasting for ever.
        files::RecordedShow show = scene();
        // With End gone, nothing follows the jump back at 15250 that could close it.
        show.cues.removeLast();
        const auto cues = timedCues(show, {});
        // The count comes first: a failed check leaves the test, so last() is not asked of an
        // empty list.
        QCOMPARE(cues.size(), 4);
        QCOMPARE(cues.last().end - cues.last().start, unendedCueLength);
        // Two cues at the same moment: only the second was ever seen.
        show.cues = {shown(1000, 1, "5", {"A"}), shown(1000, 2, "10", {"B"}), cueOf(3000, Kind::End)};
        // A would run from 1000 to 1000, a length of nothing, so it is left out and B alone fills
        // the time up to 3000.
        const auto same = timedCues(show, {});
        QCOMPARE(same.size(), 1);
        QCOMPARE(same.first().lines, QStringList{"B"});
    }

    void recordReadsBack()
    {
        files::ShowRecord record;
        record.file = QStringLiteral("Carmen.ombrel");
        record.shows = {scene(), scene()};
        // One day in milliseconds, so the two shows differ and a swap of them would be noticed.
        record.shows[1].from += 86400000;
        // Set on a single cue, so given values and defaults both make the trip through the file.
        record.shows[1].cues[0].focon = 120;
        record.shows[1].cues[0].seq = 25;
        const QByteArray bytes = files::showRecordBytes(record);
        QVERIFY(bytes.endsWith("}\n"));
        const auto read = files::parseShowRecord(QStringLiteral("Carmen.registo"), bytes);
        // The condition keeps error() from being asked of a result that succeeded.
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error()));
        QCOMPARE(*read, record);
        // The ending is recognised in capitals too, and the rest of the name is kept as typed.
        QCOMPARE(files::showRecordFileName(QStringLiteral("Carmen.OMBREL")), QStringLiteral("Carmen.registo"));
    }

    void damagedRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");   // empty: read, with `cues` cues in its one show
        QTest::addColumn<int>("cues");
        QTest::newRow("not JSON") << QByteArray("{\"shows\": [") << "não é JSON válido" << 0;
        QTest::newRow("not a record") << QByteArray("[1,2]") << "não é um registo" << 0;
        // The brackets balance, so depth is all that is wrong and the message has to say so.
        QTest::newRow("nested far too deep") << QByteArray(100000, '[') + QByteArray(100000, ']')
                                             << "encaixado em mais de 64 níveis" << 0;
        // The times 1e300, 2.5, 18446744073709551615 and -5 are no usable count of milliseconds,
        // and their cues go. The cue at 7 stays though its step of 1e20 is out of range; that step
        // alone is given up and reads as -1.
        QTest::newRow("huge and fractional times dropped")
            << QByteArray(R"({"shows":[{"from":1e300,"cues":[{"t":1e300,"kind":"show"},{"t":2.5,"kind":"show"},)"
                          R"({"t":18446744073709551615,"kind":"show"},{"t":-5,"kind":"show"},{"t":7,"kind":"show","step":1e20}]}]})")
            << QString() << 1;
        // The unknown kind and the bare string are passed over, which leaves the end cue. The 3
        // among the shows is passed over too, so one show is left, read without a start time.
        QTest::newRow("cues of other kinds skipped")
            << QByteArray(R"({"shows":[{"cues":[{"t":1,"kind":"dance"},"x",{"t":2,"kind":"end"}]},3]})") << QString() << 1;
    }
    void damagedRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, cues);
        const auto read = files::parseShowRecord(QStringLiteral("x.registo"), bytes);
        if (!error.isEmpty()) {
            QVERIFY(!read.ok());
            // The message must also name the file, so the user knows which record was refused.
            QVERIFY2(read.error().contains(error) && read.error().contains(u"x.registo"), qPrintable(read.error()));
            return;
        }
        QVERIFY(read.ok());
        QCOMPARE(read->shows.size(), 1);
        QCOMPARE(read->shows.first().cues.size(), cues);
        // Step -1 means none: one row has a step too large to hold, the other an end cue without a
        // step.
        QCOMPARE(read->shows.first().cues.first().step, -1);
    }

    // ffmpeg reads each format and writes the other; what it reads back is
    // the same text.
    void realReaderConverts_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("SubRip to WebVTT") << "srt" << "vtt";
        QTest::newRow("WebVTT to SubRip") << "vtt" << "srt";
    }
    void realReaderConverts()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed");
        QTemporaryDir dir;
        const QString in = dir.filePath("scene." + from), out = dir.filePath("scene." + to);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The format is picked from the file's ending, so this also checks that both endings are
        // recognised.
        file.write(subtitleBytes(timedCues(scene(), {}), *subtitleFormatFor(in)));
        file.close();
        QProcess p;
        // Only errors are printed, so whatever arrives on the error channel is a complaint. The
        // output file must not exist yet, as ffmpeg would not overwrite it unasked; the fresh
        // folder sees to that.
        p.start(ffmpeg, {"-nostdin", "-v", "error", "-i", in, out});
        QVERIFY(p.waitForFinished(60000));
        // The exit code is not enough, since ffmpeg can complain about a part of its input and
        // still end with 0.
        QVERIFY2(p.exitCode() == 0 && p.readAllStandardError().isEmpty(), "ffmpeg refused the file");
        QFile back(out);
        QVERIFY(back.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(back.readAll());
        QVERIFY2(text.contains(u"Onde vais, <i>Carmen</i>?"), qPrintable(text));
        QVERIFY2(text.contains(u"<b>Amor</b> é um pássaro"), qPrintable(text));
        // The first and the last subtitle have the same text; both must survive as separate cues.
        QCOMPARE(text.count(u"Onde vais"), 2);
        // ffmpeg leaves out a WebVTT time's zero hours.
        QVERIFY2(text.contains(to == u"vtt" ? u"00:14.050 --> 00:16.800" : u"00:00:14,050 --> 00:00:16,800"),
                 qPrintable(text));
    }

    // A browser's own WebVTT parser (the one that shows subtitles on a web
    // page) takes every cue with its times and text.
    void browserReadsWebVtt()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        const QString python = QStringLiteral("/usr/bin/python3");
        if (chromium.isEmpty() || !QFile::exists(python))
            QSKIP("chromium or Debian's python3 is not installed");
        QTemporaryDir dir;
        QFile vtt(dir.filePath("scene.vtt"));
        QVERIFY(vtt.open(QIODevice::WriteOnly));
        vtt.write(subtitleBytes(timedCues(scene(), {}), SubtitleFormat::WebVtt));
        vtt.close();
        QFile page(dir.filePath("page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // Mode hidden makes the browser load and parse the track without drawing it. Cue times are
        // fractions of a second, so they are rounded to whole milliseconds, and textContent gives
        // the text with tags removed and entities decoded.
        page.write(R"(<!doctype html><meta charset="utf-8"><video><track id="t" kind="subtitles" src="scene.vtt" default></video>
<pre id="out">waiting</pre><script>
const t = document.getElementById('t'), out = document.getElementById('out');
t.track.mode = 'hidden';
t.addEventListener('load', () => { out.textContent = JSON.stringify([...t.track.cues].map(
    c => [Math.round(c.startTime * 1000), Math.round(c.endTime * 1000), c.getCueAsHTML().textContent])); });
t.addEventListener('error', () => { out.textContent = 'error'; });
</script>)");
        page.close();

        QTcpServer probe;
        // With no port given the system picks a free one. The probe is closed before the server
        // starts, which has to bind the same number.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString port = QString::number(probe.serverPort());
        probe.close();
        QProcess server;
        server.setWorkingDirectory(dir.path());
        // The page goes through HTTP because Chromium does not let a page opened from disk load a
        // track.
        server.start(python, {"-m", "http.server", port, "--bind", "127.0.0.1"});
        QVERIFY(server.waitForStarted());
        // A failed check returns from the middle of the function; the guard stops the server on
        // that way out too, before its folder is removed.
        auto stop = qScopeGuard([&] { server.kill(); server.waitForFinished(); });
        // waitForStarted() tells that the process runs, not that it listens yet.
        QTest::qWait(500);

        QString dom;
        // A run that prints nothing is tried again, three attempts in all.
        for (int attempt = 0; attempt < 3 && !dom.contains(u'['); ++attempt) {
            QProcess browser;
            // The profile in the temporary folder keeps the run apart from the user's own browser,
            // and the virtual time lets the track load before the page is printed.
            browser.start(chromium, {"--headless=new", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + dir.filePath("profile"),
                                     "--virtual-time-budget=5000", "--dump-dom", "http://127.0.0.1:" + port + "/page.html"});
            QVERIFY(browser.waitForFinished(90000));
            dom = QString::fromUtf8(browser.readAllStandardOutput());
        }
        const qsizetype from = dom.indexOf(u"<pre id=\"out\">"), to = dom.indexOf(u"</pre>");
        QVERIFY2(from >= 0 && to > from, qPrintable(dom));
        // The opening tag searched for is 14 characters long, so the text begins 14 after its
        // position.
        QString json = dom.mid(from + 14, to - from - 14);
        // The printed page has its text escaped as HTML. The ampersand comes last: done first, an
        // escaped &amp;lt; would turn into a bracket instead of &lt;.
        json.replace(u"&lt;"_qs, u"<"_qs).replace(u"&gt;"_qs, u">"_qs).replace(u"&amp;"_qs, u"&"_qs);
        const QJsonArray cues = QJsonDocument::fromJson(json.toUtf8()).array();
        // If the page still says waiting or error, the text is not JSON, the array is empty and
        // the test stops here.
        QCOMPARE(cues.size(), 4);
        const auto expected = timedCues(scene(), {});
        for (int i = 0; i < 4; ++i) {
            const QJsonArray cue = cues[i].toArray();
            QCOMPARE(qint64(cue[0].toInteger()), expected[i].start);
            QCOMPARE(qint64(cue[1].toInteger()), expected[i].end);
        }
        QCOMPARE(cues[0].toArray()[2].toString(), u"Onde vais, Carmen?"_qs);
        QCOMPARE(cues[1].toArray()[2].toString(), u"– Amor é um pássaro\n– rebelde & livre <sempre>"_qs);
    }
};

QTEST_GUILESS_MAIN(TimedSubtitlesTest)
#include "tst_timed_subtitles.moc"
