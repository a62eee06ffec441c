/*
 * Runs SettingsStore against a real SQLite file, with a temporary folder of its own for each test.
 * Most tests fill a store, let an inner scope close it, and then read or alter the file from
 * outside with the sqlite3 API or plain file writes before opening it again. What the store makes
 * of that shows in three places: the fallback handed to get, the bool from set, and the damage
 * report.
 */
#include "services/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using ombrel::Json;
using ombrel::app::SettingsStore;

class TestSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveReopening()
    {
        QTemporaryDir dir;
        {
            // The scope ends this store before the next one opens the same folder, so the values
            // read back must come from disk.
            SettingsStore store(dir.path());
            QVERIFY(store.persistent());
            QVERIFY(store.set("settings", Json{{"font", 17}, {"theme", "dark"}}));
            QVERIFY(store.set("lastVersion", "0.11.0"));
            QVERIFY(store.set("window", nullptr));
        }
        SettingsStore store(dir.path());
        QCOMPARE(store.get("settings", nullptr).dump(), std::string(R"({"font":17,"theme":"dark"})"));
        QCOMPARE(store.get("lastVersion", nullptr).get<std::string>(), std::string("0.11.0"));
        QVERIFY(store.get("window", "fallback").is_null()); // a stored null is a value
        // A key that was never set gives the caller's fallback, unlike the stored null above.
        QVERIFY(store.get("recent", Json::array()) == Json::array());
    }

    void keysCarryThePrefix()
    {
        QTemporaryDir dir;
        {
            SettingsStore store(dir.path());
            store.set("log", Json{{"v", 1}});
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath(SettingsStore::fileName)).constData(), &db), SQLITE_OK);
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &q, nullptr);
        // The query has no WHERE or ORDER BY and only the first row is looked at, so the test
        // depends on "log" being the one key written.
        QCOMPARE(sqlite3_step(q), SQLITE_ROW);
        // Callers say "log", the table holds "legendas.log". QByteArray copies the text, which
        // SQLite keeps only until the statement is stepped again or finalized.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(q, 0))), QByteArray("legendas.log"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(q, 1))), QByteArray(R"({"v":1})"));
        // Finalized first because sqlite3_close refuses to close a connection that still has a
        // live statement.
        sqlite3_finalize(q);
        sqlite3_close(db);
    }

    // The first text is broken JSON. The second is balanced and well formed, about 800,000 bytes
    // long, and is refused for its depth alone.
    void valueThatIsNotJsonGivesTheFallback_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("cut short") << QByteArray(R"({"font": 1)");
        // Copying the value would run the stack out.
        QTest::newRow("nested 400 000 levels deep")
            << R"({"font": )" + QByteArray(400000, '[') + QByteArray(400000, ']') + "}";
    }
    void valueThatIsNotJsonGivesTheFallback()
    {
        QFETCH(QByteArray, stored);
        QTemporaryDir dir;
        { SettingsStore store(dir.path()); store.set("x", 1); }
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(SettingsStore::fileName)).constData(), &db);
        sqlite3_stmt *q = nullptr;
        // The row must already exist, which is why the store wrote "x" first: an UPDATE that
        // matches nothing also ends in SQLITE_DONE and would go unnoticed.
        sqlite3_prepare_v2(db, "UPDATE kv SET value = ?1 WHERE key = 'legendas.x'", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(q), SQLITE_DONE);
        sqlite3_finalize(q);
        sqlite3_close(db);
        SettingsStore store(dir.path());
        const Json got = store.get("x", "fallback");
        QCOMPARE(got.get<std::string>(), std::string("fallback"));
    }

    void corruptedFileIsSetAsideAndAFreshStoreWorks()
    {
        QTemporaryDir dir;
        QFile garbage(dir.filePath(SettingsStore::fileName));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // These bytes lack the header that starts every SQLite database, so the file cannot be
        // opened as one.
        garbage.write(QByteArray(8192, '\x5a'));
        garbage.close();

        SettingsStore store(dir.path());
        // The fallback shows that nothing was recovered; the write and read after it show that the
        // replacement works without reopening.
        QCOMPARE(store.get("settings", 42).get<int>(), 42);
        QVERIFY(store.set("settings", 7));
        QCOMPARE(store.get("settings", 42).get<int>(), 7);
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")});
        QCOMPARE(aside.size(), 1); // the damaged bytes are kept for inspection
    }

    void lockedStoreGivesFallbacksAndRefusesWrites()
    {
        QTemporaryDir dir;
        { SettingsStore store(dir.path()); store.set("settings", 1); }
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(SettingsStore::fileName)).constData(), &other);
        // The lock is taken before the store below exists, so its opening meets the busy file as
        // well as its reads and writes.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

        SettingsStore store(dir.path());
        QCOMPARE(store.get("settings", 99).get<int>(), 99);
        QVERIFY(!store.set("settings", 2));

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The same store object recovers once the lock is gone. It reads 1, the value from before
        // the refused write of 2, and this good read comes before the next write.
        QCOMPARE(store.get("settings", 99).get<int>(), 1); // nothing half-written
        QVERIFY(store.set("settings", 3));
    }

    // The app writes whole records (settings, drafts, recent files) built on
    // what it read: a value it could not read must not be replaced by one
    // built on the fallback.
    void writeAfterAFailedRead_data()
    {
        QTest::addColumn<QByteArray>("stored"); // raw text in the database; empty: no row
        QTest::addColumn<bool>("lockedWhileReading");
        QTest::addColumn<bool>("readAgainAfterRelease");
        QTest::addColumn<bool>("written");
        QTest::newRow("busy read keeps the stored value") << QByteArray(R"({"font":17})") << true << false << false;
        QTest::newRow("a later good read allows the write") << QByteArray(R"({"font":17})") << true << true << true;
        QTest::newRow("missing key may be written") << QByteArray() << false << false << true;
        QTest::newRow("value that is not JSON may be written") << QByteArray(R"({"font":)") << false << false << true;
    }
    // Each row reads once, perhaps under a lock, and then tries to write. Only a value that was
    // there but could not be fetched blocks the write; a missing or malformed one has nothing
    // worth keeping.
    void writeAfterAFailedRead()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, lockedWhileReading);
        QFETCH(bool, readAgainAfterRelease);
        QFETCH(bool, written);
        QTemporaryDir dir;
        { SettingsStore store(dir.path()); }
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(SettingsStore::fileName)).constData(), &other);
        if (!stored.isEmpty()) {
            sqlite3_stmt *q = nullptr;
            // Inserted past the store, with the prefix written out, so that text which is not JSON
            // can be put in too.
            sqlite3_prepare_v2(other, "INSERT INTO kv (key, value) VALUES ('legendas.settings', ?1)", -1, &q, nullptr);
            sqlite3_bind_text(q, 1, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(q), SQLITE_DONE);
            sqlite3_finalize(q);
        }

        SettingsStore store(dir.path());
        if (lockedWhileReading)
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // All four rows get the fallback here, for different reasons: busy, busy, no row,
        // malformed text.
        QCOMPARE(store.get("settings", Json::object()).dump(), std::string("{}"));
        if (lockedWhileReading)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        // The other connection is gone before the write, so a refusal below comes from the
        // remembered failed read and not from a lock.
        sqlite3_close(other);
        if (readAgainAfterRelease)
            QCOMPARE(store.get("settings", nullptr).dump(), std::string(stored.constData()));

        QCOMPARE(store.set("settings", Json{{"font", 12}}), written);
        // This fallback matches neither expected text, so a read that fails here cannot pass for a
        // kept value.
        const Json after = store.get("settings", "unreadable");
        if (written)
            QCOMPARE(after.dump(), std::string(R"({"font":12})"));
        else
            QCOMPARE(after.dump(), std::string(stored.constData()));
    }

    void damagedPagesAreSetAsideKeepingWhatCanBeRead()
    {
        QTemporaryDir dir;
        const int rows = 300;
        // Every value is distinct: i = 27 gives 300 times "b" followed by "27". A value returned
        // under the wrong key would therefore be caught.
        auto valueOf = [](int i) { return std::string(300, char('a' + i % 26)) + std::to_string(i); };
        {
            SettingsStore store(dir.path());
            for (int i = 0; i < rows; ++i)
                QVERIFY(store.set("k" + std::to_string(i), valueOf(i)));
        }
        // Garbage over one page in the middle, as a bad sector or a torn copy leaves it.
        QFile file(dir.filePath(SettingsStore::fileName));
        // ReadWrite leaves the contents in place, where WriteOnly alone would empty the file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / 4096;
        // With more than 10 pages the one overwritten is at index 5 or later, well away from the
        // first page, which holds the header and schema.
        QVERIFY(pages > 10);
        file.seek((pages / 2) * 4096);
        file.write(QByteArray(4096, '\xa5'));
        file.close();

        {
            SettingsStore store(dir.path());
            QVERIFY(store.persistent());
            QVERIFY(store.damage().has_value());
            QVERIFY(QFile::exists(store.damage()->aside));
            int readable = 0;
            for (int i = 0; i < rows; ++i) {
                const Json value = store.get("k" + std::to_string(i), nullptr);
                // No stored value is null, so null marks a row lost with the page.
                if (value.is_null())
                    continue;
                QCOMPARE(value.get<std::string>(), valueOf(i)); // never a damaged value
                ++readable;
            }
            // The reported count must match what can really be read, and more than 150 of the 300
            // rows must survive.
            QCOMPARE(readable, store.damage()->kept);
            QVERIFY2(readable > rows / 2, qPrintable(QString::number(readable)));
            QVERIFY(store.set("drafts.run1", Json::array({1})));
        }
        SettingsStore again(dir.path());
        QVERIFY(!again.damage()); // the fresh store is sound
        QCOMPARE(again.get("drafts.run1", nullptr).dump(), std::string("[1]"));
    }

    void namesAreMatchedAsTextNotAsPatterns()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path());
        for (const char *name : {"drafts", "drafts.a1", "drafts.b2", "drafts_x", "draftsZ", "drafts%", "recent"})
            store.set(name, 1);
        // Names come back without the stored prefix. If the dot stood for any character, drafts_x,
        // draftsZ and drafts% would be listed too.
        QCOMPARE(store.names("drafts.").value(), (std::vector<std::string>{"drafts.a1", "drafts.b2"}));
        // Everything but "recent" starts with these letters.
        QCOMPARE(store.names("drafts").value().size(), size_t(6));
    }

    void unwritableFolderFallsBackToMemory()
    {
        QTemporaryDir dir;
        // A file where the folder should be: nothing can be created there.
        QFile blocker(dir.filePath(QStringLiteral("dados")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore store(dir.filePath(QStringLiteral("dados")));
        QVERIFY(!store.persistent());
        // Writes still succeed, but the value lives only as long as this store object.
        QVERIFY(store.set("settings", 5));
        QCOMPARE(store.get("settings", 0).get<int>(), 5);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
