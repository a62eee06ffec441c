// Drafts of several runs on one data folder, and where they go when the
// settings store refuses them.
#include "app/files/DraftStore.h"
#include "services/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace ombrel;
using namespace ombrel::files;

namespace {

// The id also gives the name: "a1" becomes "a1.ombrel". The CRLF line ending travels inside the
// draft.
Draft draft(const QString &id, const QString &text)
{
    return Draft{id, id + QStringLiteral(".ombrel"), false, text, QStringLiteral("\r\n"), false, 0};
}

// Compares drafts by text alone and in list order, so a check with several drafts would also pin
// their order.
QStringList texts(const QList<Draft> &drafts)
{
    QStringList out;
    for (const Draft &d : drafts)
        out << d.text;
    return out;
}

// Another process holding the store, as a second program or a backup tool would.
class StoreHolder {
public:
    // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
    // statement. `held` tells whether that worked; it stays true after release().
    explicit StoreHolder(const QString &folder)
    {
        sqlite3_open(QFile::encodeName(QDir(folder).filePath(app::SettingsStore::fileName)).constData(), &m_db);
        held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreHolder() { release(); }
    // Can run twice, once from a test and once from the destructor: the null handle makes the
    // second call do nothing.
    void release()
    {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
        }
        m_db = nullptr;
    }
    bool held = false;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

class TestDraftStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoEditorsKeepTheirOwnDraftsAndALaterStartOffersBoth()
    {
        QTemporaryDir dir;
        // Each editor gets its own SettingsStore on the one folder, so the two share only what is
        // on disk, as two processes would.
        app::SettingsStore storeA(dir.path()), storeB(dir.path());
        auto a = std::make_unique<DraftStore>(storeA);
        auto b = std::make_unique<DraftStore>(storeB);
        QCOMPARE(a->write({draft(QStringLiteral("a1"), QStringLiteral("de A"))}, 100), DraftStore::Kept::Store);
        QCOMPARE(b->write({draft(QStringLiteral("b1"), QStringLiteral("de B"))}, 200), DraftStore::Kept::Store);
        QCOMPARE(texts(a->own()), QStringList{QStringLiteral("de A")});
        QCOMPARE(texts(b->own()), QStringList{QStringLiteral("de B")});

        {
            // Both still running: a third editor offers neither.
            app::SettingsStore storeC(dir.path());
            DraftStore c(storeC);
            QVERIFY(c.claimLeftOver().drafts.isEmpty());
        }

        // Destroying the DraftStore ends the run, while storeA stays open until the test returns.
        // What ends a claim on the drafts is therefore the DraftStore and not its store.
        a.reset(); // quits with unsaved work
        app::SettingsStore storeC(dir.path());
        DraftStore c(storeC);
        QCOMPARE(texts(c.claimLeftOver().drafts), QStringList{QStringLiteral("de A")});
        b.reset();
        // Newest run first; A's are claimed already and not offered twice.
        QCOMPARE(texts(c.claimLeftOver().drafts), QStringList{QStringLiteral("de B")});

        app::SettingsStore storeD(dir.path());
        DraftStore d(storeD);
        QVERIFY(d.claimLeftOver().drafts.isEmpty()); // C holds them while it offers them

        // Drops what both claims returned, A's and B's. If only the latest claim were dropped, A's
        // list would still be named in the store.
        c.dropClaimed();
        QVERIFY(storeC.names("drafts")->empty());
    }

    void draftsOfAnEditorThatDiedAreOffered()
    {
        QTemporaryDir dir;
        {
            app::SettingsStore store(dir.path());
            // A run whose process is gone leaves its lock file behind.
            store.set("drafts.deadrun1", Json::array({Json{{"id", "x"}, {"name", "X.ombrel"}, {"text", "perdido?"},
                                                          {"t", 5}}}));
            QFile lock(dir.filePath(QStringLiteral("ombrel-drafts-deadrun1.lock")));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            // QLockFile reads process id, program name and host name, one to a line. The host has
            // to be this machine, because only then can it look for the process and find the lock
            // stale.
            lock.write("999999999\nombrel-vadoduzi\n" + QSysInfo::machineHostName().toUtf8() + "\n");
            lock.close();
            // One that crashed with nothing to keep.
            QVERIFY(QFile::copy(lock.fileName(), dir.filePath(QStringLiteral("ombrel-drafts-deadrun2.lock"))));
        }
        app::SettingsStore store(dir.path());
        DraftStore next(store);
        QCOMPARE(texts(next.claimLeftOver().drafts), QStringList{QStringLiteral("perdido?")});
        // The claim clears away the lock of a dead run even when that run has no list in the
        // store.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ombrel-drafts-deadrun2.lock"))));
    }

    void listWrittenBeforeRunsHadNamesIsOfferedOnce()
    {
        QTemporaryDir dir;
        app::SettingsStore store(dir.path());
        // This key is plain "drafts", with no run name after a dot as in "drafts.deadrun1".
        store.set("drafts", Json::array({Json{{"id", "v"}, {"name", "Velho.ombrel"}, {"text", "antigo"}, {"t", 1}}}));
        DraftStore drafts(store);
        QCOMPARE(texts(drafts.claimLeftOver().drafts), QStringList{QStringLiteral("antigo")});
        drafts.dropClaimed();
        // The default passed to get() is null, so a null answer means the key itself is gone and
        // not just its entries.
        QVERIFY(store.get("drafts", nullptr).is_null());
    }

    void storeHeldByAnotherProcessSendsDraftsToAFileUntilItIsFree()
    {
        QTemporaryDir dir;
        { app::SettingsStore(dir.path()).set("settings", 1); }
        // The temporary above has created the store file and closed it again, so the lock is taken
        // on a file that exists and that nobody else has open.
        StoreHolder other(dir.path());
        QVERIFY(other.held);
        app::SettingsStore store(dir.path());
        auto drafts = std::make_unique<DraftStore>(store);
        // Taken while the run is alive, because the path is still needed after `drafts` has been
        // reset.
        const QString file = drafts->fallbackPath(drafts->run());

        QCOMPARE(drafts->write({draft(QStringLiteral("t"), QStringLiteral("um"))}, 10), DraftStore::Kept::File);
        QVERIFY(QFile::exists(file));
        // own() has to find the draft in the file too, not just in the store.
        QCOMPARE(texts(drafts->own()), QStringList{QStringLiteral("um")});

        other.release();
        QCOMPARE(drafts->write({draft(QStringLiteral("t"), QStringLiteral("dois"))}, 20), DraftStore::Kept::Store);
        QVERIFY(!QFile::exists(file)); // no stale copy left to come back
        QCOMPARE(texts(drafts->own()), QStringList{QStringLiteral("dois")});

        // Killed while the store was held: the file is what the next start reads.
        QCOMPARE(drafts->write({}, 30), DraftStore::Kept::Store);
        StoreHolder again(dir.path());
        QCOMPARE(drafts->write({draft(QStringLiteral("t"), QStringLiteral("três"))}, 40), DraftStore::Kept::File);
        const QString run = drafts->run();
        drafts.reset();
        // Freed before `later` opens, so the next start can read the store and still has to pick
        // up the file.
        again.release();
        app::SettingsStore later(dir.path());
        DraftStore next(later);
        QCOMPARE(texts(next.claimLeftOver().drafts), QStringList{QStringLiteral("três")});
        next.dropClaimed();
        QVERIFY(!QFile::exists(file));
    }

    void storeHeldAtStartIsReportedAsNotReadYet()
    {
        QTemporaryDir dir;
        {
            app::SettingsStore store(dir.path());
            store.set("drafts.oldrun", Json::array({Json{{"id", "o"}, {"name", "O.ombrel"}, {"text", "guardado"},
                                                        {"t", 3}}}));
        }
        StoreHolder other(dir.path());
        app::SettingsStore store(dir.path());
        DraftStore drafts(store);
        const DraftStore::LeftOver first = drafts.claimLeftOver();
        // An empty list alone would look like "no drafts". storeRead false tells the caller that
        // the answer is not known yet and that it should claim again later.
        QVERIFY(!first.storeRead);
        QVERIFY(first.drafts.isEmpty());
        other.release();
        // The same DraftStore is asked again: a claim that could not read the store must not count
        // as done.
        const DraftStore::LeftOver second = drafts.claimLeftOver();
        QVERIFY(second.storeRead);
        QCOMPARE(texts(second.drafts), QStringList{QStringLiteral("guardado")});
    }

    void emptyListLeavesNothingBehind()
    {
        QTemporaryDir dir;
        app::SettingsStore store(dir.path());
        DraftStore drafts(store);
        drafts.write({draft(QStringLiteral("t"), QStringLiteral("x"))}, 1);
        drafts.write({}, 2);
        QVERIFY(store.names("drafts")->empty());
        // The pattern matches draft files only; the lock file of the running DraftStore ends in
        // .lock and may stay.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("ombrel-drafts-*.json")}).size(), 0);
    }

    void nowhereToKeepThemIsSaidWithTheReason()
    {
        QTemporaryDir dir;
        // A store that only lives in memory (its folder cannot be made), and
        // no file can be written there either.
        QFile blocker(dir.filePath(QStringLiteral("dados")));
        // Opening for writing creates an empty plain file under the name the data folder would
        // need.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app::SettingsStore store(dir.filePath(QStringLiteral("dados")));
        QVERIFY(!store.persistent());
        DraftStore drafts(store);
        // probe() gives its answer before any draft is written, and the write after it must agree.
        QCOMPARE(drafts.probe(), DraftStore::Kept::Nowhere);
        QCOMPARE(drafts.write({draft(QStringLiteral("t"), QStringLiteral("x"))}, 1), DraftStore::Kept::Nowhere);
        QVERIFY(!drafts.lastReason().isEmpty());
    }
};

// No widgets are involved, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestDraftStore)
#include "tst_draft_store.moc"
