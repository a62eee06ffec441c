// The show's record as an output: what the audience saw, with its times, in
// the file beside the script as the show goes; in the application's store
// when the file refuses it, and back in the file once it can.
#include "exchange/subtitles/TimedSubtitles.h"
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowRecorder.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace ombrel;
using namespace ombrel::presentation;
using files::RecordedCue;
using Kind = files::RecordedCue::Kind;

namespace {

// Time moves only when a test writes to it, so the expected cue times are exact. ns drives the cue
// times, wallMs the date a show begins.
struct Clock {
    qint64 ns = 0;
    qint64 wallMs = 1'767'225'600'000;
    ShowModel::Clocks clocks()
    {
        // Both lambdas keep a pointer to this Clock, so it must outlive the show; the tests
        // declare it first for that reason.
        return {[this] { return ns; }, [this] { return wallMs; }};
    }
};

// A store held in a map that the tests can read directly. An unknown key gives nullopt, keep
// replaces the whole earlier record under a key, and dropping a missing key does nothing.
class MemoryShelf : public RecordShelf {
public:
    std::optional<QByteArray> waiting(const QString &key) const override
    {
        const auto it = records.find(key);
        return it == records.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    void keep(const QString &key, const QByteArray &record) override { records[key] = record; }
    void drop(const QString &key) override { records.erase(key); }
    std::map<QString, QByteArray> records;
};

// In FOCON mode the three surtitles are numbered 5, 10 and 15, and the [TIRA] is no step of its
// own. The asterisks stay in the recorded line and become italics in the subtitles.
const char *script = "Um\n\n[TIRA]\n\n*Dois*\n# luz\n\nTrês\n";

std::unique_ptr<ShowModel> showOf(Clock &clock)
{
    script::Blocks blocks = script::parse(QString::fromUtf8(script));
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{}, app::Logger(), clock.clocks());
}

// "1000 E": at 1000 ms, Enter; B blackout; dN a jump to N and its Enter; M the other mode.
void play(ShowModel &show, Clock &clock, const QString &commands)
{
    const QStringList words = commands.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Words are taken in pairs of time and command; a last word without a partner is ignored.
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        // Times are absolute milliseconds, not steps: "2500 E" sets the clock to 2'500'000'000 ns
        // whatever it was before.
        clock.ns = words[i].toLongLong() * 1'000'000;
        const QString &c = words[i + 1];
        if (c == QLatin1String("E"))
            show.go();
        else if (c == QLatin1String("B"))
            show.blackout();
        else if (c == QLatin1String("M"))
            show.switchMode();
        else if (c.startsWith(QLatin1Char('d'))) {
            // d15 types 1 and then 5, both at the same clock time.
            for (QChar digit : c.mid(1))
                show.typeDigit(digit.digitValue());
            show.enterJump();
            // The jump only moves the next step; this Enter puts it on air, so one dN word is
            // enough here.
            show.go();
        }
    }
}

// "1000 show 5 «Um»", "4000 black", "9000 show 5 «Um» jump".
QStringList summaries(const files::RecordedShow &show)
{
    QStringList out;
    for (const RecordedCue &c : show.cues) {
        QString s = QString::number(c.at) + QLatin1Char(' ');
        s += c.kind == Kind::Show ? QStringLiteral("show ") + c.num + QStringLiteral(" «") + c.lines.join(u'/') + u'»'
             : c.kind == Kind::Black ? QStringLiteral("black")
                                     : QStringLiteral("end");
        // The mark stands for any recorded jump, forward or back.
        if (c.jump)
            s += QStringLiteral(" jump");
        out << s;
    }
    return out;
}

// A file that can't be opened or parsed gives an empty record, so callers check the number of
// shows before taking the first.
files::ShowRecord onDisk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto read = files::parseShowRecord(path, file.readAll());
    return read ? *read : files::ShowRecord{};
}

} // namespace

class ShowRecorderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsWhatTheAudienceSaw_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QStringList>("cues");
        // The Enter at 8000 leaves no cue: 15 was the last step, so the screen stays black until
        // the jump to 5 at 9500.
        QTest::newRow("through, blackout, jump back")
            << "1000 E 2500 E 4000 E 6000 B 8000 E 9500 d5 11000 B"
            << QStringList{"1000 show 5 «Um»", "2500 show 10 «*Dois*»", "4000 show 15 «Três»", "6000 black",
                           "9500 show 5 «Um» jump", "11000 black", "12000 end"};
        // The mode changes the numbers, not what the audience sees; a
        // second blackout is no new cue.
        QTest::newRow("mode switch and blackout twice")
            << "1000 E 2000 M 3000 B 3500 B"
            << QStringList{"1000 show 5 «Um»", "3000 black", "12000 end"};
        // Going from 5 to 15 skips 10 and counts as a jump; the second d15 shows what is already
        // on air and adds no cue.
        QTest::newRow("jump forward, the same step again")
            << "1000 E 2000 d15 3000 d15"
            << QStringList{"1000 show 5 «Um»", "2000 show 15 «Três» jump", "12000 end"};
    }
    void recordsWhatTheAudienceSaw()
    {
        QFETCH(QString, commands);
        QFETCH(QStringList, cues);
        QTemporaryDir dir;
        const QString scriptPath = dir.filePath("Carmen.ombrel");
        QFile(scriptPath).open(QIODevice::WriteOnly);
        Clock clock;
        auto show = showOf(clock);
        MemoryShelf shelf;
        ShowRecorder recorder(scriptPath, QStringLiteral("Carmen.ombrel"), &shelf, {});
        // No start state is published, so the first state the recorder gets comes from the first
        // command.
        show->addOutput(&recorder);
        play(*show, clock, commands);
        // The end is given in nanoseconds on the show's clock: 12'000'000'000 becomes the cue
        // "12000 end".
        recorder.finish(12'000'000'000);
        // The show holds a plain pointer to the recorder, which is destroyed before the show at
        // the end of the scope, so it has to be taken out first.
        show->removeOutput(&recorder);
        QCOMPARE(recorder.path(), dir.filePath("Carmen.registo"));
        const files::ShowRecord stored = onDisk(recorder.path());
        QCOMPARE(stored.shows.size(), 1);
        QCOMPARE(summaries(stored.shows.first()), cues);
        // Read without waiting, so finish must not return before the file holds the whole record.
        QCOMPARE(stored, recorder.record());
        QCOMPARE(stored.shows.first().from, qint64(1'767'225'600'000));
        QVERIFY(shelf.records.empty());
        // The end counts as a kept cue too: the first row gives six changes and the end, seven in
        // all.
        QCOMPARE(recorder.keptCues(), int(cues.size()));
    }

    // A presentation left before anything was shown leaves no record at all.
    void nothingShownNothingRecorded()
    {
        QTemporaryDir dir;
        Clock clock;
        auto show = showOf(clock);
        ShowRecorder recorder(dir.filePath("Carmen.ombrel"), QStringLiteral("Carmen.ombrel"), nullptr, {});
        show->addOutput(&recorder);
        // The show begins black, so neither a blackout nor a mode switch puts a surtitle before
        // the audience.
        play(*show, clock, QStringLiteral("1000 B 2000 M"));
        recorder.finish(3'000'000'000);
        show->removeOutput(&recorder);
        QVERIFY(recorder.record().shows.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("Carmen.registo")));
    }

    // The same record, a second show later: both are kept, in order, and the
    // subtitles of the first are those of its performance.
    void showsAddUp()
    {
        QTemporaryDir dir;
        const QString scriptPath = dir.filePath("Carmen.ombrel");
        // Each pass has a new show and a new recorder; only the file carries the first performance
        // over to the second.
        for (int i = 0; i < 2; ++i) {
            Clock clock;
            clock.wallMs += i * 86'400'000;
            auto show = showOf(clock);
            ShowRecorder recorder(scriptPath, QStringLiteral("Carmen.ombrel"), nullptr, {});
            show->addOutput(&recorder);
            play(*show, clock, QStringLiteral("1000 E 2500 E 4000 E"));
            recorder.finish(6'000'000'000);
            show->removeOutput(&recorder);
        }
        const files::ShowRecord stored = onDisk(dir.filePath("Carmen.registo"));
        QCOMPARE(stored.shows.size(), 2);
        QCOMPARE(stored.shows[1].from - stored.shows[0].from, qint64(86'400'000));
        // Subtitle times count from the first cue: 10 at 2500 less 1000 starts at 1,5 s, and the
        // last one ends at 6000 less 1000, 5 s.
        const auto cues = exchange::timedCues(stored.shows.first(), {});
        QCOMPARE(QString::fromUtf8(exchange::subtitleBytes(cues, exchange::SubtitleFormat::SubRip)),
                 QStringLiteral("1\r\n00:00:00,000 --> 00:00:01,500\r\nUm\r\n\r\n"
                                "2\r\n00:00:01,500 --> 00:00:03,000\r\n<i>Dois</i>\r\n\r\n"
                                "3\r\n00:00:03,000 --> 00:00:05,000\r\nTrês\r\n\r\n"));
    }

    void refusedFileWaitsInTheStore()
    {
        QTemporaryDir dir;
        const QString scriptPath = dir.filePath("Carmen.ombrel");
        const QString recordPath = dir.filePath("Carmen.registo");
        Clock clock;
        auto show = showOf(clock);
        MemoryShelf shelf;
        ShowRecorder recorder(scriptPath, QStringLiteral("Carmen.ombrel"), &shelf, {});
        show->addOutput(&recorder);
        play(*show, clock, QStringLiteral("1000 E"));
        // The write may land after the command returns, so wait for it before taking the file
        // away.
        QTRY_COMPARE(recorder.keptCues(), 1);
        // Something takes the record's place: the writes fail.
        QVERIFY(QFile::remove(recordPath));
        // A directory that isn't empty can't be opened as a file or removed by a plain delete, so
        // the path stays blocked.
        QVERIFY(QDir(dir.path()).mkpath("Carmen.registo/x"));
        play(*show, clock, QStringLiteral("2000 E"));
        QTRY_VERIFY(shelf.records.count(recordPath) == 1);
        // Cues held in the store count as kept, just like those in the file.
        QTRY_COMPARE(recorder.keptCues(), 2);
        auto waiting = files::parseShowRecord(recordPath, shelf.records[recordPath]);
        QVERIFY(waiting.ok());
        // The store holds the whole record, including the first cue that had already reached the
        // file.
        QCOMPARE(waiting->shows.first().cues.size(), 2);
        // The place is free again: the next cue takes the whole record to the file.
        QVERIFY(QDir(recordPath).removeRecursively());
        play(*show, clock, QStringLiteral("3000 E"));
        recorder.finish(5'000'000'000);
        show->removeOutput(&recorder);
        // The waiting copy goes once the file has taken the record.
        QTRY_VERIFY(shelf.records.empty());
        QCOMPARE(summaries(onDisk(recordPath).shows.first()),
                 (QStringList{"1000 show 5 «Um»", "2000 show 10 «*Dois*»", "3000 show 15 «Três»", "5000 end"}));
    }

    void unreadableRecordIsNeverWrittenOver()
    {
        QTemporaryDir dir;
        const QString scriptPath = dir.filePath("Carmen.ombrel");
        const QString recordPath = dir.filePath("Carmen.registo");
        QFile other(recordPath);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("as minhas notas");
        other.close();
        Clock clock;
        auto show = showOf(clock);
        MemoryShelf shelf;
        {
            ShowRecorder recorder(scriptPath, QStringLiteral("Carmen.ombrel"), &shelf, {});
            show->addOutput(&recorder);
            play(*show, clock, QStringLiteral("1000 E"));
            recorder.finish(2'000'000'000);
            show->removeOutput(&recorder);
            // The surtitle and the end both went to the store, as the file was refused from the
            // start.
            QCOMPARE(recorder.keptCues(), 2);
        }
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("as minhas notas"));
        QCOMPARE(shelf.records.size(), size_t(1));
        // A script without a file keeps its record under its name.
        ShowRecorder unsaved(QString(), QStringLiteral("Sem título"), &shelf, {});
        // The show is already running, so the new recorder is sent the state on air as soon as it
        // is added.
        show->addOutput(&unsaved);
        play(*show, clock, QStringLiteral("3000 E"));
        show->removeOutput(&unsaved);
        QVERIFY(shelf.records.count(QStringLiteral("Sem título")));
    }
};

// The waiting checks need an event loop but no display, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(ShowRecorderTest)
#include "tst_show_recorder.moc"
