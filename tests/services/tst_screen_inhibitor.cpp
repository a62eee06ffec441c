// Keeping the screen awake against a bus of the test's own: a dbus-daemon
// started here, with the desktop's ScreenSaver and logind's Manager played
// by small recorders served from another thread.
#include "InhibitRecorders.h"
#include "services/power/ScreenInhibitor.h"

#include <QProcess>
#include <QTest>
#include <QThread>

using namespace ombrel::app;

// Both services and the inhibitor talk over one private bus through two named connections,
// "services" and "client". The recorders live in m_serving because take() reports its outcome as
// it returns, so the services have to answer while the test's own thread is inside that call. The
// daemon, its address and the thread last for the whole run; the recorders are made afresh by
// serve() and dropped in cleanup().
class ScreenInhibitorTest : public QObject {
    Q_OBJECT
    QProcess m_daemon;
    QString m_address;
    QThread m_serving;
    ScreenSaverRecorder *m_saver = nullptr;
    LoginRecorder *m_login = nullptr;

    // Looks the connection up by name; initTestCase() has to have opened it under that name first.
    QDBusConnection services() { return QDBusConnection(QStringLiteral("services")); }
    QDBusConnection client() { return QDBusConnection(QStringLiteral("client")); }

    // Starts a test with empty call lists. Only the ScreenSaver path varies; logind's object has
    // one fixed path.
    void serve(const QString &saverPath)
    {
        m_saver = new ScreenSaverRecorder;
        m_login = new LoginRecorder;
        // Moved before they are registered, so that no call can be delivered to them on the test's
        // thread.
        m_saver->moveToThread(&m_serving);
        m_login->moveToThread(&m_serving);
        QDBusConnection bus = services();
        QVERIFY(bus.registerObject(saverPath, m_saver, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/login1"), m_login, QDBusConnection::ExportAllSlots));
        // The names are claimed after the objects are in place, so a client that finds a name also
        // finds its object.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.login1")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // With --nofork the daemon stays the child process that cleanupTestCase() can kill;
        // --print-address sends the address to the output read below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(3000))
            QSKIP("dbus-daemon is not installed");
        // Started does not mean ready: the address line comes later, and readLine() would return
        // nothing before it.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 5000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("services")).isConnected());
        QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("client")).isConnected());
        // One event loop serves the recorders of all tests; they are moved into it as serve()
        // creates them.
        m_serving.start();
    }

    // Giving the names back is what lets nobodyAnswers() find no service. That test registers
    // nothing, so this also runs with null recorders, where delete does nothing.
    void cleanup()
    {
        QDBusConnection bus = services();
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        // Both possible ScreenSaver paths are cleared, since the one passed to serve() is not
        // remembered.
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        delete m_saver;
        delete m_login;
        m_saver = nullptr;
        m_login = nullptr;
    }

    void cleanupTestCase()
    {
        // The thread must have ended before the QThread member is destroyed, and the connections
        // are closed while the daemon still runs.
        m_serving.quit();
        m_serving.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("services"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    void takenAndReleased_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("freedesktop path") << QStringLiteral("/org/freedesktop/ScreenSaver");
        QTest::newRow("older KDE path") << QStringLiteral("/ScreenSaver");
    }

    // The inhibitor is not told the path, so each row shows that it finds the service there by
    // itself.
    void takenAndReleased()
    {
        QFETCH(QString, path);
        serve(path);
        ScreenInhibitor inhibitor(client(), client());
        QCOMPARE(inhibitor.take(QStringLiteral("Ombrel"), QStringLiteral("Apresentação em curso")), QStringList());
        QVERIFY(inhibitor.screenHeld());
        QVERIFY(inhibitor.sleepHeld());
        QCOMPARE(m_saver->calls(), QStringList{QStringLiteral("Inhibit Ombrel: Apresentação em curso")});
        QCOMPARE(m_login->calls(),
                 QStringList{QStringLiteral("Inhibit idle:sleep block Ombrel: Apresentação em curso")});
        // Without this check a lock dropped straight after take() would still pass the released()
        // check further down.
        QVERIFY(!m_login->released());

        // Taking again while held asks nobody.
        QCOMPARE(inhibitor.take(QStringLiteral("Ombrel"), QStringLiteral("outra vez")), QStringList());
        QCOMPARE(m_saver->calls().size(), 1);

        inhibitor.release();
        QVERIFY(!inhibitor.screenHeld());
        QVERIFY(!inhibitor.sleepHeld());
        // UnInhibit names the hold by its cookie. A logind lock has no such call: it ends when its
        // file descriptor is closed, hence released() instead of a second entry.
        QCOMPARE(m_saver->calls().last(), QStringLiteral("UnInhibit 42"));
        QVERIFY(m_login->released());
        inhibitor.release();   // once only
        // One Inhibit and one UnInhibit; a second release() that called again would make it three.
        QCOMPARE(m_saver->calls().size(), 2);
    }

    // The inner block ends the inhibitor's life without release(), so the UnInhibit seen
    // afterwards comes from its destructor.
    void releasedWhenDestroyed()
    {
        serve(QStringLiteral("/org/freedesktop/ScreenSaver"));
        {
            ScreenInhibitor inhibitor(client(), client());
            QCOMPARE(inhibitor.take(QStringLiteral("Ombrel"), QStringLiteral("récita")), QStringList());
            QVERIFY(!m_login->released());
        }
        QCOMPARE(m_saver->calls(),
                 (QStringList{QStringLiteral("Inhibit Ombrel: récita"), QStringLiteral("UnInhibit 42")}));
        QVERIFY(m_login->released());
    }

    // serve() is not called: the first connection reaches a bus without the service, the second
    // was never opened. Both failures are reported, screen first and sleep second, and neither
    // stops the other from being tried.
    void nobodyAnswers()
    {
        ScreenInhibitor inhibitor(client(), QDBusConnection(QStringLiteral("never connected")));
        const QStringList failures = inhibitor.take(QStringLiteral("Ombrel"), QStringLiteral("récita"));
        QCOMPARE(failures.size(), 2);
        QVERIFY2(failures[0].startsWith(QStringLiteral("Não foi possível impedir que o ecrã se apague durante a "
                                                       "apresentação: ")), qPrintable(failures[0]));
        QVERIFY2(failures[1].startsWith(QStringLiteral("Não foi possível impedir que o computador adormeça durante a "
                                                       "apresentação: ")), qPrintable(failures[1]));
        QVERIFY(!inhibitor.screenHeld());
        QVERIFY(!inhibitor.sleepHeld());
    }
};

QTEST_GUILESS_MAIN(ScreenInhibitorTest)
#include "tst_screen_inhibitor.moc"
