// A presentation killed at any moment while marks are being made leaves a
// marks file that reads, holding every mark the operator was told about.
#include "files/MarksFile.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <nlohmann/json.hpp>

using namespace ombrel;

class KillMarksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs a hundred rounds with a random delay, so that the kill falls at many different points:
    // before the first mark, during a write and between two marks.
    void killedWhileMarkingLeavesAReadableFile()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("Aida.ombrel"));
        QVERIFY(QFile(script).open(QIODevice::WriteOnly));
        const QString marksPath = dir.filePath(QStringLiteral("Aida.marcas"));
        for (int round = 0; round < 100; ++round) {
            // The marks of the round before would hide a missing file, so each round starts
            // without them and with a fresh data folder.
            QFile::remove(marksPath);
            QTemporaryDir data;
            QProcess child;
            child.start(QStringLiteral(KILL_MARKS_CHILD), {script, data.path()});
            QVERIFY(child.waitForStarted());
            // Between 0 and 59 ms, as the upper bound is excluded. SIGKILL cannot be caught, so
            // the child gets no chance to tidy up.
            QTest::qWait(int(QRandomGenerator::global()->bounded(0, 60)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            // The child prints a number for the marks it has reported; the last line that is not
            // empty counts.
            int told = 0;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    told = line.toInt();
            // Without a file the child died before its first write, so it must not have reported a
            // mark.
            if (!QFile::exists(marksPath)) {
                QCOMPARE(told, 0);
                continue;
            }
            QFile in(marksPath);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const auto record = files::parseMarks(QStringLiteral("Aida.marcas"), in.readAll());
            if (!record.ok())
                QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(record.error())));
            const Json read = record.value();
            const Json &sessions = read["sessions"];
            const int kept = sessions.empty() ? 0 : int(sessions[0]["marks"].size());
            // One more than told is allowed: a mark may be on disk when the kill comes before it
            // is reported. With 7 told, 7 or 8 are right, 6 is a lost mark.
            QVERIFY2(kept >= told && kept <= told + 1,
                     qPrintable(QStringLiteral("round %1: kept %2, told %3").arg(round).arg(kept).arg(told)));
        }
    }
};

QTEST_GUILESS_MAIN(KillMarksTest)
#include "tst_kill_marks.moc"
