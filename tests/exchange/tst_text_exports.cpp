/*
 * Checks the plain, numbered and Word exports of a script and the names derived from its file
 * name. exportSource splits the stored text into blocks and keeps the line end and byte-order mark
 * with the tab. finalText and numberedItems work on those blocks, and their results go on to
 * textExportBytes, numberedText or numberedDocx.
 */
#include "exchange/package/ZipReader.h"
#include "exchange/text/ExportSource.h"
#include "exchange/text/TextExports.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

// Has one of each case the exports treat differently: a header line, a note on its own, styled
// text with an escaped asterisk and a note, a [TIRA], a hidden surtitle and a plain one.
const QString Script = QStringLiteral("#= Título: Carmen\n\n"
                                      "# nota solta\n\n"
                                      "**Não** quero *nada*\n-Vem \\* cá\n# uma nota\n\n"
                                      "[TIRA]\n\n"
                                      "#! escondida\n\n"
                                      "Fim");

ExportSource source(const QString &stored, const QString &eol = QStringLiteral("\n"), bool bom = false)
{
    return exportSource(stored, QStringLiteral("Carmen.ombrel"), eol, bom);
}

} // namespace

class TestTextExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void finalTextIsWhatTheAudienceReads()
    {
        // Notes, the header and the hidden surtitle are left out, style markers go and the escaped
        // asterisk loses its backslash. The dialogue hyphen stays as typed; it does not become an
        // en dash as on the slides.
        QCOMPARE(finalText(source(Script).blocks), QStringLiteral("Não quero nada\n-Vem * cá\n\n[TIRA]\n\nFim"));
    }

    void finalTextKeepsLineEndsAndByteOrderMark_data()
    {
        QTest::addColumn<QString>("eol");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QByteArray>("bytes");
        // The literal is split after BF because a hex escape takes in all hex digits that follow,
        // and the A would count as one. The text ends in a single line end although the script has
        // three.
        QTest::newRow("CR LF with byte-order mark") << "\r\n" << true << QByteArray("\xEF\xBB\xBF" "A\r\n\r\n[TIRA]\r\n");
        QTest::newRow("LF without") << "\n" << false << QByteArray("A\n\n[TIRA]\n");
    }
    void finalTextKeepsLineEndsAndByteOrderMark()
    {
        QFETCH(QString, eol);
        QFETCH(bool, bom);
        QFETCH(QByteArray, bytes);
        const ExportSource s = source("A\n\n[TIRA]\n\n\n", eol, bom);
        // finalText joins lines with a bare LF; the line end and the mark asked for come in here,
        // from s.tab.
        QCOMPARE(textExportBytes(finalText(s.blocks), s.tab), bytes);
    }

    void numbersInTheNumberingInUse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("withTira");
        QTest::addColumn<QString>("text");
        // A is 5 and the [TIRA] is on the next slide, 6. The hidden surtitle is not listed but
        // still uses up 10, so B is 15.
        QTest::newRow("5-by-5 with [TIRA]s on their slides") << "A\n\n[TIRA]\n\n#! H\n\n*B*" << true
                                                             << "5\nA\n\n6\n[TIRA]\n\n15\nB";
        // Leaving the [TIRA] out of the list changes no other number.
        QTest::newRow("5-by-5 without [TIRA]s") << "A\n\n[TIRA]\n\n#! H\n\n*B*" << false << "5\nA\n\n15\nB";
        QTest::newRow("FOCON numbers when in use")
            << "#% Formato: 2\n#% Numeração: FOCON\n\n#@101\nA\n\n#@102\n[TIRA]\n\n#@110\nB" << true << "101\nA\n\n102\n[TIRA]\n\n110\nB";
        // The header picks the numbering, so the FOCON numbers 101 and 110 are passed over and the
        // count starts at 5 again.
        QTest::newRow("5-by-5 in use over FOCON numbers")
            << "#% Formato: 2\n#% Numeração: 5 em 5\n\n#@101\nA\n\n#@110\nB" << true << "5\nA\n\n10\nB";
    }
    void numbersInTheNumberingInUse()
    {
        QFETCH(QString, stored);
        QFETCH(bool, withTira);
        QFETCH(QString, text);
        const ExportSource s = source(stored);
        QCOMPARE(numberedText(numberedItems(s.blocks, script::numberingInUse(s.tab), withTira)), text);
    }

    void wordDocumentStartsWithTheFirstNumber()
    {
        const ExportSource s = source(Script);
        const QByteArray docx = numberedDocx(numberedItems(s.blocks, script::NumMode::Seq, true), "Carmen", QDateTime::currentDateTime());
        const QString document = readZip(docx)->text("word/document.xml");
        // The body starts with the number paragraph, with no empty paragraph before it and nothing
        // from the loose note. The space attribute keeps the blanks around quero, which Word would
        // otherwise strip, and an empty paragraph ends the surtitle.
        QVERIFY(document.contains("<w:body><w:p><w:pPr><w:pStyle w:val=\"Numero\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>5</w:t></w:r></w:p>"
                                  "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Não</w:t></w:r>"
                                  "<w:r><w:t xml:space=\"preserve\"> quero </w:t></w:r>"
                                  "<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">nada</w:t></w:r></w:p>"
                                  "<w:p><w:r><w:t xml:space=\"preserve\">-Vem * cá</w:t></w:r></w:p><w:p/>"));
    }

    void exportNamesDropProvisional_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("title");
        // The base name loses both the extension and the ending, the title just the extension.
        QTest::newRow("provisional script") << "Carmen_I_PROVISORIO.ombrel" << "Carmen_I" << "Carmen_I_PROVISORIO";
        QTest::newRow("any case") << "carmen_Provisorio.TXT" << "carmen" << "carmen_Provisorio";
        QTest::newRow("only at the end") << "Carmen_PROVISORIO_v2.ombrel" << "Carmen_PROVISORIO_v2" << "Carmen_PROVISORIO_v2";
        // pptx is not a script extension, so it counts as part of the name.
        QTest::newRow("other extension kept") << "Carmen.pptx" << "Carmen.pptx" << "Carmen.pptx";
        QTest::newRow("dots in the name") << "A.Traviata.ombrel" << "A.Traviata" << "A.Traviata";
    }
    void exportNamesDropProvisional()
    {
        QFETCH(QString, tab);
        QFETCH(QString, base);
        QFETCH(QString, title);
        QCOMPARE(exportBaseName(tab), base);
        QCOMPARE(withoutScriptExtension(tab), title);
    }
};

QTEST_GUILESS_MAIN(TestTextExports)
#include "tst_text_exports.moc"
