// Both editions as real processes: they start, stay up and end with code 0
// when the platform asks them to quit.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class TestEditionsRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quitRequestEndsWithCodeZero_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::newRow("editor") << QStringLiteral("ombrel-vadoduzi");
        QTest::newRow("duvarivozeza") << QStringLiteral("ombrel-duvarivozeza");
    }
    void quitRequestEndsWithCodeZero()
    {
        QFETCH(QString, executable);
        // Declared before the process, so it is destroyed after it: the folder is still there
        // while the child runs, and the user's own data is left alone.
        QTemporaryDir data;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OMBREL_DATA_DIR"), data.path());
        // The offscreen platform lets both editions start on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OMBREL_BIN_DIR "/") + executable, {});
        QVERIFY(p.waitForStarted());
        QVERIFY(!p.waitForFinished(1500)); // stays up
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        // Checked before the exit code, which has a meaning only after a normal exit. A process
        // that SIGTERM ends directly, without handling it, is reported as CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEditionsRun)
#include "test_editions_run.moc"
