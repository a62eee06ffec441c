// Who may talk to the running instance, and where its socket lives.
#include "shell/PeerUser.h"
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ombrel::shell;

// QTest carries data columns and QFETCH values in a QVariant, which needs the optional to be a
// declared meta type.
Q_DECLARE_METATYPE(std::optional<uint>)

class TestSingleInstancePlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Equality of the two user ids is the whole rule. Root gets no exception in either direction:
    // peer 0 is refused by user 1000, and peer 1000 is refused by root.
    void peerDecision_data()
    {
        QTest::addColumn<std::optional<uint>>("peer");
        QTest::addColumn<uint>("own");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("same user") << std::optional<uint>(1000) << 1000u << true;
        QTest::newRow("another user") << std::optional<uint>(1001) << 1000u << false;
        QTest::newRow("root peer of a plain user") << std::optional<uint>(0) << 1000u << false;
        QTest::newRow("plain peer of root") << std::optional<uint>(1000) << 0u << false;
        // An empty optional means the peer's user could not be found out. It has to stay distinct
        // from uid 0, and it counts as a refusal.
        QTest::newRow("peer that cannot be told") << std::optional<uint>() << 1000u << false;
    }
    void peerDecision()
    {
        QFETCH(std::optional<uint>, peer);
        QFETCH(uint, own);
        QFETCH(bool, trusted);
        QCOMPARE(peerTrusted(peer, own), trusted);
    }

    // Both ends of a socketpair belong to this process, so the peer's uid must be our own. The
    // later checks cover a descriptor that is open but has no peer, and one that is not open at
    // all; both give an empty optional, not an error value posing as a uid.
    void peerOfARealSocketIsOurselves()
    {
        if (!peerUserKnown)
            QSKIP("the platform cannot tell a socket's peer");
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        QCOMPARE(peerUid(pair[0]), std::optional<uint>(uint(::getuid())));
        ::close(pair[0]);
        ::close(pair[1]);
        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        QCOMPARE(peerUid(pipeEnds[0]), std::optional<uint>()); // not a socket
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        QCOMPARE(peerUid(-1), std::optional<uint>());
    }

    void runtimeFolder_data()
    {
        // The column holds a keyword that runtimeFolder() turns into a real folder, since the
        // temporary path is not known when the rows are made.
        QTest::addColumn<QString>("folder"); // "private", "shared", "missing", "relative", "long", ""
        QTest::addColumn<bool>("used");
        QTest::newRow("private folder") << "private" << true;
        QTest::newRow("folder others can enter") << "shared" << false;
        QTest::newRow("missing folder") << "missing" << false;
        QTest::newRow("relative path") << "relative" << false;
        QTest::newRow("socket path too long") << "long" << false;
        QTest::newRow("not set") << "" << false;
    }
    void runtimeFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, used);
        QTemporaryDir base;
        QString dir;
        if (folder == QLatin1String("private") || folder == QLatin1String("shared")) {
            dir = base.filePath(QStringLiteral("run"));
            QVERIFY(QDir().mkdir(dir));
            // The mode is set explicitly because what mkdir leaves depends on the umask. 0755 lets
            // others enter, which is enough for the folder to be refused.
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), folder == QLatin1String("private") ? 0700 : 0755), 0);
        } else if (folder == QLatin1String("missing")) {
            dir = base.filePath(QStringLiteral("gone"));
        } else if (folder == QLatin1String("relative")) {
            dir = QStringLiteral("run");
        } else if (folder == QLatin1String("long")) {
            // The 100 letters, a slash and the 31 characters of the name make 132 bytes even
            // before the base path, more than the 108 that a Unix socket address holds on Linux.
            // The folder exists with mode 0700, so length is the one reason left to refuse it.
            dir = base.filePath(QString(100, QLatin1Char('x')));
            QVERIFY(QDir().mkdir(dir));
            QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
        }
        const QString name = QStringLiteral("ombrel-0123456789abcdef01234567");
        const QString path = SingleInstance::runtimeSocketPath(dir, name);
        QCOMPARE(path, used ? QDir(dir).filePath(name) : QString());
    }

    void handOverGoesThroughTheRuntimeFolder()
    {
        QTemporaryDir run;
        QCOMPARE(::chmod(QFile::encodeName(run.path()).constData(), 0700), 0);
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        // Set before either instance is made, so that both work out their socket's place from the
        // temporary folder.
        qputenv("XDG_RUNTIME_DIR", run.path().toUtf8());
        const QString key = QStringLiteral("lugar|") + run.path();
        SingleInstance first(key);
        // False means that nobody took the arguments, so this instance now listens itself.
        QVERIFY(!first.handOverOrListen({}, {}));
        QStringList received;
        first.setHandler([&](const QStringList &args, const QString &) { received = args; });
        QCOMPARE(QFileInfo(first.serverName()).absolutePath(), QFileInfo(run.path()).absoluteFilePath());
        QVERIFY(QFileInfo::exists(first.serverName()));

        SingleInstance second(key);
        // We are the busy first process here: the answer cannot come in time.
        QVERIFY(second.handOverOrListen({QStringLiteral("prog"), QStringLiteral("a.ombrel")}, QStringLiteral("/"), 100));
        qputenv("XDG_RUNTIME_DIR", before);
        // The second instance reported success without an answer. The message is read here, where
        // QTRY_COMPARE runs the event loop and the first instance gets its turn.
        QTRY_COMPARE(received, (QStringList{QStringLiteral("prog"), QStringLiteral("a.ombrel")}));
    }
};

QTEST_MAIN(TestSingleInstancePlace)
#include "test_single_instance_place.moc"
