/*
 * Checks how stored copies of a script are named, saved and listed, using real files. The name
 * tests build a file name from a tab name, a stamp and a label, then parse it back. The storage
 * tests call snapshot or storeInitialVersion and judge the outcome through listVersions, reading
 * the stored bytes where the content matters. Times are given as t0 or a few seconds around it, so
 * expected names can be written out in full. Each test that touches the disk makes its own
 * temporary directory and sees no versions but its own.
 */
#include "files/FS.h"
#include "files/Versions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::files;

namespace {

// Reads in binary mode, so a byte-order mark or CRLF on disk reaches the comparison unchanged.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns from the enclosing function when it fails, so this helper has to stay void.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The QFile destructor closes and flushes, so the bytes are on disk once the helper returns.
    f.write(bytes);
}

} // namespace

// t0 has a one-digit second, so expected names also show the zero padding: 9 becomes "09s".
class TestVersions : public QObject {
    Q_OBJECT
    const QDateTime t0 = QDateTime(QDate(2026, 12, 14), QTime(13, 33, 9));

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("tabName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Traviata.ombrel" << "" << "Traviata 2026-12-14 13h33m09s.ombrel";
        // Stamp and label are joined by an em dash with a space on either side; with an empty
        // label the dash goes too.
        QTest::newRow("labelled") << "Traviata.ombrel" << "versão inicial"
                                  << "Traviata 2026-12-14 13h33m09s \u2014 versão inicial.ombrel";
        // The extension is recognised in any case but written in lower case.
        QTest::newRow("upper-case TXT keeps txt") << "Tosca.TXT" << "" << "Tosca 2026-12-14 13h33m09s.txt";
        QTest::newRow("slash and colon become hyphens") << "A.txt" << "ato 1/2: fim"
                                                        << "A 2026-12-14 13h33m09s \u2014 ato 1-2- fim.txt";
        // Only the label counts towards the 60 characters; base, stamp, dash and extension come on
        // top.
        QTest::newRow("label cut to 60") << "A.ombrel" << QString(70, QLatin1Char('x'))
                                         << "A 2026-12-14 13h33m09s \u2014 " + QString(60, QLatin1Char('x')) + ".ombrel";
        // Only .ombrel and .txt are taken off the tab name. Any other ending stays part of the
        // base, and the version gets .ombrel.
        QTest::newRow("other extension stays in the base") << "Carmen.docx" << ""
                                                            << "Carmen.docx 2026-12-14 13h33m09s.ombrel";
    }
    void names()
    {
        QFETCH(QString, tabName);
        QFETCH(QString, label);
        QFETCH(QString, fileName);
        QCOMPARE(versionFileName(tabName, versionStamp(t0), label), fileName);
        // Stamp and label have to come back from the file name alone, as the entry holds nothing
        // else but zeros.
        const VersionEntry parsed = parseVersionEntry({fileName, fileName, 0, 0});
        QCOMPARE(parsed.stamp, QStringLiteral("2026-12-14 13h33m09s"));
        // The raw label cannot be recovered: "ato 1/2: fim" was stored as "ato 1-2- fim". So the
        // comparison is with the cleaned label.
        QCOMPARE(parsed.label, cleanVersionLabel(label));
    }

    void twoSavesWithoutChangeStoreOneVersion_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("same text") << "Olá\r\n" << "Olá\r\n";
        // A leading byte-order mark does not count as a change of text.
        QTest::newRow("byte-order mark on one side") << "\uFEFFOlá\r\n" << "Olá\r\n";
    }
    void twoSavesWithoutChangeStoreOneVersion()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir dir;
        const QString ref = dir.filePath(QStringLiteral("Traviata.ombrel"));
        writeAll(ref, first.toUtf8());
        QVERIFY(snapshot(ref, QStringLiteral("Traviata.ombrel"), first, {}, t0).value().has_value());
        // Five seconds later the name would be different (13h33m14s), so a wrongly stored second
        // copy would show up in the list instead of replacing the first.
        const auto again = snapshot(ref, QStringLiteral("Traviata.ombrel"), second, {}, t0.addSecs(5));
        QVERIFY(again.ok());
        // A good result without a value means nothing needed storing, which is distinct from a
        // failure.
        QVERIFY(!again.value().has_value());
        QCOMPARE(listVersions(ref, QStringLiteral("Traviata.ombrel")).size(), 1);
    }

    void firstSaveOverOtherContentKeepsTheInitialVersion()
    {
        QTemporaryDir dir;
        const QString ref = dir.filePath(QStringLiteral("sub/pasta/Tosca.txt"));
        QDir().mkpath(dir.filePath(QStringLiteral("sub/pasta")));
        writeAll(ref, "\xEF\xBB\xBFtexto antigo\r\n");
        // This has to come before snapshot: it acts only while the script has no version, and it
        // compares the new text with what is still on disk.
        storeInitialVersion(ref, QStringLiteral("Tosca.txt"), QStringLiteral("texto novo\r\n"), t0);
        snapshot(ref, QStringLiteral("Tosca.txt"), QStringLiteral("texto novo\r\n"), {}, t0);

        const QList<VersionEntry> versions = listVersions(ref, QStringLiteral("Tosca.txt"));
        QCOMPARE(versions.size(), 2);
        QCOMPARE(versions[0].name, QStringLiteral("Tosca 2026-12-14 13h33m09s.txt"));
        // The initial version is stamped one second before t0 (08s, not 09s), so it has its own
        // name and sorts after the new one in a list that runs newest first.
        QCOMPARE(versions[1].name, QStringLiteral("Tosca 2026-12-14 13h33m08s \u2014 versão inicial.txt"));
        QCOMPARE(readAll(versions[1].ref), QByteArray("texto antigo\r\n")); // read as text, no BOM
        // Versions live beside the script, in "Versões" and then a folder named after its base
        // name.
        QVERIFY(versions[0].ref.startsWith(dir.filePath(QStringLiteral("sub/pasta/Versões/Tosca/"))));

        // Only before the first version: later saves never add another.
        storeInitialVersion(ref, QStringLiteral("Tosca.txt"), QStringLiteral("outra\r\n"), t0.addSecs(60));
        QCOMPARE(listVersions(ref, QStringLiteral("Tosca.txt")).size(), 2);
    }

    void initialVersionSkippedWhenDiskHoldsTheSameOrNothing()
    {
        QTemporaryDir dir;
        const QString same = dir.filePath(QStringLiteral("A.ombrel"));
        writeAll(same, "igual\r\n");
        // The mark is on the new text only, and the two still count as equal.
        storeInitialVersion(same, QStringLiteral("A.ombrel"), QStringLiteral("\uFEFFigual\r\n"), t0);
        QCOMPARE(listVersions(same, QStringLiteral("A.ombrel")).size(), 0);

        // An empty file and a missing one are treated alike: there is no earlier content to keep.
        const QString empty = dir.filePath(QStringLiteral("B.ombrel"));
        writeAll(empty, "");
        storeInitialVersion(empty, QStringLiteral("B.ombrel"), QStringLiteral("novo"), t0);
        storeInitialVersion(dir.filePath(QStringLiteral("nao-existe.ombrel")), QStringLiteral("nao-existe.ombrel"),
                            QStringLiteral("novo"), t0);
        // Covers all three calls above, since they share the directory: not even the folder is
        // created when nothing is stored.
        QVERIFY(!QDir(dir.filePath(QStringLiteral("Versões"))).exists());
    }

    void unlabelledSavesInOneSecondShareAName()
    {
        QTemporaryDir dir;
        const QString ref = dir.filePath(QStringLiteral("A.ombrel"));
        const auto first = snapshot(ref, QStringLiteral("A.ombrel"), QStringLiteral("um"), {}, t0).value();
        // Same second and no label give the same file name, so this copy replaces the first
        // although the text differs.
        const auto second = snapshot(ref, QStringLiteral("A.ombrel"), QStringLiteral("dois"), {}, t0).value();
        QCOMPARE(*first, *second);
        const auto versions = listVersions(ref, QStringLiteral("A.ombrel"));
        QCOMPARE(versions.size(), 1);
        QCOMPARE(readAll(versions[0].ref), QByteArray("dois"));
    }

    void labelledVersionIsWrittenEvenWhenUnchanged()
    {
        QTemporaryDir dir;
        const QString ref = dir.filePath(QStringLiteral("A.ombrel"));
        snapshot(ref, QStringLiteral("A.ombrel"), QStringLiteral("x"), {}, t0);
        // A label gets past the check for unchanged text. The extra second puts this version first
        // in the list.
        QVERIFY(snapshot(ref, QStringLiteral("A.ombrel"), QStringLiteral("x"), QStringLiteral("guardada"), t0.addSecs(1))
                    .value().has_value());
        QCOMPARE(listVersions(ref, QStringLiteral("A.ombrel")).first().label, QStringLiteral("guardada"));
    }

    void txtAndOmbrelOfOneBaseShareTheFolder()
    {
        QTemporaryDir dir;
        snapshot(dir.filePath(QStringLiteral("A.txt")), QStringLiteral("A.txt"), QStringLiteral("1"), {}, t0);
        snapshot(dir.filePath(QStringLiteral("A.ombrel")), QStringLiteral("A.ombrel"), QStringLiteral("2"), {}, t0.addSecs(1));
        // Both scripts have the base "A" and so use one folder; asking for either lists the
        // versions of both, and the extension tells them apart. Neither script exists on disk, as
        // snapshot works from the text it is given.
        const auto versions = listVersions(dir.filePath(QStringLiteral("A.txt")), QStringLiteral("A.txt"));
        QCOMPARE(versions.size(), 2);
        QVERIFY(versions[0].name.endsWith(QLatin1String(".ombrel")));
        QVERIFY(versions[1].name.endsWith(QLatin1String(".txt")));
    }

    void unlinkedScriptHasNoVersions()
    {
        // An empty reference stands for a script without a file. That is no error: the result can
        // still be read and holds no version.
        QVERIFY(!snapshot(QString(), QStringLiteral("Sem título.ombrel"), QStringLiteral("x")).value().has_value());
        QVERIFY(listVersions(QString(), QStringLiteral("Sem título.ombrel")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVersions)
#include "tst_versions.moc"
