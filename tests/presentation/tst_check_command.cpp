// `ombrel check`: the checks of a script file printed for batch use, with the
// built-in profile or a venue's profile file.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome {
    // -1 is none of the exit codes the tests expect (0, 1 and 2), so an outcome never filled in
    // can't pass for a result.
    int code = -1;
    QStringList out;
    QString err;
};

// Runs the real program as a separate process and collects its exit code and both output streams.
// Findings are expected on standard output, one to a line, and complaints about the input on
// standard error.
Outcome runCheck(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(OMBREL_CLI_EXE), QStringList{QStringLiteral("check")} + args);
    // Waits at most 30 seconds; exit code and output are read only afterwards.
    p.waitForFinished(30000);
    Outcome o;
    o.code = p.exitCode();
    // Without SkipEmptyParts the line break at the end would add an empty entry, and the size
    // checks count entries as findings.
    o.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// The file is closed when f goes out of scope on return, so the bytes are on disk before the
// program is started to read them.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

const QByteArray script = "#% Formato: 2\n#% Numeração: 5 em 5\n\n"
                          "#= Título: Carmen\n\n"
                          "Uma legenda curta\n\n"
                          "um\ndois\ntrês\nquatro\ncinco\nseis\n\n"
                          "Esta linha é comprida demais para caber numa sala pequena, mesmo com a letra pequena\n";

} // namespace

class CheckCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void warningsWithTheBuiltInProfile()
    {
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("carmen.ombrel"), script);
        const Outcome o = runCheck({file});
        // Warnings alone leave the exit code at 0; only errors make it 1, as the next test shows.
        QCOMPARE(o.code, 0);
        QCOMPARE(o.out.size(), 2);
        // File lines from 1 (meta lines included), the 5-by-5 numbers.
        QCOMPARE(o.out[0], file + QStringLiteral(":8: 10: 6 linhas (cabem 5)"));
        // Only the start is compared, because measured values follow in the brackets.
        QVERIFY2(o.out[1].startsWith(file + QStringLiteral(":15: 15: linha larga demais (")), qPrintable(o.out[1]));
    }

    void errorsFailTheRun()
    {
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("erros.ombrel"), "Uma **legenda\n\n# nota solta\n");
        const Outcome o = runCheck({file});
        QCOMPARE(o.code, 1);
        QCOMPARE(o.out, (QStringList{
            file + QStringLiteral(":1: 5: negrito ou itálico sem fecho (há um asterisco sem par)"),
            file + QStringLiteral(":3: –: nota solta: uma nota tem de estar colada a uma legenda (sem linha em branco entre elas)")}));
    }

    void venueProfile()
    {
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("curta.ombrel"), "Uma legenda de tamanho normal\n");
        // The same line passes with the built-in profile, so the finding below can only come from
        // the venue's margins.
        QCOMPARE(runCheck({file}).out, QStringList());
        // Margins of 35 % left and right leave 30 % of the width for the text.
        const QString profile = write(dir, QStringLiteral("Perfil Sala.json"),
                                      "{\"tipo\": \"Ombrel Vadoduzi: perfil da projeção\", \"nome\": \"Sala\","
                                      " \"perfil\": {\"v\": 2, \"area\": {\"l\": 35, \"r\": 35, \"t\": 80, \"b\": 5}}}");
        const Outcome o = runCheck({file, QStringLiteral("--profile"), profile});
        QCOMPARE(o.code, 0);
        QCOMPARE(o.out.size(), 1);
        QVERIFY2(o.out[0].contains(QStringLiteral("linha larga demais")), qPrintable(o.out[0]));
    }

    void venueProfileWithImpossibleValues()
    {
        // Margins of 35 % each side are kept; the letter size of 10 000 % is
        // brought down to 250 %, at which the line no longer fits.
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("curta.ombrel"), "Uma legenda de tamanho normal\n");
        // Three values are out of range: "l" -5 becomes 0, "t" 180 becomes 90, and "s", a factor,
        // is 100 and so shown as 10000 % before it drops to 250 %. "r" is within range and goes
        // unmentioned.
        const QString profile = write(dir, QStringLiteral("Perfil Sala.json"),
                                      "{\"tipo\": \"Ombrel Vadoduzi: perfil da projeção\", \"perfil\": {\"v\": 2, "
                                      "\"area\": {\"l\": -5, \"r\": 35, \"t\": 180, \"s\": 100}}}");
        const Outcome o = runCheck({file, QStringLiteral("--profile"), profile});
        // Corrected values are reported on standard error without failing the run, so standard
        // output still holds nothing but findings.
        QCOMPARE(o.code, 0);
        QCOMPARE(o.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{profile + QStringLiteral(": valor corrigido: Margem esquerda: -5 % → 0 %"),
                              profile + QStringLiteral(": valor corrigido: Margem de cima: 180 % → 90 %"),
                              profile + QStringLiteral(": valor corrigido: Tamanho da letra: 10000 % → 250 %")}));
        QCOMPARE(o.out.size(), 1);
        QVERIFY2(o.out[0].contains(QStringLiteral("linha larga demais")), qPrintable(o.out[0]));
    }

    void refusedInput_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{") << "Este ficheiro não é um perfil da projeção.";
        QTest::newRow("wrong type") << QByteArray("{\"tipo\": \"x\", \"perfil\": {}}")
                                    << "Este ficheiro não é um perfil da projeção do Ombrel Vadoduzi.";
        // The profiles accepted above have "v" 2, so 3 counts as newer. The message goes on after
        // this part, which is why the test uses contains().
        QTest::newRow("from a later version")
            << QByteArray("{\"tipo\": \"Ombrel Vadoduzi: perfil da projeção\", \"perfil\": {\"v\": 3}}")
            << "Este perfil foi gravado por uma versão mais recente do Ombrel Vadoduzi";
    }
    void refusedInput()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = write(dir, QStringLiteral("a.ombrel"), "Legenda\n");
        const QString json = write(dir, QStringLiteral("p.json"), profile);
        const Outcome o = runCheck({file, QStringLiteral("--profile"), json});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(message), qPrintable(o.err));
        // A refused profile ends the run before anything is checked: the script is not quietly
        // measured with the built-in profile instead.
        QVERIFY(o.out.isEmpty());
    }

    void usage()
    {
        // Code 2 is for a command line that makes no sense: no file at all, or --profile with
        // nothing after it. A well-formed call whose file doesn't exist gives 1, like a failed
        // check.
        QCOMPARE(runCheck({}).code, 2);
        QCOMPARE(runCheck({QStringLiteral("a"), QStringLiteral("--profile")}).code, 2);
        QCOMPARE(runCheck({QStringLiteral("/nao/existe.ombrel")}).code, 1);
    }
};

QTEST_GUILESS_MAIN(CheckCommandTest)
#include "tst_check_command.moc"
