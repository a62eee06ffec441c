/*
 * Checks the string rules for taking paths apart, joining them and naming neighbouring files, for
 * macOS and Windows spellings alike. The style is read from the path itself and not from the
 * system running the tests, so the rows give the same answer everywhere. None of the files named
 * has to exist.
 */
#include "files/FS.h"
#include "files/FileTypes.h"
#include "files/Paths.h"

#include <QTest>

using namespace ombrel::files;

class PathsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsPaths_data();
    void splitsPaths();
    void joins_data();
    void joins();
    void findsSiblings_data();
    void findsSiblings();
    void versionsFolderLabel_data();
    void versionsFolderLabel();
    void dropsScriptExtension_data();
    void dropsScriptExtension();
};

void PathsTest::splitsPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");

    QTest::newRow("macOS path") << "/Users/ana/Ópera/A.ombrel" << "A.ombrel" << "/Users/ana/Ópera";
    QTest::newRow("Windows path") << "C:\\Users\\ana\\A.txt" << "A.txt" << "C:\\Users\\ana";
    // The last separator of either kind makes the cut, here the backslash; the slash before it
    // stays in the folder.
    QTest::newRow("mixed, backslash last") << "C:/Users\\A.txt" << "A.txt" << "C:/Users";
    QTest::newRow("mixed, slash last") << "C:\\Users/A.txt" << "A.txt" << "C:\\Users";
    QTest::newRow("no folder") << "A.txt" << "A.txt" << "";
    // The folder comes out empty, just as for a bare "A.txt", so folderOf() alone cannot tell the
    // root from no folder at all. The sibling rows below do keep the two apart.
    QTest::newRow("file at the root") << "/A.txt" << "A.txt" << "";
    // Everything before the final separator is the folder, which leaves an empty name.
    QTest::newRow("ends in a separator") << "/Users/ana/" << "" << "/Users/ana";
}

void PathsTest::splitsPaths()
{
    QFETCH(QString, path);
    // Both functions run on the same row, so they cannot drift apart.
    QTEST(displayName(path), "name");
    QTEST(FS::name(path), "name");
    QTEST(folderOf(path), "folder");
}

void PathsTest::joins_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("joined");

    QTest::newRow("macOS path uses slash") << "/Users/ana" << "/Users/ana/Versões/A";
    // The separator comes from the base: a backslash is used only when the base has a backslash
    // and no slash. A mix of the two, or neither, gives a slash.
    QTest::newRow("Windows path uses backslash") << "C:\\Users\\ana" << "C:\\Users\\ana\\Versões\\A";
    QTest::newRow("backslash and slash use slash") << "C:\\Users/ana" << "C:\\Users/ana/Versões/A";
    QTest::newRow("no separator uses slash") << "C:" << "C:/Versões/A";
}

void PathsTest::joins()
{
    QFETCH(QString, base);
    QTEST(joinPath(base, {QStringLiteral("Versões"), QStringLiteral("A")}), "joined");
}

void PathsTest::findsSiblings_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("sibling"); // empty: none

    QTest::newRow("macOS") << "/Users/ana/A.ombrel" << "/Users/ana/A.marcas";
    QTest::newRow("Windows") << "C:\\Users\\ana\\A.ombrel" << "C:\\Users\\ana\\A.marcas";
    // The folder of this path is "C:", and joinPath() would add a slash to that, giving
    // "C:/A.marcas". A sibling has to keep the separator of the reference itself.
    QTest::newRow("Windows drive root keeps its backslash") << "C:\\A.ombrel" << "C:\\A.marcas";
    QTest::newRow("root folder") << "/A.ombrel" << "/A.marcas";
    QTest::newRow("no reference") << "" << "";
    // With no separator there is no telling which folder the file is in, so there is no sibling;
    // "/A.ombrel" does have one, in the root.
    QTest::newRow("a name without a path") << "A.ombrel" << "";
}

void PathsTest::findsSiblings()
{
    QFETCH(QString, ref);
    QFETCH(QString, sibling);
    const std::optional<QString> found = FS::sibling(ref, QStringLiteral("A.marcas"));
    // No sibling and an empty string become the same value here, which is how a row writes "none".
    QCOMPARE(found.value_or(QString()), sibling);
    // beside with create gives the same path, whether or not it exists
    QCOMPARE(FS::beside(ref, QStringLiteral("A.marcas"), true).value_or(QString()), sibling);
}

void PathsTest::versionsFolderLabel_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("label");

    QTest::newRow("macOS") << "/Users/ana/Traviata.ombrel" << "/Users/ana/Versões/Traviata";
    // The label is the script's folder, then "Versões", then the script's name without its
    // extension, joined with the separator the reference uses.
    QTest::newRow("Windows") << "D:\\Ópera\\Traviata.txt" << "D:\\Ópera\\Versões\\Traviata";
}

void PathsTest::versionsFolderLabel()
{
    QFETCH(QString, ref);
    QTEST(FS::verDirLabel(ref, withoutScriptExtension(FS::name(ref))), "label");
}

void PathsTest::dropsScriptExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::newRow(".ombrel") << "A.ombrel" << "A";
    QTest::newRow(".TXT") << "A.TXT" << "A";
    // Drops one extension and stops, although the ".txt" that is left would be dropped from a name
    // of its own.
    QTest::newRow("only the last one") << "A.txt.ombrel" << "A.txt";
    QTest::newRow("other extension kept") << "A.pptx" << "A.pptx";
}

void PathsTest::dropsScriptExtension()
{
    QFETCH(QString, name);
    QTEST(withoutScriptExtension(name), "base");
}

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
