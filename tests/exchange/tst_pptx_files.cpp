// Presentations written by other programs (pptxgenjs, LibreOffice), kept in
// data/ with the script that makes them: what the import makes of each, and
// what it tells about the files it cannot read.
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxModel.h"
#include "exchange/pptx/PresentationPackage.h"

#include <QFile>
#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(OMBREL_EXCHANGE_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The script text of an import, without its three meta lines and the empty line after them.
QString imported(const QByteArray &bytes, QString *error)
{
    const Result<QList<ImportedSlide>> slides = readSlides(bytes);
    if (!slides) {
        *error = slides.error();
        return {};
    }
    return importScriptText(importResult(*slides), QDate(2026, 1, 1)).section(u'\n', 4);
}

const QString PlainScript = QStringLiteral(
    "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: \n#= Versão: v3\n#= Local: \n\n"
    "#@7\n#%2\n**Toreador**, em guarda!\n\n#%3\n[TIRA]\n");

} // namespace

class TestPptxFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void imports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("script");
        // A line end inside a run: the note's FOCON number is read, the
        // "#!" line stays a projected line, "Um" and "Dois" one surtitle.
        const QString breaks = QStringLiteral("#@120\n#%1\n# Nota do encenador\nVisível\n****#! texto\n\n#%2\nUm\nDois\n");
        QTest::newRow("pptxgenjs: line ends inside runs") << "pptxgenjs_breaks.pptx" << breaks;
        QTest::newRow("LibreOffice: the same file saved again") << "libreoffice_breaks.pptx" << breaks;
        QTest::newRow("pptxgenjs: cover, surtitle, [TIRA]") << "pptxgenjs_plain.pptx" << PlainScript;
        QTest::newRow("LibreOffice: the same saved again") << "libreoffice_plain.pptx" << PlainScript;
        QTest::newRow("other prefixes and a default namespace") << "pptxgenjs_prefixes.pptx" << PlainScript;
        QTest::newRow("alternate content: the fallback only") << "pptxgenjs_alternate.pptx" << PlainScript;
    }
    void imports()
    {
        QFETCH(QString, file);
        QFETCH(QString, script);
        const QByteArray bytes = fixture(file);
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        QString error;
        QCOMPARE(imported(bytes, &error), script);
        QCOMPARE(error, QString());
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved with a password") << fixture("pptxgenjs_password.pptx") << PasswordProtected;
        QTest::newRow("the old format") << fixture("libreoffice_old.ppt") << OldPowerPoint;
        QTest::newRow("a part twice")
            << fixture("pptxgenjs_duplicate.pptx")
            << QStringLiteral("o PowerPoint está danificado: tem partes com o mesmo nome (ppt/slides/slide2.xml)");
        QByteArray header = fixture("libreoffice_old.ppt").left(512);
        QTest::newRow("a compound file cut after its header") << header << NotPowerPoint;
    }
    void refuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(!bytes.isEmpty());
        const Result<QList<ImportedSlide>> slides = readSlides(bytes);
        QVERIFY(!slides.ok());
        QCOMPARE(slides.error(), message);
        // A model is read through the same door.
        const Result<PptxModel> model = readModel(bytes, QStringLiteral("modelo.pptx"));
        QVERIFY(!model.ok());
        QCOMPARE(model.error(), message);
    }

    // A model with other prefixes gives the same look, its default text
    // style written with the prefixes an export declares.
    void modelWithOtherPrefixes()
    {
        const Result<PptxModel> plain = readModel(fixture("pptxgenjs_plain.pptx"), QStringLiteral("a.pptx"));
        const Result<PptxModel> renamed = readModel(fixture("pptxgenjs_prefixes.pptx"), QStringLiteral("b.pptx"));
        QVERIFY(plain.ok() && renamed.ok());
        QCOMPARE(renamed->masters.size(), plain->masters.size());
        QCOMPARE(renamed->sub, plain->sub);
        QCOMPARE(renamed->sldSz, plain->sldSz);
        QCOMPARE(renamed->textStyle, plain->textStyle);
        QVERIFY(plain->textStyle.startsWith(QStringLiteral("<p:defaultTextStyle><a:")));
    }
};

QTEST_GUILESS_MAIN(TestPptxFiles)
#include "tst_pptx_files.moc"
