// A typed line survives a SIGKILL of the editor whatever state the settings
// store is in at start, or the user was told in the window that it could not
// be kept.
#include "app/files/DraftStore.h"
#include "services/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace ombrel;

namespace {

// The accented letters make the comparison also cover the encoding on the way through the child's
// argument list and the store.
const QString typed = QStringLiteral("Ó patria mia, mai più ti rivedrò");

bool run(const QString &program, const QStringList &args)
{
    // A program that cannot be started, is still running after ten seconds, crashes or exits with
    // another code than 0 gives false. Callers read that as "not possible here".
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A small file system of its own, for a disk that fills up or turns read-only.
struct Mount {
    QString path;
    // Callers must look at this after construction, because a failed mount throws nothing. The
    // destructor unmounts only when it is true.
    bool mounted = false;
    explicit Mount(const QString &where, const QString &size) : path(where)
    {
        mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path});
    }
    // `file` alone, read-only, where it is.
    explicit Mount(const QString &file) : path(file)
    {
        // Binding the file onto itself gives it a mount of its own, so the remount below can turn
        // it read-only while its folder stays writable. If the remount fails, the bind is undone
        // at once, so `mounted` being false leaves no mount behind.
        mounted = run(QStringLiteral("mount"), {QStringLiteral("--bind"), file, file});
        if (mounted && !run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), file})) {
            run(QStringLiteral("umount"), {file});
            mounted = false;
        }
    }
    ~Mount()
    {
        if (mounted)
            run(QStringLiteral("umount"), {path});
    }
};

void fillUp(const QString &folder)
{
    // Unbuffered, so that a write that finds no room fails at once in the loops below and not
    // later at a flush.
    QFile filler(QDir(folder).filePath(QStringLiteral("enchimento")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    // A last gap smaller than 1024 bytes is filled byte by byte, so that not even a tiny write
    // finds room.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1) {
    }
}

void damagePages(const QString &folder)
{
    QFile file(QDir(folder).filePath(app::SettingsStore::fileName));
    if (!file.open(QIODevice::ReadWrite))
        return;
    // Overwrites one block of 4096 bytes in the middle: a file of 20 blocks is hit at offset
    // 40960. The start of the file, with the database header, stays intact, so the damage shows
    // only when the later pages are read.
    const qint64 pages = file.size() / 4096;
    file.seek((pages / 2) * 4096);
    file.write(QByteArray(4096, '\xa5'));
}

// A store with a settings record and enough values to span many pages.
void fillStore(const QString &folder)
{
    // The store is local, so it is closed again before the caller locks, damages or remounts the
    // file. The 200 values of 300 characters make 60,000 in all, more than fourteen blocks of
    // 4096.
    app::SettingsStore store(folder);
    store.set("settings", Json{{"font", 17}});
    for (int i = 0; i < 200; ++i)
        store.set("k" + std::to_string(i), std::string(300, 'v'));
}

} // namespace

class KillDraftsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedLineComesBackAfterAKill_data()
    {
        QTest::addColumn<QString>("state");
        // It is true for the rows where the folder beside the store still takes files, and false
        // where the whole disk refuses writes.
        QTest::addColumn<bool>("mustComeBack"); // false: being told is enough
        QTest::newRow("store held by another process at start") << QStringLiteral("held") << true;
        QTest::newRow("store with damaged pages") << QStringLiteral("pages") << true;
        QTest::newRow("store that is not a database") << QStringLiteral("garbage") << true;
        QTest::newRow("store file read-only") << QStringLiteral("readonlyfile") << true;
        QTest::newRow("full disk") << QStringLiteral("full") << false;
        QTest::newRow("read-only disk") << QStringLiteral("readonlydisk") << false;
    }
    // Fills a healthy store, brings it into the row's state, lets a child process type the line,
    // kills it, then opens the same folder again and compares what comes back with what the child
    // said.
    void typedLineComesBackAfterAKill()
    {
        QFETCH(QString, state);
        QFETCH(bool, mustComeBack);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("dados"));
        QDir().mkpath(data);
        // Declared after `dir`, so the mounts are gone before the temporary folder is removed.
        // `fileMount` and the store opened at the end go before them in the same way.
        std::unique_ptr<Mount> mount, fileMount;
        if (state == QLatin1String("full") || state == QLatin1String("readonlydisk")) {
            mount = std::make_unique<Mount>(data, QStringLiteral("256k"));
            if (!mount->mounted)
                QSKIP("a small tmpfs cannot be mounted here (mount needs root)");
        }
        fillStore(data);
        sqlite3 *holder = nullptr;
        // The exclusive transaction stays open while the child starts, runs and dies. It is rolled
        // back before this process opens the store to look for the draft.
        if (state == QLatin1String("held")) {
            sqlite3_open(QFile::encodeName(QDir(data).filePath(app::SettingsStore::fileName)).constData(), &holder);
            QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (state == QLatin1String("pages")) {
            damagePages(data);
        } else if (state == QLatin1String("garbage")) {
            QFile file(QDir(data).filePath(app::SettingsStore::fileName));
            // WriteOnly empties the file first, so nothing of the database is left, not even its
            // header, unlike the row with damaged pages.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, '\x5a'));
        } else if (state == QLatin1String("readonlyfile")) {
            // The file refuses writes; the folder beside it still takes files.
            const QString file = QDir(data).filePath(app::SettingsStore::fileName);
            QFile::setPermissions(file, QFile::ReadOwner);
            if (QFileInfo(file).isWritable()) {
                // Root writes over permissions: the file alone mounted read-only refuses even root.
                fileMount = std::make_unique<Mount>(file);
                if (!fileMount->mounted)
                    QSKIP("this user writes over read-only files and cannot mount one read-only");
            }
        } else if (state == QLatin1String("full")) {
            fillUp(data);
        } else if (state == QLatin1String("readonlydisk")) {
            // Comes after fillStore, which still needed to write here.
            QVERIFY(run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), data}));
        }

        QProcess child;
        child.start(QStringLiteral(KILL_DRAFTS_CHILD), {data, typed});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Output may arrive in pieces, so it is gathered until the word is complete. The loop also
        // ends when the child exits or stays silent for 15 seconds, and the check below then shows
        // what it had said.
        while (!said.contains("ready\n") && child.waitForReadyRead(15000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("ready\n"), said.constData());
        ::kill(pid_t(child.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the child runs no destructors or last saves. Waiting for
        // its end makes sure its file locks are released; a killed process counts as finished here
        // too.
        QVERIFY(child.waitForFinished(10000));
        const bool told = said.contains(QStringLiteral("told: Não é possível guardar rascunhos").toUtf8());
        const bool kept = said.contains("kept\n");
        QVERIFY2(kept != told, said.constData()); // kept, or told it was not: never both, never neither

        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        app::SettingsStore store(data);
        files::DraftStore next(store);
        bool back = false;
        for (const files::Draft &d : next.claimLeftOver().drafts)
            back = back || d.text.contains(typed);
        // Holds in both directions: a line reported as kept must be found, and one reported as not
        // kept must not turn up.
        QCOMPARE(back, kept);
        if (mustComeBack)
            QVERIFY2(back, said.constData());
        // What a damaged store lost is said, not only written to the diagnostics.
        if (state == QLatin1String("pages") || state == QLatin1String("garbage"))
            QVERIFY2(said.contains(QStringLiteral("told: A base de dados das definições estava danificada").toUtf8()),
                     said.constData());
    }
};

QTEST_MAIN(KillDraftsTest)
#include "tst_kill_drafts.moc"
