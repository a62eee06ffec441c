// A presentation killed at any moment leaves a record that reads, holds
// every cue it had shown but at most the last, and gives timed subtitles.
#include "exchange/subtitles/TimedSubtitles.h"
#include "files/ShowRecordFile.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace ombrel;

class KillShowRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedShowKeepsItsRecord()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("Carmen ação.ombrel"));
        const QString record = dir.filePath(QStringLiteral("Carmen ação.registo"));
        qsizetype shows = 0;
        // The folder outlives the rounds, so the record gathers at most one more show in each;
        // shows holds the count found last time.
        for (int round = 0; round < 100; ++round) {
            QProcess child;
            child.start(QStringLiteral(SHOW_RECORD_CHILD), {script});
            QVERIFY(child.waitForStarted());
            QVERIFY(child.waitForReadyRead(10000));
            // The child has written its first output by now; a random wait of 0 to 119 ms then
            // spreads the kills over its work.
            QTest::qWait(int(QRandomGenerator::global()->bounded(0, 120)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            int told = 0;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    told = line.toInt();

            QFile file(record);
            // A missing record is accepted only while no round has left one and at most one cue
            // was told: once there, it must not vanish.
            if (!file.exists()) {
                // Killed before the first cue reached the disk.
                QVERIFY2(told <= 1 && shows == 0, qPrintable(QStringLiteral("round %1: no record").arg(round)));
                continue;
            }
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto read = files::parseShowRecord(record, file.readAll());
            QVERIFY2(read.ok(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(read.ok() ? QString() : read.error())));
            // A show that had shown nothing when it was killed leaves none.
            QVERIFY(read->shows.size() == shows || read->shows.size() == shows + 1);
            shows = read->shows.size();
            // With at most one cue told, this round may have added no show, and last() would then
            // be an earlier round's.
            if (told <= 1)
                continue;
            const files::RecordedShow &last = read->shows.last();
            const qsizetype kept = last.cues.size();
            // The kill can fall between a cue and its entry in the record: 8 told allows 7 or 8
            // kept.
            QVERIFY2(kept >= told - 1 && kept <= told,
                     qPrintable(QStringLiteral("round %1: kept %2 cues, %3 shown").arg(round).arg(kept).arg(told)));
            for (qsizetype i = 0; i < kept; ++i) {
                // Every seventh cue is a blackout: indexes 6, 13, 20.
                const bool black = (i + 1) % 7 == 0;
                QCOMPARE(last.cues[i].kind, black ? files::RecordedCue::Kind::Black : files::RecordedCue::Kind::Show);
            }
            QVERIFY(!exchange::subtitleBytes(exchange::timedCues(last, {}), exchange::SubtitleFormat::WebVtt).isEmpty());
        }
        // Rounds killed early skip the checks above, so this makes sure that enough shows were
        // recorded for the run to mean something.
        QVERIFY(shows > 50);
    }
};

QTEST_GUILESS_MAIN(KillShowRecordTest)
#include "tst_kill_show_record.moc"
