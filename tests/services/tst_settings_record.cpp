/*
 * Follows the settings from what is stored to the record the program works with.
 * buildSettingsRecord() combines the stored values with the defaults, calls the profile steps,
 * drops what older versions left behind, bounds the font size and marks the record as version 6.
 * Settings keeps that record in memory and offers the whole of it to the store at each change.
 * Values that are not even valid JSON are written straight into the SQLite file, since the store's
 * own set() takes only a Json.
 */
#include "services/SettingsStore.h"
#include "services/ValueStore.h"
#include "services/settings/Settings.h"
#include "services/settings/SettingsRecord.h"

#include "JsonCompare.h"
#include "MemoryStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace ombrel;
using namespace ombrel::app;

// Lets QVariant carry a Json, which the data columns and QFETCH need. The macro has to stand
// outside any namespace and before the first use, hence the full name.
Q_DECLARE_METATYPE(ombrel::Json)

class SettingsRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultsOverlayAndFollow()
    {
        // The stored font and logW win over the defaults, and view, theme and split are filled in
        // from them. follow is the exception: it comes out true even though false was stored.
        // accent has no default, so it stays absent.
        const Json r = buildSettingsRecord(Json{{"font", 18}, {"follow", false}, {"logW", 400}, {"sv", 6}}, {});
        JSON_COMPARE(r["font"], Json(18));
        JSON_COMPARE(r["follow"], Json(true));
        JSON_COMPARE(r["logW"], Json(400));
        JSON_COMPARE(r["view"], Json("final"));
        JSON_COMPARE(r["theme"], Json("auto"));
        JSON_COMPARE(r["split"], Json(52));
        QVERIFY(!r.contains("accent"));
    }

    void migration_data()
    {
        // The stored sv decides which leftovers go. numMode is removed from version 0 but no
        // longer from 3, presNum from 3 but no longer from 5, and the line limits from everything
        // before 6. A record without sv counts as version 0.
        QTest::addColumn<Json>("stored");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("version 0 with maxLines and numMode")
            << Json{{"maxLines", 2}, {"numMode", "seq"}, {"font", 16}} << QStringList{"maxLines", "numMode"}
            << QStringList{"font"};
        QTest::newRow("version 3 keeps nothing older than 4")
            << Json{{"sv", 3}, {"numMode", "x"}, {"pptxFoconNotes", true}, {"presNum", 1}, {"maxChars", 40}}
            << QStringList{"pptxFoconNotes", "presNum", "maxChars"} << QStringList{"numMode"};
        QTest::newRow("version 5 only loses the line limits")
            << Json{{"sv", 5}, {"presNum", 1}, {"maxChars", 40}, {"maxLines", 2}}
            << QStringList{"maxChars", "maxLines"} << QStringList{"presNum"};
        // 1e300 fits no integer type, so it must count as newer than every step instead of being
        // converted. Nothing is removed, yet the record still comes out marked as version 6.
        QTest::newRow("a version too large for a number is from the future")
            << Json{{"sv", 1e300}, {"maxLines", 2}, {"numMode", "x"}} << QStringList{}
            << QStringList{"maxLines", "numMode"};
        QTest::newRow("version 6 untouched") << Json{{"sv", 6}, {"maxLines", 2}} << QStringList{}
                                             << QStringList{"maxLines"};
    }
    void migration()
    {
        QFETCH(Json, stored);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        const Json r = buildSettingsRecord(stored, {});
        JSON_COMPARE(r["sv"], Json(6));
        for (const QString &k : gone)
            QVERIFY2(!r.contains(k.toStdString()), qPrintable(k));
        for (const QString &k : kept)
            QVERIFY2(r.contains(k.toStdString()), qPrintable(k));
    }

    void profileStepsRunFirstWithTheStoredVersion()
    {
        Json seen;
        // The callback has to see the version as stored, here 1, so that it can tell how old the
        // profiles are. It receives the record itself, and what it writes there stays in the
        // result.
        const Json r = buildSettingsRecord(Json{{"sv", 1}, {"projArea", {{"t", 50}}}}, [&seen](Json &record) {
            seen = record.value("sv", Json(0));
            record["profiles"] = Json::object();
        });
        JSON_COMPARE(seen, Json(1));
        JSON_COMPARE(r["profiles"], Json::object());
        JSON_COMPARE(r["sv"], Json(6));
    }

    void fontSize_data()
    {
        // A null font means the key is left out altogether. Zero, negative numbers and text count
        // as no size and give 15, while a positive size is rounded and held between 10 and 28:
        // 16.6 gives 17, 4 gives 10 and 500 gives 28.
        QTest::addColumn<Json>("font");
        QTest::addColumn<int>("size");
        QTest::newRow("zero gives 15") << Json(0) << 15;
        QTest::newRow("absent gives 15") << Json() << 15;
        QTest::newRow("text gives 15") << Json("grande") << 15;
        QTest::newRow("negative gives 15") << Json(-3) << 15;
        QTest::newRow("stored size") << Json(22) << 22;
        QTest::newRow("too large: the largest") << Json(500) << 28;
        QTest::newRow("too small: the smallest") << Json(4) << 10;
        QTest::newRow("largest kept") << Json(28) << 28;
        QTest::newRow("fraction rounded") << Json(16.6) << 17;
        // Has to be bounded before it becomes an int, which could not hold it.
        QTest::newRow("huge number") << Json(1e300) << 28;
    }
    void fontSize()
    {
        QFETCH(Json, font);
        QFETCH(int, size);
        Json r = Json::object();
        if (!font.is_null())
            r["font"] = font;
        // Asked of the raw record first, so the bounds hold even for one that has not been through
        // buildSettingsRecord().
        QCOMPARE(editorFontSize(r), size);
        // The record as loaded holds the bounded size too (the dialog shows it).
        JSON_COMPARE(buildSettingsRecord(r, {})["font"], Json(size));
    }

    void accent_data()
    {
        // Only a known name is kept; an unknown one, a number or no value at all falls back to
        // "ombrel".
        QTest::addColumn<Json>("stored");
        QTest::addColumn<QString>("accent");
        QTest::newRow("ombrel") << Json("ombrel") << "ombrel";
        QTest::newRow("unknown xyz") << Json("xyz") << "ombrel";
        QTest::newRow("none") << Json() << "ombrel";
        QTest::newRow("not text") << Json(3) << "ombrel";
        QTest::newRow("carmen") << Json("carmen") << "carmen";
    }
    void accent()
    {
        QFETCH(Json, stored);
        QFETCH(QString, accent);
        Json r = Json::object();
        if (!stored.is_null())
            r["accent"] = stored;
        QCOMPARE(recordAccent(buildSettingsRecord(r, {})), accent);
    }

    void wrongShapesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("not JSON") << QByteArray("{\"font\": 1");
        QTest::newRow("a list") << QByteArray("[1, 2]");
        QTest::newRow("a text") << QByteArray("\"dark\"");
    }
    void wrongShapesGiveDefaults()
    {
        QFETCH(QByteArray, raw);
        QTemporaryDir dir;
        {
            // Creates the row that the UPDATE below replaces; the scope then closes the store
            // before the file is opened a second time.
            SettingsStore store(dir.path());
            store.set("settings", Json::object());
        }
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(SettingsStore::fileName)).constData(), &db);
        sqlite3_stmt *st = nullptr;
        // In the table the store's "settings" is called 'legendas.settings'. An UPDATE without a
        // matching row would succeed and leave the good value in place.
        sqlite3_prepare_v2(db, "UPDATE kv SET value = ?1 WHERE key = 'legendas.settings'", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, raw.constData(), int(raw.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);

        SettingsStore store(dir.path());
        SettingsStoreValues values(store);
        Settings settings(values, {});
        Json expected = settingsDefaults();
        // A value that cannot be used counts as no settings at all: the result is the defaults,
        // marked with the current version.
        expected["sv"] = 6;
        JSON_COMPARE(settings.record(), expected);
    }

    void everyChangeWritesTheWholeRecord()
    {
        MemoryStore store;
        store.values["settings"] = Json{{"font", 18}, {"sv", 6}, {"presMode", "ppt"}};
        Settings settings(store, {});
        QCOMPARE(store.writes, 0); // migrated in memory; written at the next change
        settings.set("theme", "dark");
        QCOMPARE(store.writes, 1);
        JSON_COMPARE(store.values["settings"]["font"], Json(18));
        JSON_COMPARE(store.values["settings"]["presMode"], Json("ppt"));
        JSON_COMPARE(store.values["settings"]["theme"], Json("dark"));
        // Setting null removes the key instead of storing a null under it.
        settings.set("presMode", nullptr);
        QVERIFY(!store.values["settings"].contains("presMode"));
    }

    void refusingStoreKeepsTheRecordInMemory()
    {
        MemoryStore store;
        store.refuseAll = true;
        Settings settings(store, {});
        int saved = 0;
        // saved is emitted even though the store refused the write, so it tells that the record
        // changed, not that it reached the disk.
        connect(&settings, &Settings::saved, this, [&saved] { ++saved; });
        settings.set("font", 20);
        QCOMPARE(settings.editorFontSize(), 20);
        QCOMPARE(saved, 1);
        QCOMPARE(store.writes, 0);
    }
};

QTEST_GUILESS_MAIN(SettingsRecordTest)
#include "tst_settings_record.moc"
