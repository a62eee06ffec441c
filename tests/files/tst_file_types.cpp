/*
 * Checks how file types map to keys, dialog filters and file names. The first table ties each
 * listed type to its key and Portuguese filter name. The second goes the other way, from a
 * proposed file name to the type offered for saving. The last test fixes the filters for opening
 * scripts and which names count as scripts.
 */
#include "files/FileTypes.h"

#include <QTest>

using namespace ombrel::files;

class FileTypesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
    void choosesSaveFilter_data();
    void choosesSaveFilter();
    void scriptOpenFiltersAndNames();
};

void FileTypesTest::table_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("filterName");
    QTest::newRow("ombrel") << FileType::Ombrel << "ombrel" << "Vadoduzi Ombrel";
    QTest::newRow("txt") << FileType::Txt << "txt" << "Texto";
    QTest::newRow("pptx") << FileType::Pptx << "pptx" << "PowerPoint";
    QTest::newRow("docx") << FileType::Docx << "docx" << "Word";
    QTest::newRow("json") << FileType::Json << "json" << u"Perfil da projeção"_qs;
}

void FileTypesTest::table()
{
    QFETCH(FileType, type);
    QFETCH(QString, key);
    QCOMPARE(typeKey(type), key);
    QTEST(filterFor(type).name, "filterName");
    // The key doubles as the single extension of the filter, written without a dot.
    QCOMPARE(filterFor(type).extensions, QStringList{key});
}

void FileTypesTest::choosesSaveFilter_data()
{
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<FileType>("type");
    QTest::newRow(".docx") << "Traviata_NUMERADO.docx" << FileType::Docx;
    QTest::newRow(".DOCX any case") << "A.DocX" << FileType::Docx;
    QTest::newRow(".txt full path") << "/Users/ana/A_FINAL.txt" << FileType::Txt;
    QTest::newRow(".pptx") << "A.pptx" << FileType::Pptx;
    QTest::newRow(".json") << "Sala.json" << FileType::Json;
    QTest::newRow(".ombrel") << "A.ombrel" << FileType::Ombrel;
    // Names with an unknown extension, or none, fall back to Ombrel.
    QTest::newRow("extension not in the table") << "A.odt" << FileType::Ombrel;
    // The name ends in the letters docx, but without a dot they are no extension.
    QTest::newRow("no dot before the extension") << "Adocx" << FileType::Ombrel;
    QTest::newRow("empty") << "" << FileType::Ombrel;
}

void FileTypesTest::choosesSaveFilter()
{
    QFETCH(QString, proposal);
    QTEST(saveTypeFor(proposal), "type");
}

void FileTypesTest::scriptOpenFiltersAndNames()
{
    const QList<FileFilter> filters = scriptOpenFilters();
    QCOMPARE(filters.size(), 2);
    QCOMPARE(filters[0].name, QStringLiteral("Vadoduzi (.ombrel, .txt) ou PowerPoint (.pptx)"));
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(filters[0].extensions, (QStringList{"ombrel", "txt", "pptx"}));
    QCOMPARE(filters[1].name, QStringLiteral("Todos os ficheiros"));
    QCOMPARE(filters[1].extensions, QStringList{"*"});

    QVERIFY(isScriptFileName(u"a.TXT"));
    QVERIFY(isScriptFileName(u"a.Ombrel"));
    // Only the last extension counts, so a backup of a script is not a script.
    QVERIFY(!isScriptFileName(u"a.txt.bak"));
    QVERIFY(!isScriptFileName(u"ombrel"));
}

QTEST_GUILESS_MAIN(FileTypesTest)
#include "tst_file_types.moc"
