/*
 * Takes scripts through a whole export and checks the presentation from outside the writer. One
 * test reads the bytes back with the import and compares the parsed blocks and the cover with
 * those of the original script. The others hand the file to LibreOffice, pdftotext or unzip, look
 * at what these programs report, and are skipped where the programs aren't installed.
 */
#include "PptxProbe.h"
#include "ExternalTool.h"
#include "exchange/pptx/PptxImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// Each numbered block as "kind score/code: text | hid | notes"; FOCON numbers
// only when the script has them (others are kept in memory, never written).
QStringList blocksOf(const ExportSource &s)
{
    // Blocks without a number, such as the header, are left out;
    // exportThenImportGivesTheScriptBack compares the header on its own.
    QStringList out;
    for (const script::Block &b : s.blocks)
        if (b.numbered())
            out.append(script::kindName(b.kind) + u' ' + (b.score ? QString::number(*b.score) : QStringLiteral("-")) + u'/'
                       + (b.code && s.tab.hasFocon ? QString::number(*b.code) : QStringLiteral("-")) + QStringLiteral(": ")
                       + b.text.join(u'/') + QStringLiteral(" | ") + b.hid.join(u'/') + QStringLiteral(" | ")
                       + b.notes.join(u'/'));
    return out;
}

// The script text that comes out records the slide numbers in "#%" lines, so parsing it again
// gives the numbers of the presentation, not newly counted ones. A failed read gives an empty
// string, which then shows as missing blocks.
QString reimported(const QByteArray &pptx)
{
    const Result<QList<ImportedSlide>> slides = readSlides(pptx);
    return slides ? importScriptText(importResult(*slides), QDate(2026, 12, 15)) : QString();
}

// The title reaches just the hidden cover, and the surtitles are "Legenda 1", "Legenda 2" and so
// on, with an empty line after each to keep them separate blocks.
QString bigScript(int surtitles)
{
    QString text = QStringLiteral("#= Título: Carmen\n\n");
    for (int i = 1; i <= surtitles; ++i)
        text += QStringLiteral("Legenda %1\n\n").arg(i);
    return text;
}

} // namespace

class TestPptxRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportThenImportGivesTheScriptBack_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("foconNotes");
        QTest::addColumn<bool>("foconNumbering");
        QTest::addColumn<QStringList>("blocks");
        // Surtitles, hidden ones too, take the multiples of five, and a [TIRA] takes the number
        // right after the slide before it: 5, 6, 10, 15.
        QTest::newRow("surtitles, [TIRA], hidden, notes, markup")
            << "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: I e II\n#= Versão: v3\n#= Local: Sala Grande\n\n"
               "# entra o coro\n**Não** quero *nada*\n-Vem \\* cá\n\n[TIRA]\n\n#! escondida\n# nota dela\n\n***Fim*** *a**b***"
            << false << false
            << QStringList{"sub 5/-: **Não** quero *nada*/-Vem \\* cá |  | entra o coro", "tira 6/-: [TIRA] |  | ",
                           "hidden 10/-:  | escondida | nota dela", "sub 15/-: ***Fim*** *a**b*** |  | "};
        // The slides are numbered 5, 10 and 11, so 3, 20 and 21 can come back by way of the notes
        // alone.
        QTest::newRow("FOCON numbers through the FOCON notes")
            << "#@3\nA\n\n#@20\nB\n\n#@21\n[TIRA]" << true << false
            << QStringList{"sub 5/3: A |  | ", "sub 10/20: B |  | ", "tira 11/21: [TIRA] |  | "};
        // Counting anew would give 5 and 10; the recorded 12 and 17 must win on export and come
        // through the import unchanged.
        QTest::newRow("recorded numbers kept")
            << "#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-01\n\n#%12\nA\n\n#%17\nB" << false << false
            << QStringList{"sub 12/-: A |  | ", "sub 17/-: B |  | "};
        // FOCON 3 can't have slide 3, which belongs to the opening frames, so its surtitle sits on
        // 5. From 20 on, slide and FOCON number are the same. The numbers come back although
        // foconNotes is false, because this numbering writes the notes by itself.
        QTest::newRow("FOCON numbering: surtitles on their own FOCON slide keep their numbers")
            << "#@3\nA\n\n#@20\nB\n\n#@21\n[TIRA]\n\n#@40\nC" << false << true
            << QStringList{"sub 5/3: A |  | ", "sub 20/20: B |  | ", "tira 21/21: [TIRA] |  | ", "sub 40/40: C |  | "};
        // The "****" prefix must be there again after the round trip, as these lines would
        // otherwise change their meaning. " #c" is kept apart by its leading space, and "#h" in a
        // hidden block by the "#!" before it.
        QTest::newRow("lines that would read as notes, hidden lines or tags")
            << "****#! x\n****#= y\n\n****#@5\n****#%10\nA\n****# b\n\n #c\n\n#! #h" << false << false
            << QStringList{"sub 5/-: ****#! x/****#= y |  | ", "sub 10/-: ****#@5/****#%10/A/****# b |  | ",
                           "sub 15/-:  #c |  | ", "hidden 20/-:  | #h | "};
        // The cover shows this version as "versão 3.1". The import has to take the label off again
        // for the header to be equal at the end.
        QTest::newRow("version without v on the cover")
            << "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: I e II\n#= Versão: 3.1\n#= Local: Sala\n\nA"
            << false << false << QStringList{"sub 5/-: A |  | "};
        // Hundreds of slides are read back on several cores: each in its place.
        QString many;
        QStringList manyBlocks;
        for (int i = 1; i <= 100; ++i) {
            many += QStringLiteral("# nota %1\nLegenda %1\n\n").arg(i);
            // Both %2 are filled by the second arg(), so surtitle 100 is expected as "sub 500/-:
            // Legenda 100 |  | nota 100". A slide put in the wrong place would show in its number
            // or its note.
            manyBlocks << QStringLiteral("sub %1/-: Legenda %2 |  | nota %2").arg(5 * i).arg(i);
        }
        QTest::newRow("a hundred surtitles") << many << false << false << manyBlocks;
        QTest::newRow("backslashes next to markers and escapes")
            << "x\\ *a\\\\*b* c\\" << false << false << QStringList{"sub 5/-: x\\ *a\\\\*b* c\\ |  | "};
    }
    void exportThenImportGivesTheScriptBack()
    {
        QFETCH(QString, script);
        QFETCH(bool, foconNotes);
        QFETCH(bool, foconNumbering);
        QFETCH(QStringList, blocks);
        ExportChoice choice;
        choice.foconNotes = foconNotes;
        choice.numbering = foconNumbering ? script::NumMode::Focon : script::NumMode::Seq;
        const Result<BuiltPptx> built = exportScript(script, choice);
        QVERIFY(built.ok());
        const QString stored = reimported(built->bytes);
        const ExportSource back = exportSource(stored, "Carmen.ombrel", "\r\n", false);
        // The export adds opening, closing and hidden filler slides that the script doesn't have.
        // Equal lists also show that the import took them all out again.
        QCOMPARE(blocksOf(back), blocks);
        const ExportSource original = exportSource(script, "Carmen.ombrel", "\n", false);
        QCOMPARE(coverLinesOf(back.blocks), coverLinesOf(original.blocks));
        // Scripts without a header have nothing to compare here. The test for an empty list has to
        // come first, because first() must not be called on one.
        if (!original.blocks.isEmpty() && original.blocks.first().head)
            QCOMPARE(back.blocks.first().head->items(), original.blocks.first().head->items());
    }

    // The working layout shows the slide number in a box of its own above
    // the frame: a number of four digits must stay on one line there, or
    // its second line falls onto the frame.
    void libreOfficeShowsFourDigitSlideNumbersOnOneLine()
    {
        const QString soffice = findTool("soffice");
        const QString pdftotext = findTool("pdftotext");
        if (soffice.isEmpty() || pdftotext.isEmpty())
            QSKIP("LibreOffice or pdftotext not installed");
        ExportChoice choice;
        // With FOCON numbering the surtitles land on slides 1000 and 1234, which gives the
        // four-digit slide numbers.
        choice.numbering = script::NumMode::Focon;
        const Result<BuiltPptx> built = exportScript(QStringLiteral("#@1000\nMil\n\n#@1234\nMil duzentas\n"), choice);
        QVERIFY(built.ok());
        QTemporaryDir dir;
        QFile file(dir.filePath("numeros.pptx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(built->bytes);
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LibreOffice keeps its profile under HOME. Pointing that to the temporary folder leaves
        // the user's settings alone and starts from a fresh profile.
        env.insert("HOME", dir.path());
        const ToolRun convert = runTool(soffice, {"--headless", "--convert-to", "pdf", "--outdir", dir.path(), file.fileName()}, 300000, env);
        // The exit code isn't enough on its own, so the PDF must be there too.
        QVERIFY2(convert.exitCode == 0 && QFile::exists(dir.filePath("numeros.pdf")), qPrintable(convert.out + convert.err));
        // Each word with its box: a number broken in two would give two
        // words, the second lower down. The frame starts at 3980873 of the
        // slide's 6858000 EMU; the page is 540 points high.
        const ToolRun words = runTool(pdftotext, {"-bbox", dir.filePath("numeros.pdf"), "-"});
        QCOMPARE(words.exitCode, 0);
        // About 313.5 points from the top. The 540.0 makes this a floating-point product; 540 *
        // 3980873 is 2 149 671 420, too large for a 32-bit int.
        const double frameTop = 540.0 * 3980873 / 6858000;
        for (const char *number : {"1000", "1234"}) {
            // The number must fill the whole word, so one broken into "100" and "0" doesn't match.
            // A minus sign is allowed in xMin so that a box beyond the left edge fails the check
            // for it and not the match.
            const QRegularExpression word(QStringLiteral("xMin=\"(-?[\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">%1</word>")
                                              .arg(QLatin1String(number)));
            const QRegularExpressionMatch match = word.match(words.out);
            QVERIFY2(match.hasMatch(), qPrintable(words.out));
            QVERIFY2(match.captured(1).toDouble() >= 0, qPrintable(match.captured(0))); // not pushed off the slide
            // pdftotext measures y downwards from the top of the page, so yMax is the lower edge
            // of the word and has to be smaller than the top of the frame.
            QVERIFY2(match.captured(2).toDouble() < frameTop, qPrintable(match.captured(0)));
        }
    }

    void libreOfficeShowsTheSurtitlesInOrder()
    {
        const QString soffice = findTool("soffice");
        const QString pdftotext = findTool("pdftotext");
        if (soffice.isEmpty() || pdftotext.isEmpty())
            QSKIP("LibreOffice or pdftotext not installed");
        const Result<BuiltPptx> built = exportScript(bigScript(300));
        QVERIFY(built.ok());
        QTemporaryDir dir;
        QFile file(dir.filePath("carmen.pptx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(built->bytes);
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        const ToolRun convert = runTool(soffice, {"--headless", "--convert-to", "pdf", "--outdir", dir.path(), file.fileName()}, 300000, env);
        QVERIFY2(convert.exitCode == 0 && QFile::exists(dir.filePath("carmen.pdf")), qPrintable(convert.out + convert.err));
        // Leaving out the first letter finds both "Error" and "error".
        QVERIFY2(!convert.err.contains("rror"), qPrintable(convert.err));
        const ToolRun text = runTool(pdftotext, {dir.filePath("carmen.pdf"), "-"});
        QCOMPARE(text.exitCode, 0);
        qsizetype at = 0;
        for (int i = 1; i <= 300; ++i) {
            // The line end keeps "Legenda 1" from being found inside "Legenda 10".
            const QString wanted = QStringLiteral("Legenda %1\n").arg(i);
            // Each search starts after the last hit, so a surtitle that comes too early in the PDF
            // isn't found and the test fails: this checks the order as well as the presence.
            const qsizetype found = text.out.indexOf(wanted, at);
            QVERIFY2(found >= 0, qPrintable(wanted));
            at = found + wanted.size();
        }
        QVERIFY(!text.out.contains("Carmen")); // the hidden cover stays out
    }

    void unzipAcceptsThePackage()
    {
        const QString unzip = findTool("unzip");
        if (unzip.isEmpty())
            QSKIP("unzip not installed");
        const Result<BuiltPptx> built = exportScript(bigScript(20));
        QTemporaryDir dir;
        QFile file(dir.filePath("c.pptx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(built->bytes);
        file.close();
        // With -t, unzip unpacks each entry in memory and compares its checksum, without writing
        // files.
        const ToolRun test = runTool(unzip, {"-t", file.fileName()});
        QCOMPARE(test.exitCode, 0);
        QVERIFY(test.out.contains("No errors detected"));
        // -Z1 lists the bare names, one a line, in the order of the archive, so the first line is
        // the first entry.
        const ToolRun list = runTool(unzip, {"-Z1", file.fileName()});
        QCOMPARE(list.out.split('\n').first(), QStringLiteral("[Content_Types].xml"));
    }
};

QTEST_GUILESS_MAIN(TestPptxRoundTrip)
#include "tst_pptx_roundtrip.moc"
