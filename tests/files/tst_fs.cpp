/*
 * Exercises the file layer, FS, against real files in a temporary folder that is replaced before
 * each test, so no test depends on another. Raw helpers put bytes on disk and read them back
 * without going through FS, which keeps the expected results independent of the code under test.
 * Picking tests pass FS a scripted set of dialogs, whose answers decide what is chosen and which
 * record what FS asked to show. Failures are checked as results carrying an error text, and the
 * writing tests also look at what is left on disk afterwards.
 */
#include "files/FS.h"
#include "files/FileDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <system_error>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace ombrel::files;

namespace {

// Answers the dialogs as a user would, and remembers the filters shown.
class AnsweringDialogs final : public FileDialogs {
public:
    // Unset answers stand for a cancelled dialog: an empty list here, an empty optional in the two
    // below.
    QStringList openAnswer;
    std::optional<QString> fileAnswer;
    std::optional<QString> saveAnswer;
    QList<FileFilter> shownFilters;
    QString shownProposal;

    QStringList openFiles(const QList<FileFilter> &filters) override
    {
        shownFilters = filters;
        return openAnswer;
    }
    std::optional<QString> openFile(const FileFilter &filter) override
    {
        shownFilters = {filter};
        return fileAnswer;
    }
    std::optional<QString> saveFile(const QString &proposal, const FileFilter &filter) override
    {
        shownProposal = proposal;
        shownFilters = {filter};
        return saveAnswer;
    }
};

// Reads past FS, with a marker for a file that cannot be opened, so that a missing file never
// compares equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the file or replaces its whole content, and closes it on return. A failed QVERIFY here
// marks the test as failed but returns only from this helper, so the calling test goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, except init, which runs before
// each one, and the _data slots, which supply the rows for the test of the same name.
class FsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readsBytesThenModificationTime();
    void readFailsWithTheReason();
    void readsTextLeniently();
    void failuresNameTheFileInPortuguese_data();
    void failuresNameTheFileInPortuguese();
    void writesANameOfTheLongestLength();
    void writesTextAsUtf8();
    void failedWritesLeaveTheFileAlone_data();
    void failedWritesLeaveTheFileAlone();
    void interruptedWriteLeavesTheOldFile();
    void besideOnlyExistingUnlessCreating();
    void versionsFolder();
    void versionsFolderBlockedByAFile();
    void listsScriptFiles();
    void listFailsOnAMissingFolder();
    void writesAndRemovesInAFolder();

    void pickOpenReadsEveryChosenFile();
    void pickOpenFailsWhenOneFileCannotBeRead();
    void cancelledDialogsGiveNothing();
    void pickFileShowsTheTypeFilter();
    void pickSaveShowsOneFilterFromTheProposal_data();
    void pickSaveShowsOneFilterFromTheProposal();

private:
    // Only joins the name to the folder; nothing is created or checked, so tests can also use it
    // for files meant to be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs again for each data row too. Replacing the pointer destroys the previous QTemporaryDir,
// which deletes its folder with whatever the last test left there.
void FsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void FsTest::readsBytesThenModificationTime()
{
    const QString ref = path("a.ombrel");
    // The explicit length keeps the zero byte and what follows it; without it the array would end
    // after the x.
    put(ref, QByteArray("x\0y", 3));
    // The odd 123 milliseconds would show up a time rounded to whole seconds.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    {
        // setFileTime needs an open file, and ReadWrite opens it without truncating. The block
        // closes the file before FS reads it.
        QFile file(ref);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const auto read = FS::read(ref);
    QVERIFY(read.ok());
    QCOMPARE(read->bytes, QByteArray("x\0y", 3));
    QCOMPARE(read->mtime, when.toMSecsSinceEpoch());
    QCOMPARE(FS::mtime(ref).value(), when.toMSecsSinceEpoch());
}

void FsTest::readFailsWithTheReason()
{
    const auto read = FS::read(path("missing.ombrel"));
    QVERIFY(!read.ok());
    QVERIFY(!read.error().isEmpty());
    const auto time = FS::mtime(path("missing.ombrel"));
    QVERIFY(!time.ok());
    QVERIFY(!time.error().isEmpty());
    // A folder exists but has no bytes to read, so it must fail as well.
    QVERIFY(!FS::read(m_dir->path()).ok());
}

void FsTest::failuresNameTheFileInPortuguese_data()
{
    QTest::addColumn<QString>("operation");   // "read", "write", "mtime"
    QTest::addColumn<QByteArray>("name");     // the bytes of the name, in the test's folder
    QTest::addColumn<QString>("error");
    QTest::newRow("reading a missing file") << "read" << QByteArray("falta.ombrel")
                                            << "\"falta.ombrel\": o ficheiro ou a pasta não existe";
    QTest::newRow("the time of a missing file") << "mtime" << QByteArray("falta.ombrel")
                                                << "\"falta.ombrel\": o ficheiro ou a pasta não existe";
    QTest::newRow("reading a folder") << "read" << QByteArray("folder") << "\"folder\": é uma pasta, não um ficheiro";
    // The message carries only the last part of the path: a.ombrel, without the nowhere folder.
    QTest::newRow("writing in a missing folder") << "write" << QByteArray("nowhere/a.ombrel")
                                                 << "\"a.ombrel\": o ficheiro ou a pasta não existe";
    // One byte more than the 255 that common Linux file systems allow in a name.
    QTest::newRow("writing a name past the system's length") << "write" << QByteArray(256, 'x')
                                                             << "\"" + QString(256, u'x')
                                                                    + "\": o nome (ou o caminho) é comprido demais para o sistema";
    // Made on disk with these very bytes: Latin-1, not UTF-8.
    QTest::newRow("reading a name that is not UTF-8")
        << "read" << QByteArray("Caf\xE9.ombrel")
        << "\"Caf\uFFFD.ombrel\": o nome do ficheiro não está em UTF-8 e não se consegue chegar a ele por este nome; "
           "mude-lhe o nome (no gestor de ficheiros) e tente de novo";
}

void FsTest::failuresNameTheFileInPortuguese()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, name);
    QFETCH(QString, error);
    // Every row starts in a new folder, so mkdir, which fails on an existing one, succeeds each
    // time.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    const QByteArray raw = QFile::encodeName(m_dir->path()) + '/' + name;
    if (name.contains('\xE9')) {
        // Made with the system call because a QString cannot carry the lone byte E9 through to the
        // file name.
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    // Decoding as UTF-8 turns the byte E9 into U+FFFD, so this path no longer matches the file on
    // disk, which is the case the row is after.
    const QString ref = QString::fromLocal8Bit(raw);
    const QString got = operation == QLatin1String("read")    ? FS::read(ref).error()
                        : operation == QLatin1String("mtime") ? FS::mtime(ref).error()
                                                              : FS::write(ref, u"texto"_qs).error();
    QCOMPARE(got, error);
}

// The longest name the folder takes saves like any other, with nothing left beside it.
void FsTest::writesANameOfTheLongestLength()
{
    const QString name = QString(248, u'a') + QStringLiteral(".ombrel");
    // 248 letters and the 7 characters of the extension make 255 bytes, leaving no room for a
    // temporary name built by adding to this one.
    QCOMPARE(QFile::encodeName(name).size(), 255);
    const QString ref = path(name);
    const auto written = FS::write(ref, u"Um\n"_qs);
    QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.error()));
    QCOMPARE(contents(ref), QByteArray("Um\n"));
    // The second save goes over an existing file, where the first had to create it.
    const auto again = FS::write(ref, u"Dois\n"_qs);
    QVERIFY2(again.ok(), qPrintable(again.ok() ? QString() : again.error()));
    QCOMPARE(contents(ref), QByteArray("Dois\n"));
    // Hidden is included so that a leftover temporary file starting with a dot would be seen.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void FsTest::readsTextLeniently()
{
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and "caf" begins with some. The mark is dropped on reading, the stray E9
    // becomes one U+FFFD, and the line ending stays CR LF.
    put(path("v.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9 \xE9!\r\n");
    QCOMPARE(FS::readText(path("v.txt")).value(), u"café \uFFFD!\r\n"_qs);
}

void FsTest::writesTextAsUtf8()
{
    const QString ref = path("novo.ombrel");
    // A leading U+FEFF in the text is written out as the three-byte mark, and CR LF is not
    // translated.
    QVERIFY(FS::write(ref, u"\uFEFFação\r\n"_qs).ok());
    QCOMPARE(contents(ref), QByteArray("\xEF\xBB\xBF" "a\xC3\xA7\xC3\xA3o\r\n"));
    // Shorter text over longer must leave nothing of the old content behind.
    QVERIFY(FS::write(ref, u"b"_qs).ok());
    QCOMPARE(contents(ref), QByteArray("b"));
    // These two bytes are not valid UTF-8 text, so writeBytes has to store them untouched.
    QVERIFY(FS::writeBytes(ref, QByteArray("\0\xFF", 2)).ok());
    QCOMPARE(contents(ref), QByteArray("\0\xFF", 2));
}

void FsTest::failedWritesLeaveTheFileAlone_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder that does not exist") << "nowhere/a.ombrel";
    QTest::newRow("target is a folder") << "folder";
}

void FsTest::failedWritesLeaveTheFileAlone()
{
    QFETCH(QString, target);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    const auto written = FS::write(path(target), u"texto"_qs);
    QVERIFY(!written.ok());
    QVERIFY(!written.error().isEmpty());
    // A failed write must not create the missing parent folder on the way.
    QVERIFY(!QFileInfo(path("nowhere")).exists());
    QVERIFY(QFileInfo(path("folder")).isDir());
}

// A write cut short (here by the file-size limit, as a full disk would) must
// keep the previous file whole and leave no temporary file behind.
void FsTest::interruptedWriteLeavesTheOldFile()
{
#ifdef Q_OS_LINUX
    const QString ref = path("a.ombrel");
    put(ref, "old text\n");
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process when a write passes the limit; ignored, the write fails
    // with an error that FS can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The text below is 256
    // KiB, four times the 64 KiB allowed, so the write is cut off partway.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = FS::write(ref, QString(256 * 1024, u'x'));
    // Limit and handler are restored before any check on the result, since a failing check returns
    // at once and would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written.ok());
    QCOMPARE(written.error(), QStringLiteral("\"a.ombrel\": o ficheiro ficaria maior do que o sistema deixa"));
    QCOMPARE(contents(ref), QByteArray("old text\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
#else
    QSKIP("needs the Linux file-size limit");
#endif
}

void FsTest::besideOnlyExistingUnlessCreating()
{
    const QString ref = path("A.ombrel");
    QCOMPARE(FS::beside(ref, "A.marcas", false), std::nullopt);
    // With the last argument true the path comes back although no such file exists yet; with false
    // it must exist first.
    QCOMPARE(FS::beside(ref, "A.marcas", true), std::optional<QString>(path("A.marcas")));
    put(path("A.marcas"), "{}");
    QCOMPARE(FS::beside(ref, "A.marcas", false), std::optional<QString>(path("A.marcas")));
    QCOMPARE(FS::beside("", "A.marcas", true), std::nullopt);
    QVERIFY(FS::canSave(ref) && FS::versionsReady(ref));
    QVERIFY(!FS::canSave("") && !FS::versionsReady(""));
}

void FsTest::versionsFolder()
{
    const QString ref = path("Ópera/Traviata.ombrel");
    const QString expected = path("Ópera/Versões/Traviata");
    // Merely looking is not a failure: the result is a success holding nothing, and not even the
    // parent folder gets made.
    QCOMPARE(FS::verDir(ref, "Traviata", false).value(), std::nullopt);
    QVERIFY(!QFileInfo::exists(path("Ópera")));

    // Creating makes the whole chain, including the script's own folder, which is missing here.
    QCOMPARE(FS::verDir(ref, "Traviata", true).value(), std::optional<QString>(expected));
    QVERIFY(QFileInfo(expected).isDir());
    QCOMPARE(FS::verDir(ref, "Traviata", false).value(), std::optional<QString>(expected));
    QCOMPARE(FS::verDirLabel(ref, "Traviata"), expected);
    QCOMPARE(FS::verDir("", "Traviata", true).value(), std::nullopt);
}

void FsTest::versionsFolderBlockedByAFile()
{
    put(path("Versões"), "not a folder");
    // An ordinary file already has the folder's name, so creation must report an error rather than
    // an empty success, and must leave that file as it was.
    const auto dir = FS::verDir(path("A.ombrel"), "A", true);
    QVERIFY(!dir.ok());
    QVERIFY(!dir.error().isEmpty());
    QCOMPARE(contents(path("Versões")), QByteArray("not a folder"));
}

void FsTest::listsScriptFiles()
{
    put(path("a.txt"), "12345");
    // The upper-case extension must still match. Of the others, c.pptx has the wrong type,
    // d.txt.bak counts by its last extension, and e.txt is a folder, so two entries remain.
    put(path("B.OMBREL"), "");
    put(path("c.pptx"), "x");
    put(path("d.txt.bak"), "x");
    QVERIFY(QDir(m_dir->path()).mkdir("e.txt"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000);
    {
        QFile file(path("a.txt"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    auto listed = FS::list(m_dir->path());
    QVERIFY(listed.ok());
    QList<ListingEntry> entries = listed.value();
    // Sorting fixes the indexes below whatever order the listing has. The comparison is by
    // character code, so the capital B comes before the small a.
    std::sort(entries.begin(), entries.end(),
              [](const ListingEntry &a, const ListingEntry &b) { return a.name < b.name; });
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].name, QStringLiteral("B.OMBREL"));
    QCOMPARE(entries[0].ref, path("B.OMBREL"));
    QCOMPARE(entries[0].size, 0);
    QCOMPARE(entries[1].name, QStringLiteral("a.txt"));
    QCOMPARE(entries[1].size, 5);
    QCOMPARE(entries[1].time, when.toMSecsSinceEpoch());
}

void FsTest::listFailsOnAMissingFolder()
{
    const auto listed = FS::list(path("nowhere"));
    QVERIFY(!listed.ok());
    QVERIFY(!listed.error().isEmpty());
}

void FsTest::writesAndRemovesInAFolder()
{
    QVERIFY(FS::writeIn(m_dir->path(), "v1.ombrel", u"olá"_qs).ok());
    QCOMPARE(contents(path("v1.ombrel")), QByteArray("ol\xC3\xA1"));
    QVERIFY(FS::removeIn(m_dir->path(), "v1.ombrel").ok());
    QVERIFY(!QFileInfo::exists(path("v1.ombrel")));
    // Removing a file that is already gone is an error, not a silent success.
    const auto again = FS::removeIn(m_dir->path(), "v1.ombrel");
    QVERIFY(!again.ok());
    QVERIFY(!again.error().isEmpty());
}

void FsTest::pickOpenReadsEveryChosenFile()
{
    put(path("a.ombrel"), "A");
    put(path("b.txt"), "B");
    AnsweringDialogs dialogs;
    dialogs.openAnswer = {path("a.ombrel"), path("b.txt")};
    const auto picked = FS(&dialogs).pickOpen();
    QVERIFY(picked.ok());
    // The files come back in the order the dialog gave them.
    QCOMPARE(picked->size(), 2);
    QCOMPARE(picked->at(0).ref, path("a.ombrel"));
    QCOMPARE(picked->at(0).name, QStringLiteral("a.ombrel"));
    QCOMPARE(picked->at(0).bytes, QByteArray("A"));
    QVERIFY(picked->at(0).mtime > 0);
    QCOMPARE(picked->at(1).bytes, QByteArray("B"));
    QCOMPARE(dialogs.shownFilters, scriptOpenFilters());
}

void FsTest::pickOpenFailsWhenOneFileCannotBeRead()
{
    put(path("a.ombrel"), "A");
    AnsweringDialogs dialogs;
    // The first file is readable, yet one bad file fails the whole pick instead of returning a
    // partial list.
    dialogs.openAnswer = {path("a.ombrel"), path("gone.ombrel")};
    const auto picked = FS(&dialogs).pickOpen();
    QVERIFY(!picked.ok());
    QVERIFY(!picked.error().isEmpty());
}

void FsTest::cancelledDialogsGiveNothing()
{
    AnsweringDialogs dialogs;
    const FS fs(&dialogs);
    QVERIFY(fs.pickOpen()->isEmpty());
    // Two layers: the outer result succeeded, and the optional inside it is empty because nothing
    // was chosen.
    QCOMPARE(fs.pickFile(FileType::Pptx).value().has_value(), false);
    QCOMPARE(fs.pickSave("A.ombrel").value(), std::nullopt);

    // Without dialogs, picking behaves as if the user had cancelled.
    const FS withoutDialogs;
    QVERIFY(withoutDialogs.pickOpen()->isEmpty());
    QCOMPARE(withoutDialogs.pickSave("A.ombrel").value(), std::nullopt);
}

void FsTest::pickFileShowsTheTypeFilter()
{
    put(path("Sala.json"), "{}");
    AnsweringDialogs dialogs;
    dialogs.fileAnswer = path("Sala.json");
    const auto picked = FS(&dialogs).pickFile(FileType::Json);
    QVERIFY(picked.ok() && picked->has_value());
    QCOMPARE(picked.value()->bytes, QByteArray("{}"));
    QCOMPARE(dialogs.shownFilters, QList<FileFilter>{filterFor(FileType::Json)});

    // A file that was chosen but cannot be read is an error, unlike a cancelled dialog.
    dialogs.fileAnswer = path("gone.json");
    QVERIFY(!FS(&dialogs).pickFile(FileType::Json).ok());
}

void FsTest::pickSaveShowsOneFilterFromTheProposal_data()
{
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("filter");
    QTest::newRow(".docx shows only Word") << "A_NUMERADO.docx" << "Word";
    QTest::newRow(".ombrel shows only Vadoduzi Ombrel") << "A.ombrel" << "Vadoduzi Ombrel";
    // An extension with no match falls back to the script filter.
    QTest::newRow("unknown extension shows Vadoduzi Ombrel") << "/x/A.odt" << "Vadoduzi Ombrel";
}

void FsTest::pickSaveShowsOneFilterFromTheProposal()
{
    QFETCH(QString, proposal);
    AnsweringDialogs dialogs;
    // Nothing is created at this path: pickSave hands back the answer as it is, even for the .docx
    // row, where the extension differs from the proposal's.
    dialogs.saveAnswer = path("chosen.ombrel");
    QCOMPARE(FS(&dialogs).pickSave(proposal).value(), dialogs.saveAnswer);
    QCOMPARE(dialogs.shownProposal, proposal);
    QCOMPARE(dialogs.shownFilters.size(), 1);
    QTEST(dialogs.shownFilters[0].name, "filter");
}

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FsTest)
#include "tst_fs.moc"
