/*
 * Runs the built command-line tool as a process of its own and checks its exit code and what it
 * writes on each stream. Qt Test calls usage and messagesForATerminal once for each row of the
 * _data function of the same name, and both go through one helper that starts the tool in a
 * reduced environment. The last test starts its own process instead, because it needs a copy of
 * the tool standing alone in a folder. The expected texts are the tool's Portuguese wording, so a
 * change of wording there has to be made here too.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCli : public QObject {
    Q_OBJECT

    struct Run {
        int code;
        // Kept apart, so that a test can tell an answer on standard output from a complaint on
        // standard error.
        QString out, err;
    };
    // Starts the tool with these arguments, waits up to 20 seconds and returns its exit code with
    // both streams decoded from UTF-8.
    static Run ombrel(const QStringList &args)
    {
        QProcess p;
        // As in a terminal without a desktop session.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without this folder Qt may print a warning of its own, which messagesForATerminal looks
        // for by name.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // A platform plugin chosen for the test run must not reach the tool.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OMBREL_CLI_EXE), args);
        p.waitForFinished(20000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    // The out and err columns hold the beginning of each stream, not the whole text. The version
    // is written out here, so its row changes with the version number.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        auto s = [](const char *text) { return QString::fromUtf8(text); };
        QTest::newRow("version") << QStringList{"--version"} << 0 << s("ombrel 0.11.0\n") << QString();
        QTest::newRow("help") << QStringList{"--help"} << 0 << s("uso: ombrel") << QString();
        // The same usage text goes to standard error with code 2 when no command is given, but to
        // standard output with code 0 when --help asks for it.
        QTest::newRow("nothing") << QStringList{} << 2 << QString() << s("uso: ombrel");
        QTest::newRow("unknown command") << QStringList{"voar"} << 2 << QString()
                                         << s("ombrel: comando desconhecido: voar");
        // Handed over to the build that measures, which answers as the tool.
        QTest::newRow("check help") << QStringList{"check", "--help"} << 0 << s("uso: ombrel check FICHEIRO") << QString();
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
        // Every text starts with an empty one, so an empty expectation needs this second check to
        // mean that nothing was printed. An empty err has no such check and accepts any text.
        if (out.isEmpty())
            QCOMPARE(r.out, QString());
    }

    // Everything the tool says is Portuguese and means something in a
    // terminal: no Qt diagnostics, no system error in English, no word that
    // points at the editor's drawing.
    void messagesForATerminal_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");   // a part of what is said
        auto s = [](const char *text) { return QString::fromUtf8(text); };
        const QString missing = QStringLiteral("/nao/existe/Tosca.ombrel");
        const QString out = QDir::temp().filePath(QStringLiteral("ombrel-cli-saida.txt"));
        // The accent counts: the test below rejects the spelling SAIDA, so the two together hold
        // the help to SAÍDA.
        QTest::newRow("help") << QStringList{"--help"} << s("-o SAÍDA");
        QTest::newRow("check of a missing file") << QStringList{"check", missing} << s("o ficheiro ou a pasta não existe");
        QTest::newRow("dump of a missing file") << QStringList{"dump", missing} << s("o ficheiro ou a pasta não existe");
        QTest::newRow("convert of a missing file") << QStringList{"convert", missing, "-o", out}
                                                   << s("o ficheiro ou a pasta não existe");
        QTest::newRow("export of a missing file") << QStringList{"export", "--final", missing, "-o", out}
                                                  << s("o ficheiro ou a pasta não existe");
        QTest::newRow("import of a missing file") << QStringList{"import", "/nao/existe/Tosca.pptx", "-o", out}
                                                  << s("o ficheiro ou a pasta não existe");
        // The "@" stands for a file that the test writes itself, since its temporary folder exists
        // only while a row runs.
        QTest::newRow("check of an unclosed asterisk") << QStringList{"check", QStringLiteral("@")}
                                                       << s("negrito ou itálico sem fecho");
    }
    void messagesForATerminal()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QTemporaryDir dir;
        // Replaces the placeholder in this row's own copy of the arguments, hence the reference.
        for (QString &a : args)
            if (a == u"@") {
                a = dir.filePath(QStringLiteral("erro.ombrel"));
                // The file object ends with this block, which closes it and writes its text to
                // disk before the tool reads it. Its ** opens bold and nothing closes it.
                QFile f(a);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("Uma **legenda\n");
            }
        const Run r = ombrel(args);
        // Both streams are joined, because the message may be on either and neither may hold a
        // foreign word.
        const QString all = r.out + r.err;
        QVERIFY2(all.contains(said), qPrintable(all));
        // Matching is case-sensitive, and the doubled backslash leaves a literal dot, so "qt." is
        // caught as in Qt's logging category names. Being static, the pattern is built once for
        // all rows.
        static const QRegularExpression foreign(QStringLiteral(
            "QStandardPaths|XDG_RUNTIME_DIR|No such file|Permission denied|directory|SAIDA|sublinhado|vermelho|qt\\."));
        QVERIFY2(!foreign.match(all).hasMatch(), qPrintable(all));
    }

    // `check` runs in ombrel-check, found beside the tool: a tool copied
    // without it lists the command still and says what is missing.
    void checkWithoutItsMeasuringProgram()
    {
        QTemporaryDir dir;
        const QString lone = dir.filePath(QStringLiteral("ombrel"));
        // QFile::copy carries the permissions over, so the copy can be executed. Only the tool is
        // copied, which leaves its new folder without ombrel-check.
        QVERIFY(QFile::copy(QStringLiteral(OMBREL_CLI_EXE), lone));
        const QString script = dir.filePath(QStringLiteral("a.ombrel"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Uma legenda\n");
        // Closing writes the text out before the other process opens the file.
        f.close();
        QProcess p;
        p.start(lone, {QStringLiteral("check"), script});
        QVERIFY(p.waitForFinished(20000));
        // Code 1 tells a check that could not be done from the code 2 of a wrong command line.
        QCOMPARE(p.exitCode(), 1);
        // Compared whole, so any extra line on standard error fails the test too.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("ombrel: não foi possível verificar: falta o programa ombrel-check\n"));
        p.start(lone, {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("check FICHEIRO [--profile PERFIL.json]")));
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
