// A copy installed by the package manager is known by the package's file list.
#include "shell/InstallKind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::shell;

// Each row builds a small system tree in a temporary folder, with executables, a linked bin folder
// and a package list, and asks installedByPackage about one path in it.
class TestInstallKind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packaged_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("listed");   // "%1": the executable's folder
        QTest::addColumn<QString>("run");      // the path the program runs from
        QTest::addColumn<bool>("packaged");
        QTest::newRow("listed by the package") << "ombrel.list" << "%1/usr/bin/ombrel-vadoduzi" << "%1/usr/bin/ombrel-vadoduzi" << true;
        QTest::newRow("multi-arch list name") << "ombrel:amd64.list" << "%1/usr/bin/ombrel-vadoduzi" << "%1/usr/bin/ombrel-vadoduzi" << true;
        // The list and the running program name the same file by different paths, so comparing the
        // two texts would not be enough.
        QTest::newRow("reached through a link (merged /usr)") << "ombrel.list" << "%1/usr/bin/ombrel-vadoduzi" << "%1/bin/ombrel-vadoduzi" << true;
        QTest::newRow("a copy built by hand") << "ombrel.list" << "%1/usr/bin/ombrel-vadoduzi" << "%1/home/ombrel-vadoduzi" << false;
        // The path is listed, but under another package's name, so the name of the list counts as
        // well as its content.
        QTest::newRow("another package's list") << "outro.list" << "%1/usr/bin/ombrel-vadoduzi" << "%1/usr/bin/ombrel-vadoduzi" << false;
        // With no list name the info folder is still created but stays empty.
        QTest::newRow("no package database") << "" << "" << "%1/usr/bin/ombrel-vadoduzi" << false;
    }
    void packaged()
    {
        QFETCH(QString, listName);
        QFETCH(QString, listed);
        QFETCH(QString, run);
        QFETCH(bool, packaged);
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("usr/bin"));
        QDir(root.path()).mkpath(QStringLiteral("home"));
        QDir(root.path()).mkpath(QStringLiteral("info"));
        // Both copies exist as files, so the one under home is turned down because it is not
        // listed, not because it is absent.
        for (const char *exe : {"usr/bin/ombrel-vadoduzi", "home/ombrel-vadoduzi"}) {
            QFile f(root.filePath(QString::fromLatin1(exe)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(root.filePath(QStringLiteral("usr/bin")), root.filePath(QStringLiteral("bin"))));
        if (!listName.isEmpty()) {
            QFile list(root.filePath(QStringLiteral("info/") + listName));
            QVERIFY(list.open(QIODevice::WriteOnly));
            // One path a line, with the executable between folders and another file. Leaving the
            // block closes the list, which writes it out before installedByPackage reads it.
            list.write("/.\n/usr\n/usr/bin\n" + listed.arg(root.path()).toUtf8() + "\n/usr/share/man/man1/ombrel.1.gz\n");
        }
        QCOMPARE(installedByPackage(run.arg(root.path()), root.filePath(QStringLiteral("info"))), packaged);
    }
};

QTEST_GUILESS_MAIN(TestInstallKind)
#include "test_install_kind.moc"
