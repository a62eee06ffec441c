/*
 * Runs the command line program as a child process and checks its exit code and the start of what
 * it prints. Qt calls usage once for each row that usage_data adds, and usage passes the row's
 * arguments to ombrel, which gathers the code and both streams into a Run.
 */
#include <QProcess>
#include <QTest>

class TestCli : public QObject {
    Q_OBJECT

    struct Run {
        int code;
        QString out, err;
    };
    static Run ombrel(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(OMBREL_CLI_EXE), args);
        // Blocks for up to 20 seconds. QProcess buffers both streams meanwhile, so they can be
        // read afterwards.
        p.waitForFinished(20000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        auto s = [](const char *text) { return QString::fromUtf8(text); };
        QTest::newRow("version") << QStringList{"--version"} << 0 << s("ombrel 0.11.0\n") << QString();
        QTest::newRow("help") << QStringList{"--help"} << 0 << s("uso: ombrel") << QString();
        QTest::newRow("nothing") << QStringList{} << 2 << QString() << s("uso: ombrel");
        QTest::newRow("unknown command") << QStringList{"voar"} << 2 << QString()
                                         << s("ombrel: comando desconhecido: voar");
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = ombrel(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
        QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        // Every text starts with an empty prefix, so a row that expects silence on standard output
        // needs this exact comparison.
        if (out.isEmpty())
            QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
