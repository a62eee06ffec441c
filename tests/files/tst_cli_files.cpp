// `ombrel dump` and `ombrel convert` (and the other commands' reading of a
// script) run as the real command-line binary.
#include "Bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    // Stays -1 when the program did not start or did not finish in time, a value that none of the
    // tests expects.
    int code = -1;
    QByteArray out, err;
};

// Runs the built program from the bin folder beside the test's own and waits up to 30 seconds,
// collecting both output streams apart so that warnings can be told from results.
Run ombrel(const QStringList &args)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/ombrel"), args);
    Run run;
    if (!process.waitForFinished(30000))
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker makes a file that cannot be opened differ from an empty one in a failed
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper alone; the test is marked as failed but its
    // caller goes on. The file is closed when the helper returns, so the program started next sees
    // all the bytes.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Has one block of each kind the dump tells apart: a heading, a numbered subtitle with a note, a
// [tira], a hidden line and a loose comment without a number. The uneven spacing in "#= Título: "
// and "#=Ano:" is deliberate, as conversion must keep it.
const QByteArray kStored = "#% Formato: 2\r\n#% Numeração: FOCON\r\n\r\n"
                           "#= Título: A Traviata\r\n#=Ano:2027\r\n\r\n"
                           "#@5\r\n#%10\r\n*Olá*\r\n# nota\r\n\r\n"
                           "#@6\r\n#%15\r\n[tira]\r\n\r\n"
                           "#@7\r\n#%20\r\n#! escondida\r\n\r\n"
                           "# solta\r\n";

// Needs bytes() because of the zero after V200, where a plain QByteArray constructor would stop.
// 0xA3 is ú in DOS code pages such as 850 but a pound sign in Windows-1252, so the expected
// "número" also checks the decoding.
const QByteArray kCues = bytes("V200\0cabecalho\r\n"
                               "1\t00:01\tBom dia\r\n"
                               "\t\tSegunda linha\r\n"
                               "2\t\t\r\n"
                               "12A\tx\tSem n\xA3mero\r\n");

} // namespace

class CliFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dumpsAStoredScript();
    void dumpsAFoconCueFile();
    void convertsAFoconCueFile();
    void convertKeepsScriptAndNumbers();
    void convertWritesUtf8WithTheMark();
    void refusesBadUse_data();
    void refusesBadUse();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void CliFilesTest::init()
{
    // QTest calls init before every test function and every data row. Replacing the pointer
    // deletes the previous folder with its files, so no row sees another's output.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void CliFilesTest::dumpsAStoredScript()
{
    put(path("a.ombrel"), kStored);
    const Run run = ombrel({"dump", path("a.ombrel")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QJsonObject dump = QJsonDocument::fromJson(run.out).object();

    QCOMPARE(dump["eol"].toString(), "\r\n");
    QCOMPARE(dump["bom"].toBool(), false);
    QCOMPARE(dump["focon"].toBool(), false);
    QCOMPARE(dump["meta"].toArray(),
             (QJsonArray{QJsonArray{"Formato", "2"}, QJsonArray{u"Numeração"_qs, "FOCON"}}));
    // The file is not a cue file, yet it carries #@ codes and #% numbers, so both flags are true
    // while "focon" above is false.
    QCOMPARE(dump["hasFocon"].toBool(), true);
    QCOMPARE(dump["hasScore"].toBool(), true);
    QCOMPARE(dump["numbering"].toString(), "focon");

    const QJsonArray blocks = dump["blocks"].toArray();
    QCOMPARE(blocks.size(), 5);
    const QJsonObject head = blocks[0].toObject();
    QCOMPARE(head["kind"].toString(), "note");
    // Keys come out in lower case without accents, and the space after "#=" or the colon makes no
    // difference to the values.
    QCOMPARE(head["head"].toObject(), (QJsonObject{{"titulo", "A Traviata"}, {"ano", "2027"}}));
    QCOMPARE(head["err"].toArray(), QJsonArray());

    const QJsonObject sub = blocks[1].toObject();
    QCOMPARE(sub["kind"].toString(), "sub");
    // Lines count from zero without the three lines of the file header and without the #@ and #%
    // lines: two #= lines and a blank are 0 to 2, so the text is 3 and its note 4, the end being
    // inclusive.
    QCOMPARE(sub["start"].toInt(), 3);
    QCOMPARE(sub["end"].toInt(), 4);
    QCOMPARE(sub["raw"].toArray(), (QJsonArray{u"*Olá*"_qs, "# nota"}));
    QCOMPARE(sub["text"].toArray(), QJsonArray{u"*Olá*"_qs});
    QCOMPARE(sub["notes"].toArray(), QJsonArray{"nota"});
    QVERIFY(sub["head"].isNull());
    QCOMPARE(sub["code"].toInt(), 5);
    QCOMPARE(sub["score"].toInt(), 10);
    QCOMPARE(sub["seq"].toInt(), 10);

    QCOMPARE(blocks[2].toObject()["kind"].toString(), "tira");
    QCOMPARE(blocks[2].toObject()["code"].toInt(), 6);
    QCOMPARE(blocks[3].toObject()["kind"].toString(), "hidden");
    QCOMPARE(blocks[3].toObject()["hid"].toArray(), QJsonArray{"escondida"});
    QCOMPARE(blocks[3].toObject()["seq"].toInt(), 20);

    const QJsonObject loose = blocks[4].toObject();
    QCOMPARE(loose["kind"].toString(), "note");
    // The loose comment is a note like the heading block, but it has neither #= fields nor a
    // number, so it must report an error and leave code and seq null.
    QVERIFY(!loose["err"].toArray().isEmpty());
    QVERIFY(loose["code"].isNull());
    QVERIFY(loose["seq"].isNull());
}

void CliFilesTest::dumpsAFoconCueFile()
{
    put(path("Ato1.FOCON"), kCues);
    const Run run = ombrel({"dump", path("Ato1.FOCON")});
    QCOMPARE(run.code, 0);
    const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(dump["focon"].toBool(), true);
    QCOMPARE(dump["eol"].toString(), "\r\n");
    QVERIFY(dump["meta"].isNull());
    QCOMPARE(dump["hasFocon"].toBool(), true);
    QCOMPARE(dump["hasScore"].toBool(), false);
    QCOMPARE(dump["numbering"].toString(), "focon");
    const QJsonArray blocks = dump["blocks"].toArray();
    QCOMPARE(blocks.size(), 3);
    // A row without a number continues the cue above it, so four rows after the first line give
    // three blocks.
    QCOMPARE(blocks[0].toObject()["text"].toArray(), (QJsonArray{"Bom dia", "Segunda linha"}));
    QCOMPARE(blocks[0].toObject()["code"].toInt(), 1);
    // Cue 2 has a number but no text, which reads as a tira; the conversion below writes it out as
    // [TIRA].
    QCOMPARE(blocks[1].toObject()["kind"].toString(), "tira");
    QCOMPARE(blocks[1].toObject()["code"].toInt(), 2);
    QCOMPARE(blocks[2].toObject()["text"].toArray(), QJsonArray{u"Sem número"_qs});
    QCOMPARE(blocks[1].toObject()["seq"].toInt(), 6);
    QCOMPARE(blocks[2].toObject()["seq"].toInt(), 10);
}

void CliFilesTest::convertsAFoconCueFile()
{
    put(path("Ato1.FOCON"), kCues);
    const Run run = ombrel({"convert", path("Ato1.FOCON"), "-o", path("Ato1.ombrel")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    // Cue 12A has no plain number and comes out as #@7. The output is UTF-8, keeps the CRLF line
    // ends and has no #% lines, in step with hasScore being false in the dump.
    QCOMPARE(QString::fromUtf8(contents(path("Ato1.ombrel"))),
             u"#% Formato: 2\r\n#% Numeração: FOCON\r\n\r\n"
             "#@1\r\nBom dia\r\nSegunda linha\r\n\r\n#@2\r\n[TIRA]\r\n\r\n#@7\r\nSem número\r\n"_qs);
    QCOMPARE(contents(path("Ato1.FOCON")), kCues);
}

// Converting a stored script again changes nothing, and its dump is the same.
void CliFilesTest::convertKeepsScriptAndNumbers()
{
    put(path("a.ombrel"), kStored);
    QCOMPARE(ombrel({"convert", path("a.ombrel"), "-o", path("b.ombrel")}).code, 0);
    QCOMPARE(contents(path("b.ombrel")), kStored);
    // Here -o comes before the input, unlike the call above: both orders must be accepted.
    QCOMPARE(ombrel({"convert", "-o", path("c.ombrel"), path("b.ombrel")}).code, 0);
    QCOMPARE(contents(path("c.ombrel")), kStored);
    // The two files have different paths, so equal output also means that the dump does not depend
    // on where the script lies.
    QCOMPARE(ombrel({"dump", path("c.ombrel")}).out, ombrel({"dump", path("a.ombrel")}).out);
}

void CliFilesTest::convertWritesUtf8WithTheMark()
{
    // The literal is split after the mark because the letters "Caf" are hexadecimal digits and
    // would be read into the \xBF escape. The lone \xE9 is not valid UTF-8, which forces the
    // fallback despite the mark.
    put(path("v.txt"), "\xEF\xBB\xBF" "Caf\xE9\r\rFim");
    const Run run = ombrel({"convert", path("v.txt"), "-o", path("w.txt")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, u"ombrel: Aviso: ficheiro não estava em UTF-8; lido como Windows-1252\n"_qs.toUtf8());
    // The mark is kept, é becomes two bytes, each lone CR turns into a LF so that the blank line
    // survives, and a final line end is added.
    QCOMPARE(contents(path("w.txt")), QByteArray("\xEF\xBB\xBF" "Caf\xC3\xA9\n\nFim\n"));
}

void CliFilesTest::refusesBadUse_data()
{
    // Wrong arguments must exit with 2 and show the usage, while a file that cannot be read,
    // written or taken as a script exits with 1. The @ names stand for paths in the temporary
    // folder, as QTest runs this function before init makes one for the row.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("dump without a file") << QStringList{"dump"} << 2 << "uso: ombrel dump";
    QTest::newRow("dump of two files") << QStringList{"dump", "a", "b"} << 2 << "uso: ombrel dump";
    QTest::newRow("dump of a missing file") << QStringList{"dump", "/nenhum/a.ombrel"} << 1
                                            << u"Não foi possível abrir: "_qs;
    QTest::newRow("convert without -o") << QStringList{"convert", "a"} << 2 << "uso: ombrel convert";
    QTest::newRow("convert with -o and no output") << QStringList{"convert", "a", "-o"} << 2
                                                   << "uso: ombrel convert";
    QTest::newRow("convert of a missing file")
        << QStringList{"convert", "/nenhum/a.FOCON", "-o", "/tmp/x.ombrel"} << 1
        << u"Não foi possível abrir: "_qs;
    QTest::newRow("convert into a missing folder")
        << QStringList{"convert", "@input", "-o", "/nenhum/x.ombrel"} << 1
        << u"Não foi possível guardar: "_qs;
    // The message quotes the path, so it contains @binary as well and is filled in together with
    // the arguments.
    const QString notAScript = u"Não foi possível abrir: \"@binary\" não é um guião (parece um ficheiro binário)."_qs;
    QTest::newRow("dump of a program") << QStringList{"dump", "@binary"} << 1 << notAScript;
    QTest::newRow("convert of a program") << QStringList{"convert", "@binary", "-o", "@output"} << 1 << notAScript;
    QTest::newRow("check of a program") << QStringList{"check", "@binary"} << 1 << notAScript;
    QTest::newRow("export of a program") << QStringList{"export", "--final", "@binary", "-o", "@output"} << 1
                                         << notAScript;
}

void CliFilesTest::refusesBadUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    put(path("in.ombrel"), "A\n");
    // A real program named as a script.
    put(path("programa.ombrel"), contents(QCoreApplication::applicationFilePath()));
    args.replaceInStrings("@input", path("in.ombrel"));
    args.replaceInStrings("@binary", path("programa.ombrel"));
    args.replaceInStrings("@output", path("out.ombrel"));
    message.replace("@binary", path("programa.ombrel"));
    const Run run = ombrel(args);
    // QTEST compares with the "code" column of the current row directly, which is why that column
    // is not fetched above.
    QTEST(run.code, "code");
    QVERIFY2(QString::fromUtf8(run.err).startsWith(u"ombrel: " + message), run.err.constData());
    // The message column holds just the beginning of the error, so this check makes sure that
    // nothing follows on further lines.
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.out.isEmpty());
    // A refused command must not leave an output file behind, not even an empty one.
    QVERIFY(!QFile::exists(path("out.ombrel")));
}

// Creates the QCoreApplication that ombrel() and refusesBadUse need to find the program's folder
// and the test's own binary.
QTEST_GUILESS_MAIN(CliFilesTest)
#include "tst_cli_files.moc"
