// A process killed at any moment of a save leaves the old or the new file,
// never a truncated or mixed one; drafts written before a kill are there
// when the application starts again.
#include "services/SettingsStore.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <nlohmann/json.hpp>

using namespace ombrel;

namespace {

// Builds 15 bytes of heading and 25000 lines of 80 bytes, 2000015 in all, large enough for a kill
// to land during the write. One letter fills every line, so a mixture of two saves matches neither
// content.
QByteArray content(char letter)
{
    QByteArray line(79, letter);
    line.append('\n');
    return QByteArray("#% Formato: 2\n\n") + line.repeated(25000);
}

void killAfter(QProcess &child, int ms)
{
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. Waiting for its end makes
    // sure it no longer writes when the caller looks at the files.
    QTest::qWait(ms);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
}

} // namespace

class KillSaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOldOrNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Aida ação.ombrel"));
        QVERIFY(QFile(path).open(QIODevice::WriteOnly)); // an old, empty file
        // These must equal, byte for byte, what the child writes in its save mode.
        const QByteArray a = content('a'), b = content('b');
        // The file is carried over from round to round, so the old file is soon a full one and no
        // longer the empty one.
        for (int round = 0; round < 100; ++round) {
            QProcess child;
            child.start(QStringLiteral(KILL_SAVE_CHILD), {QStringLiteral("save"), path});
            QVERIFY(child.waitForStarted());
            // The upper bound is excluded, so the delay is 0 to 59 ms.
            killAfter(child, int(QRandomGenerator::global()->bounded(0, 60)));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray now = file.readAll();
            QVERIFY2(now.isEmpty() || now == a || now == b,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        }
    }

    void draftsWrittenBeforeAKillAreKept()
    {
        QTemporaryDir dir;
        for (int round = 0; round < 20; ++round) {
            QProcess child;
            child.start(QStringLiteral(KILL_SAVE_CHILD), {QStringLiteral("drafts"), dir.path()});
            QVERIFY(child.waitForStarted());
            // Waiting for the first output means the child has started reporting before the delay
            // to the kill begins.
            QVERIFY(child.waitForReadyRead(10000));
            killAfter(child, int(QRandomGenerator::global()->bounded(0, 40)));
            const QList<QByteArray> told = child.readAllStandardOutput().split('\n');
            long last = -1;
            for (const QByteArray &line : told)
                if (!line.isEmpty())
                    last = line.toLong();
            // A new store on the same folder stands for the application starting again.
            app::SettingsStore store(dir.path());
            const Json drafts = store.get("drafts", nullptr);
            QVERIFY(drafts.is_array() && drafts.size() == 1);
            // If the last number told is 7, the kept one may be 7, or 8 when the kill fell between
            // writing the draft and telling it.
            const long kept = drafts[0]["t"].get<long>();
            // Every write the child had finished is there; at most one more.
            QVERIFY2(kept >= last && kept <= last + 1,
                     qPrintable(QStringLiteral("round %1: kept %2, last told %3").arg(round).arg(kept).arg(last)));
            // Number and text must belong to the same write.
            QCOMPARE(drafts[0]["text"].get<std::string>(), "edição " + std::to_string(kept));
        }
    }
};

QTEST_GUILESS_MAIN(KillSaveTest)
#include "tst_kill_save.moc"
