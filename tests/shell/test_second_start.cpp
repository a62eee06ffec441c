// A second start of the editor is a real process handing its arguments over
// to this one, which plays the running instance.
#include "shell/Shell.h"
#include "shell/SingleInstance.h"

#include <QLocalSocket>
#include <QtEndian>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::shell;

class TestSecondStart : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    QTemporaryDir m_files;
    std::unique_ptr<Shell> m_shell;

    QString file(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    QProcess *secondStart(const QStringList &args)
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OMBREL_DATA_DIR"), m_data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_files.path());
        p->start(QStringLiteral(OMBREL_EDITOR_EXE), args);
        return p;
    }

    // Waits until `count` paths have arrived (or a short while for none).
    QStringList take(int count)
    {
        QStringList got;
        QDeadlineTimer deadline(count ? 10000 : 300);
        while (got.size() < count || (count == 0 && !deadline.hasExpired())) {
            if (deadline.hasExpired())
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            got += m_shell->pending().take();
        }
        return got;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("OMBREL_DATA_DIR", m_data.path().toUtf8());
        m_shell = std::make_unique<Shell>(vadoduziConfig(), QStringList{QStringLiteral("prog")});
        QVERIFY(!m_shell->handOverToRunningInstance()); // we are the first
    }

    // A finished hand-over leaves nothing to read: no noise on the way out.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open"))); }

    void secondStartQueuesItsFilesInOrder()
    {
        const QString a = file(QStringLiteral("a.ombrel")), b = file(QStringLiteral("b c.txt"));
        QProcess *p = secondStart({b, QStringLiteral("-x"), QStringLiteral("falta.ombrel"), QStringLiteral("a.ombrel")});
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(take(2), (QStringList{b, a}));
    }

    void emptySecondStartQueuesNothing()
    {
        QProcess *p = secondStart({});
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(take(0), QStringList());
    }

    void busyFirstProcessStillGetsThePaths()
    {
        const QString d = file(QStringLiteral("d.ombrel"));
        QProcess *p = secondStart({d});
        // We do not run our event loop until the second process has given up
        // waiting for the answer and ended.
        QVERIFY(p->waitForFinished(15000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(take(1), QStringList{d});
    }

    void staleSocketFromACrashIsReplaced()
    {
        // A socket file nobody listens on any more, as a crash leaves it.
        const QString key = QStringLiteral("teste-|") + m_data.path();
        const QString path = QDir::temp().filePath(SingleInstance::serverNameFor(key));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        ::close(fd);
        QVERIFY(QFile::exists(path));

        SingleInstance first(key);
        QVERIFY(!first.handOverOrListen({}, {})); // nobody answered: we listen now
        QStringList received;
        first.setHandler([&](const QStringList &args, const QString &) { received = args; });
        // A plain client speaking to the new server proves it listens.
        QLocalSocket client;
        client.connectToServer(first.serverName());
        QVERIFY(client.waitForConnected(2000));
        QByteArray body = R"({"args":["x","y"],"cwd":"/"})";
        QByteArray frame(4, '\0');
        qToBigEndian<quint32>(quint32(body.size()), frame.data());
        client.write(frame + body);
        client.flush();
        QTRY_COMPARE(received, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    }
};

QTEST_MAIN(TestSecondStart)
#include "test_second_start.moc"
