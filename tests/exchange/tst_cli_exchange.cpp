/*
 * Runs the command line program as a separate process and checks its exit code, its messages and
 * the files it writes. initTestCase, which Qt Test calls once before the other slots, fills a
 * temporary directory with two scripts, a .pptx that is no ZIP and a ZIP with an empty
 * presentation. The tests share that directory: the good cases export from the scripts and read
 * the results back, and the table of bad cases expects an error text, nothing on standard output
 * and no output file.
 */
#include "ExternalTool.h"
#include "exchange/package/ZipReader.h"
#include "exchange/package/ZipWriter.h"
#include "exchange/pptx/PptxReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// OMBREL_CLI has to be defined by the build as a string literal, since QStringLiteral accepts
// nothing else.
const QString Cli = QStringLiteral(OMBREL_CLI);

// Returns void because QVERIFY leaves the function with a plain return when it fails.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing export shows up as a failed content
// comparison.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCliExchange : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts with a byte order mark and uses CRLF, unlike the bilingual script below; the text
        // exports are expected to keep each script's own style.
        writeBytes(path("Carmen_PROVISORIO.ombrel"),
                   "\xEF\xBB\xBF#= T\xC3\xADtulo: Carmen\r\n\r\n# nota\r\n**N\xC3\xA3o** quero\r\n\r\n[TIRA]\r\n\r\n#! escondida\r\n\r\nFim\r\n");
        // The literal is split after \xA7 because a hex escape takes every hex digit that follows,
        // and the "a" of the next word would become part of it.
        writeBytes(path("Bilingue.ombrel"), "#= T\xC3\xADtulo: Carmen\n#= L\xC3\xADnguas: pt, en\n\nOnde vais?\n#[en] Where are you going?\n\n"
                                            "Para a pra\xC3\xA7" "a.\n");
        writeBytes(path("texto.pptx"), "isto não é um PowerPoint");
        // A valid ZIP gets past the package check, so importing it reaches the message about
        // missing surtitles instead of the one for a file that is no PowerPoint.
        ZipWriter writer(QDateTime::currentDateTime());
        writer.add("ppt/presentation.xml", "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>");
        writeBytes(path("vazio.pptx"), writer.finish());
    }

    void exportsAndImportsBack()
    {
        const ToolRun exported = runTool(Cli, {"export", "--pptx", "--hidden", path("Carmen_PROVISORIO.ombrel"), "-o", path("c.pptx")});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        // The message gives the bare file name although the argument carried the directory.
        QCOMPARE(exported.out, QStringLiteral("Exportado: c.pptx (17 slides)\n"));
        // Reads the c.pptx the export above has just written, so the two runs cannot be swapped.
        const ToolRun imported = runTool(Cli, {"import", path("c.pptx"), "-o", path("c.ombrel")});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        // The two counted surtitles are "Não quero" and "Fim"; the TIRA and the hidden one are
        // counted apart.
        QCOMPARE(imported.out, QStringLiteral("PowerPoint importado: 2 legendas, 1 TIRA, 1 escondidas → c.ombrel\n"));
        const QByteArray stored = readBytes(path("c.ombrel"));
        // Only the start and the end are compared; what stands after "marcada " up to the title
        // line is left open.
        QVERIFY(stored.startsWith("#% Formato: 2\r\n#% Numera\xC3\xA7\xC3\xA3o: 5 em 5\r\n#% Partitura: marcada "));
        // Surtitles count in fives and a TIRA takes the number after the one before it: 5, then 6
        // for the TIRA, 10 for the hidden surtitle and 15 for "Fim". The note and the bold marks
        // must survive the round trip.
        QVERIFY(stored.endsWith("\r\n#= T\xC3\xADtulo: Carmen\r\n#= Produ\xC3\xA7\xC3\xA3o: \r\n#= Ano: \r\n#= Atos: \r\n#= Vers\xC3\xA3o: \r\n#= Local: \r\n\r\n"
                                "#%5\r\n# nota\r\n**N\xC3\xA3o** quero\r\n\r\n#%6\r\n[TIRA]\r\n\r\n#%10\r\n#! escondida\r\n\r\n#%15\r\nFim\r\n"));
    }

    void exportsTextAndWord()
    {
        ToolRun run = runTool(Cli, {"export", "--final", path("Carmen_PROVISORIO.ombrel"), "-o", path("f.txt")});
        QCOMPARE(run.exitCode, 0);
        // The final text drops the note, the bold marks and the hidden surtitle but keeps the
        // TIRA.
        QCOMPARE(readBytes(path("f.txt")), QByteArray("\xEF\xBB\xBFN\xC3\xA3o quero\r\n\r\n[TIRA]\r\n\r\nFim\r\n"));
        run = runTool(Cli, {"export", "--numbered", "--with-tira", path("Carmen_PROVISORIO.ombrel"), "-o", path("n.txt")});
        QCOMPARE(run.exitCode, 0);
        // "Fim" keeps 15 although the hidden surtitle is left out, because that one still uses up
        // number 10.
        QCOMPARE(readBytes(path("n.txt")), QByteArray("\xEF\xBB\xBF" "5\r\nN\xC3\xA3o quero\r\n\r\n6\r\n[TIRA]\r\n\r\n15\r\nFim\r\n"));
        run = runTool(Cli, {"export", "--docx", path("Carmen_PROVISORIO.ombrel"), "-o", path("n.docx")});
        QCOMPARE(run.exitCode, 0);
        const Result<Package> docx = readZip(readBytes(path("n.docx")));
        QVERIFY(docx.ok());
        // The document title comes from the file name, not from the script's title line, which
        // says only "Carmen".
        QVERIFY(docx->text("docProps/core.xml").contains("<dc:title>Carmen_PROVISORIO</dc:title>"));
    }

    void exportsOneLanguageOrStacked()
    {
        ToolRun run = runTool(Cli, {"export", "--pptx", "--empilhar", path("Bilingue.ombrel"), "-o", path("b.pptx")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        run = runTool(Cli, {"import", path("b.pptx"), "-o", path("b.ombrel")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Both stacked languages come back as one surtitle, with the English line marked #[en];
        // the untranslated one returns with its own text alone.
        QVERIFY(readBytes(path("b.ombrel"))
                    .endsWith("#%5\r\nOnde vais?\r\n#[en] Where are you going?\r\n\r\n#%10\r\nPara a pra\xC3\xA7" "a.\r\n"));
        // The capitals check that the language code matches "en" in any case. The second surtitle
        // has no English line and is missing from the output.
        run = runTool(Cli, {"export", "--final", "--lingua", "EN", path("Bilingue.ombrel"), "-o", path("b.txt")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(readBytes(path("b.txt")), QByteArray("Where are you going?\n"));
    }

    // Rows name files without a directory, which the test adds. Exit code 1 stands for a file
    // whose content cannot be used, 2 for options that clash or ask for something the script
    // lacks.
    void badInputChangesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("import of a file that is no ZIP")
            << QStringList{"import", "texto.pptx", "-o", "out"} << 1
            << "ombrel: Não foi possível importar o PowerPoint: o ficheiro não é um PowerPoint (.pptx)\n";
        QTest::newRow("import of a presentation without surtitles")
            << QStringList{"import", "vazio.pptx", "-o", "out"} << 1 << "ombrel: \"vazio.pptx\" não tem legendas.\n";
        QTest::newRow("export with a model that is no PowerPoint")
            << QStringList{"export", "--pptx", "Carmen_PROVISORIO.ombrel", "--model", "texto.pptx", "-o", "out"} << 1
            << "ombrel: Não foi possível usar este PowerPoint como modelo: o ficheiro não é um PowerPoint (.pptx)\n";
        QTest::newRow("export with FOCON numbering and no FOCON numbers")
            << QStringList{"export", "--pptx", "--focon", "Carmen_PROVISORIO.ombrel", "-o", "out"} << 2
            << "ombrel: o guião não tem números FOCON\n";
        QTest::newRow("two formats")
            << QStringList{"export", "--pptx", "--docx", "Carmen_PROVISORIO.ombrel", "-o", "out"} << 2
            << "ombrel: escolha um só formato\n";
        QTest::newRow("a language the script has not")
            << QStringList{"export", "--pptx", "--lingua", "fr", "Bilingue.ombrel", "-o", "out"} << 2
            << "ombrel: o guião não tem a língua fr\n";
        QTest::newRow("stacked without translations")
            << QStringList{"export", "--pptx", "--empilhar", "Carmen_PROVISORIO.ombrel", "-o", "out"} << 2
            << "ombrel: o guião não tem traduções\n";
        QTest::newRow("stacked text")
            << QStringList{"export", "--final", "--empilhar", "Bilingue.ombrel", "-o", "out"} << 2
            << "ombrel: --empilhar só serve para --pptx\n";
    }
    void badInputChangesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Arguments with a dot and no leading dash are taken as files, as is "out": "texto.pptx"
        // gets the directory, while "fr" and "--pptx" stay as they are. A new row must fit this
        // pattern.
        for (QString &a : args)
            if ((!a.startsWith('-') && a.contains('.')) || a == "out")
                a = path(a);
        const ToolRun run = runTool(Cli, args);
        QCOMPARE(run.exitCode, code);
        QCOMPARE(run.err, message);
        QVERIFY(run.out.isEmpty());
        // The rows share the name "out", so a file left by one row would also fail the rows after
        // it.
        QVERIFY(!QFile::exists(path("out")));
    }
};

// Supplies a main without a GUI application. The .moc include must follow the class, as Q_OBJECT
// is used in a .cpp file.
QTEST_GUILESS_MAIN(TestCliExchange)
#include "tst_cli_exchange.moc"
