// The single instance between real processes: a running first instance, a
// second start handing its files over, and what others may do to them (a
// crowd of connections, long announced messages, another user's process
// taking the name first in the shared temporary folder).
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace ombrel::shell;

namespace {

constexpr uint otherUser = 54321;

// Memory of a process that no file backs, in kilobytes.
qint64 anonymousKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

class TestInstanceProcesses : public QObject {
    Q_OBJECT
    QProcessEnvironment m_env;
    QList<QProcess *> m_running;

    QProcess *child(const QStringList &args, bool asOtherUser = false)
    {
        auto *p = new QProcess(this);
        p->setProcessEnvironment(m_env);
        if (asOtherUser)
            p->setChildProcessModifier([] {
                if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                    ::_exit(3);
            });
        p->start(QStringLiteral(INSTANCE_CHILD), args);
        m_running << p;
        return p;
    }
    // The next line the child says.
    static QString line(QProcess *p, int waitMs = 20000)
    {
        QDeadlineTimer deadline(waitMs);
        while (!p->canReadLine() && !deadline.hasExpired())
            p->waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        return QString::fromUtf8(p->readLine()).trimmed();
    }
    QString startSecond(const QString &key, const QString &file)
    {
        QProcess *second = child({QStringLiteral("start"), key, file});
        second->waitForFinished(30000);
        return line(second, 100);
    }

private Q_SLOTS:
    void init()
    {
        m_env = QProcessEnvironment::systemEnvironment();
    }
    void cleanup()
    {
        for (QProcess *p : std::as_const(m_running)) {
            p->closeWriteChannel();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
        qDeleteAll(m_running);
        m_running.clear();
    }

    // A crowd that holds connections open, or announces messages of 16 MB,
    // neither starves a second start nor swells the first, and the first's
    // socket stays.
    void crowdsOfConnections_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<quint32>("announced");
        QTest::addColumn<qint64>("sent");
        QTest::newRow("1,100 that say nothing") << 1100 << 0u << qint64(0);
        QTest::newRow("60 announcing 16 MB each") << 60 << quint32(16 << 20) << qint64(4 << 20);
    }
    void crowdsOfConnections()
    {
        QFETCH(int, count);
        QFETCH(quint32, announced);
        QFETCH(qint64, sent);
        QTemporaryDir run;
        QCOMPARE(::chmod(QFile::encodeName(run.path()).constData(), 0700), 0);
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.path());
        const QString key = QStringLiteral("multidao|") + run.path();

        QProcess *first = child({QStringLiteral("listen"), key});
        const QString listening = line(first);
        QVERIFY2(listening.startsWith(QLatin1String("listening ")), qPrintable(listening));
        const QString socketPath = listening.mid(10);
        struct stat before{};
        QCOMPARE(::stat(QFile::encodeName(socketPath).constData(), &before), 0);
        const qint64 memoryBefore = anonymousKb(first->processId());

        QProcess *crowd = child({QStringLiteral("flood"), key, QString::number(count), QString::number(announced),
                                 QString::number(sent)});
        QVERIFY(line(crowd).startsWith(QLatin1String("open ")));
        if (announced)
            QCOMPARE(line(crowd, 60000), QStringLiteral("sent"));

        QCOMPARE(startSecond(key, QStringLiteral("a.ombrel")), QStringLiteral("handed"));
        QCOMPARE(line(first), QStringLiteral("got a.ombrel"));
        struct stat after{};
        QCOMPARE(::stat(QFile::encodeName(socketPath).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        const qint64 grown = anonymousKb(first->processId()) - memoryBefore;
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1 KB more").arg(grown)));
    }

    // A first instance killed without a word holds nothing: the next start
    // listens in its place, its hand-over answered, instead of giving up on
    // a first that never answers.
    void killedFirstLeavesNothingHeld()
    {
        QTemporaryDir run;
        QCOMPARE(::chmod(QFile::encodeName(run.path()).constData(), 0700), 0);
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.path());
        const QString key = QStringLiteral("morto|") + run.path();
        QProcess *first = child({QStringLiteral("listen"), key});
        QVERIFY(line(first).startsWith(QLatin1String("listening ")));
        first->kill();
        QVERIFY(first->waitForFinished(3000));
        QProcess *next = child({QStringLiteral("listen"), key});
        QVERIFY(line(next).startsWith(QLatin1String("listening ")));
        QCOMPARE(startSecond(key, QStringLiteral("b.ombrel")), QStringLiteral("handed"));
        QCOMPARE(line(next), QStringLiteral("got b.ombrel"));
    }

    // Without a runtime folder the place is a folder of the user's own in the
    // temporary folder; what others put there first never takes it.
    void withoutARuntimeFolder_data()
    {
        QTest::addColumn<QString>("before");   // what is in the temporary folder first
        QTest::addColumn<bool>("inTemp");      // the socket ends in the temporary folder's place
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("our folder, open to all") << "open" << true;
        QTest::newRow("another user's folder under our name") << "taken" << false;
        QTest::newRow("another user listening there first") << "listening" << false;
        QTest::newRow("a link to a folder elsewhere") << "link" << false;
    }
    void withoutARuntimeFolder()
    {
        QFETCH(QString, before);
        QFETCH(bool, inTemp);
        if ((before == QLatin1String("taken") || before == QLatin1String("listening")) && ::getuid() != 0)
            QSKIP("another user's files need root to be made");
        QTemporaryDir temp, home, elsewhere;
        QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
        m_env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        m_env.insert(QStringLiteral("TMPDIR"), temp.path());
        m_env.insert(QStringLiteral("HOME"), home.path());
        const QString key = QStringLiteral("sem-runtime|") + temp.path();
        const QString place = QDir(temp.path()).filePath(QStringLiteral("ombrel-%1").arg(::getuid()));
        const QByteArray placeBytes = QFile::encodeName(place);
        if (before == QLatin1String("open")) {
            QVERIFY(QDir().mkdir(place));
            QCOMPARE(::chmod(placeBytes.constData(), 0777), 0);
        } else if (before == QLatin1String("taken") || before == QLatin1String("listening")) {
            QVERIFY(QDir().mkdir(place));
            QCOMPARE(::chmod(placeBytes.constData(), 0777), 0);
            QCOMPARE(::chown(placeBytes.constData(), otherUser, otherUser), 0);
        } else if (before == QLatin1String("link")) {
            QCOMPARE(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
            QVERIFY(QFile::link(elsewhere.path(), place));
        }
        if (before == QLatin1String("listening")) {
            // Both where the name alone would go and inside the taken folder.
            const QString name = SingleInstance::socketNameFor(key);
            QProcess *squatter = child({QStringLiteral("squat"), QDir(temp.path()).filePath(name), QDir(place).filePath(name)},
                                       true);
            QCOMPARE(line(squatter), QStringLiteral("squatting"));
        }

        QProcess *first = child({QStringLiteral("listen"), key});
        const QString listening = line(first);
        QVERIFY2(listening.startsWith(QLatin1String("listening ")), qPrintable(listening));
        const QString folder = QFileInfo(listening.mid(10)).absolutePath();
        QCOMPARE(folder == place, inTemp);
        QVERIFY(!folder.startsWith(elsewhere.path()));
        struct stat info{};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::getuid());
        QCOMPARE(info.st_mode & 0777, mode_t(0700));

        QCOMPARE(startSecond(key, QStringLiteral("b.ombrel")), QStringLiteral("handed"));
        QCOMPARE(line(first), QStringLiteral("got b.ombrel"));
    }
};

QTEST_GUILESS_MAIN(TestInstanceProcesses)
#include "test_instance_processes.moc"
