/*
 * Drives the event log against an in-memory store and, for damaged data, against a real SQLite
 * settings file. Entries are recorded, relayed or loaded from the "log" value, an object with a
 * version and an items list, and are then checked through entries() or in the store itself.
 * MemoryStore counts writes and can refuse them, so the tests see when the log saves as well as
 * what. Tests that depend on age or session pass in a clock they move by hand, and stored times
 * are built from that same "now".
 */
#include "services/SettingsStore.h"
#include "services/ValueStore.h"
#include "services/log/DiagnosticCapture.h"
#include "services/log/EventLog.h"

#include "JsonCompare.h"
#include "MemoryStore.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// In milliseconds, the unit the log counts in: 24 * 3600 * 1000 = 86 400 000.
constexpr qint64 day = 24LL * 3600 * 1000;
constexpr qint64 now0 = 1'780'000'000'000; // a fixed "now"

struct Clock {
    qint64 now = now0;
    // The function captures this, so the Clock has to outlive the log that uses it. A later change
    // to now is seen at the log's next reading, without any real waiting.
    EventLog::Clock fn() { return [this] { return now; }; }
};

Json storedLog(const std::vector<Json> &items)
{
    // Made an array explicitly: a default Json is null, and with no items it would be stored as
    // null instead of an empty list.
    Json list = Json::array();
    for (const Json &i : items)
        list.push_back(i);
    return Json{{"v", 1}, {"items", list}};
}

Json entry(qint64 t, const char *m, const char *k = "info")
{
    // The same number fills both t and s, so a test states one time per entry and varies only the
    // message or the level.
    return Json{{"t", t}, {"s", t}, {"k", k}, {"c", "app"}, {"m", m}};
}

QStringList messages(const EventLog &log)
{
    // Keeps the log's own order, so comparing with a list checks the order of the entries as well
    // as their texts.
    QStringList out;
    for (const auto &e : log.entries())
        out << e.m;
    return out;
}

} // namespace

class EventLogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void detailIsCutAt4000()
    {
        MemoryStore store;
        EventLog log(store);
        // 5000 characters go in and 4000 come out. The logger fixes the channel, so warn() needs
        // only the message and the detail.
        log.logger(LogChannel::File).warn("Aviso", QString(5000, QLatin1Char('d')));
        QCOMPARE(log.entries().back().d, QString(4000, QLatin1Char('d')));
    }

    void entry2001DropsTheFirst()
    {
        MemoryStore store;
        EventLog log(store);
        // Counts from 1 so that each message equals its position. After 2001 records the limit of
        // 2000 has pushed out "1", which leaves "2" in front and "2001" at the back.
        for (int i = 1; i <= 2001; ++i)
            log.record(LogLevel::Info, LogChannel::App, QString::number(i));
        QCOMPARE(log.entries().size(), std::size_t(2000));
        QCOMPARE(log.entries().front().m, QStringLiteral("2"));
        QCOMPARE(log.entries().back().m, QStringLiteral("2001"));
    }

    void loadingDropsOldAndIgnoredEntries()
    {
        MemoryStore store;
        // The age limit lies between the first two entries: 15 days is dropped, 13 days is kept.
        // The third is only a day old and goes because of its message, which the log ignores.
        store.values["log"] = storedLog({entry(now0 - 15 * day, "quinze dias"), entry(now0 - 13 * day, "treze dias"),
                                         entry(now0 - day, "ResizeObserver loop completed"),
                                         entry(now0 - day, "ontem")});
        Clock clock;
        EventLog log(store, clock.fn());
        log.load();
        QCOMPARE(messages(log), (QStringList{"treze dias", "ontem"}));
    }

    void loadingKeepsTheNewest2000()
    {
        MemoryStore store;
        Json items = Json::array();
        // Times rise by one millisecond per item, so all are fresh and age plays no part. Of the
        // 2100 items the 100 oldest go, "0" to "99", and "100" becomes the first.
        for (int i = 0; i < 2100; ++i)
            items.push_back(entry(now0 - 1000 + i, std::to_string(i).c_str()));
        store.values["log"] = Json{{"v", 1}, {"items", items}};
        Clock clock;
        EventLog log(store, clock.fn());
        log.load();
        QCOMPARE(log.entries().size(), std::size_t(2000));
        QCOMPARE(log.entries().front().m, QStringLiteral("100"));
    }

    void wrongShapesStartEmpty_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"v\":1,\"items\":[");
        QTest::newRow("a number") << QByteArray("42");
        QTest::newRow("a list") << QByteArray("[1,2]");
        QTest::newRow("items not a list") << QByteArray(R"({"v":1,"items":"x"})");
        QTest::newRow("no items") << QByteArray(R"({"v":1})");
    }
    void wrongShapesStartEmpty()
    {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        {
            // The row has to exist before the UPDATE below can damage it, and the scope closes
            // this store before a second connection opens the same file.
            SettingsStore store(dir.path());
            QVERIFY(store.set("log", Json::object()));
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath(SettingsStore::fileName)).constData(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        // The store's "log" is kept under the key 'legendas.log'. An UPDATE that matches no row
        // also ends in SQLITE_DONE, so this name has to follow the store's prefix.
        sqlite3_prepare_v2(db, "UPDATE kv SET value = ?1 WHERE key = 'legendas.log'", -1, &st, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the binding does not depend on
        // how long the buffer lives.
        sqlite3_bind_text(st, 1, json.constData(), int(json.size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);

        SettingsStore store(dir.path());
        SettingsStoreValues values(store);
        // From here on any Qt warning fails the row: a value of the wrong shape must be passed
        // over quietly, not merely survived.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        EventLog log(values);
        log.start("Ombrel Vadoduzi", "0.11.0", "Linux");
        QCOMPARE(log.entries().size(), std::size_t(1)); // only this run's opening entry
        QCOMPARE(log.errorCount(), 0);
    }

    void badItemsAreSkipped()
    {
        // Only "bom" may survive. The others are a number, an object without a message, an empty
        // list, and two entries that have a message but a time outside the 64-bit signed range,
        // such as 18446744073709551615, which is 2^64 - 1.
        MemoryStore store;
        // Times no integer holds: converting them was undefined behaviour.
        store.values["log"] = storedLog({Json(3), Json{{"t", now0}}, entry(now0, "bom"), Json::array(),
                                         Json{{"t", 1e300}, {"s", -1e300}, {"m", "longe"}},
                                         Json{{"t", 18446744073709551615u}, {"m", "longe"}}});
        Clock clock;
        EventLog log(store, clock.fn());
        log.load();
        QCOMPARE(messages(log), QStringList{"bom"});
    }

    void errorsAreSavedAtOnceOthersBatched()
    {
        MemoryStore store;
        EventLog log(store);
        log.record(LogLevel::Info, LogChannel::App, "um");
        log.record(LogLevel::Warn, LogChannel::App, "dois");
        QCOMPARE(store.writes, 0);
        QVERIFY(log.savePending());
        // An error does not wait for the batch. Its one write carries the whole log, so the two
        // waiting entries go with it and the store holds three items.
        log.record(LogLevel::Error, LogChannel::File, "três");
        QCOMPARE(store.writes, 1);
        QCOMPARE(store.values["log"]["items"].size(), std::size_t(3));
        QCOMPARE(log.errorCount(), 1);

        log.record(LogLevel::Info, LogChannel::App, "quatro");
        // The batched save needs the event loop, which this macro keeps running while it polls.
        // The save has to come within 3000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(store.writes, 2, 3000);
        QCOMPARE(store.values["log"]["items"].size(), std::size_t(4));
        JSON_COMPARE(store.values["log"]["v"], Json(1));
    }

    void fullStoreKeepsTheNewest1000()
    {
        MemoryStore store;
        EventLog log(store);
        // The loop never returns to the event loop, so no batched save comes between, and both
        // attempts counted below belong to the error.
        for (int i = 0; i < 1500; ++i)
            log.record(LogLevel::Info, LogChannel::App, QString::number(i));
        // The first write, with 1501 entries, is refused, and the log tries again with the newest
        // 1000: "501" to "1499" are 999 entries, and "cheio" is the last. The list in memory is
        // cut to the same 1000.
        store.refuseNext = 1;
        log.record(LogLevel::Error, LogChannel::App, "cheio");
        QCOMPARE(store.attempts, 2);
        QCOMPARE(store.values["log"]["items"].size(), std::size_t(1000));
        QCOMPARE(log.entries().back().m, QStringLiteral("cheio"));
        QCOMPARE(log.entries().front().m, QStringLiteral("501"));
    }

    void refusingStoreNeverStopsTheLog()
    {
        MemoryStore store;
        store.refuseAll = true;
        EventLog log(store);
        log.start("Ombrel Vadoduzi", "0.11.0", "Linux");
        log.record(LogLevel::Error, LogChannel::App, "um");
        log.record(LogLevel::Error, LogChannel::App, "dois");
        log.finish();
        QCOMPARE(store.writes, 0);
        // The opening entry, two errors and the closing entry: every write was refused, yet
        // nothing recorded is lost from memory.
        QCOMPARE(messages(log).size(), 4);
        QCOMPARE(log.errorCount(), 2);
    }

    void openingAndClosingEntries()
    {
        MemoryStore store;
        Clock clock;
        EventLog log(store, clock.fn());
        log.start("Ombrel Vadoduzi", "0.11.0", "Linux");
        // Read only before finish() adds another entry; the checks after that ask entries() again.
        const LogEntry &open = log.entries().back();
        QCOMPARE(open.m, QStringLiteral("Ombrel Vadoduzi 0.11.0 aberto (Linux)"));
        QCOMPARE(open.x, QStringLiteral("start"));
        QCOMPARE(open.ver, QStringLiteral("0.11.0 · Linux"));
        QCOMPARE(open.s, now0);
        // Moves only the test clock, by five seconds.
        clock.now += 5000;
        log.finish();
        QCOMPARE(log.entries().back().m, QStringLiteral("Ombrel Vadoduzi fechado"));
        QCOMPARE(log.entries().back().x, QStringLiteral("end"));
        // The opening entry was still waiting for its batch, so the single write made by finish()
        // covers both entries and leaves nothing pending.
        QCOMPARE(store.writes, 1); // written at once, not batched
        QVERIFY(!log.savePending());
    }

    void relay_data()
    {
        // Only "warn" and "info" keep their level. An unknown or absent level counts as an error,
        // so a badly labelled report is not played down, while a payload without a message leaves
        // no entry.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("level"); // empty: dropped
        QTest::newRow("warn kept") << QByteArray(R"({"k":"warn","m":"Ecrã perdido"})") << "warn";
        QTest::newRow("info kept") << QByteArray(R"({"k":"info","m":"Pronta"})") << "info";
        QTest::newRow("anything else is an error") << QByteArray(R"({"k":"fatal","m":"x","d":"pilha"})") << "error";
        QTest::newRow("no level is an error") << QByteArray(R"({"m":"x"})") << "error";
        QTest::newRow("no message dropped") << QByteArray(R"({"k":"warn","d":"só detalhe"})") << "";
        QTest::newRow("not an object dropped") << QByteArray(R"("texto")") << "";
    }
    void relay()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, level);
        MemoryStore store;
        EventLog log(store);
        log.relay("Projeção", Json::parse(payload.constData()));
        if (level.isEmpty()) {
            QVERIFY(log.entries().empty());
            return;
        }
        QCOMPARE(log.entries().size(), std::size_t(1));
        const LogEntry &e = log.entries().front();
        QCOMPARE(levelKey(e.k), level);
        // The source is the name passed to relay(), and the channel is Screen; neither is given in
        // the payload.
        QCOMPARE(e.src, QStringLiteral("Projeção"));
        QCOMPARE(e.c, LogChannel::Screen);
    }

    void listeners()
    {
        MemoryStore store;
        EventLog log(store);
        int calls = 0;
        // Subscribed ahead of the counting listener, so the count also shows that an exception in
        // one listener does not keep the entry from the next.
        auto stopThrowing = log.subscribe([](const LogEntry &) { throw std::runtime_error("ouvinte avariado"); });
        auto stop = log.subscribe([&calls](const LogEntry &) { ++calls; });
        log.record(LogLevel::Info, LogChannel::App, "um");
        QCOMPARE(calls, 1);
        QCOMPARE(log.entries().size(), std::size_t(1)); // the failing listener did not stop the recording
        // The function that subscribe() returned ends that subscription, so the second record
        // leaves the count at 1.
        stop();
        log.record(LogLevel::Info, LogChannel::App, "dois");
        QCOMPARE(calls, 1);
        stopThrowing();
    }

    void failRecordsOnceAndWritesDiagnostic()
    {
        MemoryStore store;
        EventLog log(store);
        // With the capture attached, fail() both warns through Qt and records. The one-item list
        // below shows that the warning does not come back as a second entry.
        DiagnosticCapture capture(log);
        // Also fails the test if this warning never arrives. It carries the raw detail, while the
        // recorded message puts "os error 2" into words and keeps the original text in the detail.
        QTest::ignoreMessage(QtWarningMsg, "Não foi possível abrir: os error 2");
        log.logger(LogChannel::File).fail("Não foi possível abrir", "os error 2");
        QCOMPARE(messages(log),
                 QStringList{"Não foi possível abrir: o ficheiro ou a pasta já não existe nesse sítio"});
        QCOMPARE(log.entries().front().c, LogChannel::File);
        QCOMPARE(log.entries().front().d, QStringLiteral("os error 2"));
    }

    void clearRecordsAndSaves()
    {
        MemoryStore store;
        EventLog log(store);
        log.record(LogLevel::Error, LogChannel::App, "um");
        log.record(LogLevel::Info, LogChannel::App, "dois");
        log.clear();
        // Clearing leaves a trace of itself: the old entries and the error count go, and one new
        // entry is recorded and saved.
        QCOMPARE(messages(log), QStringList{"Registo apagado"});
        QCOMPARE(log.errorCount(), 0);
        QCOMPARE(store.values["log"]["items"].size(), std::size_t(1));
    }

    void resourceFailure()
    {
        MemoryStore store;
        EventLog log(store);
        log.resourceFailed(":/fonts/X.ttf");
        QCOMPARE(log.entries().front().m, QStringLiteral("Não foi possível carregar um recurso da app"));
        QCOMPARE(log.entries().front().k, LogLevel::Warn);
        QCOMPARE(log.entries().front().d, QStringLiteral(":/fonts/X.ttf"));
    }

    void entriesRoundTripThroughTheStore()
    {
        MemoryStore store;
        Clock clock;
        {
            // This log is gone before the second one reads, so whatever the second finds came
            // through the store.
            EventLog log(store, clock.fn());
            log.start("Ombrel Vadoduzi", "0.11.0", "Linux");
            log.record(LogLevel::Warn, LogChannel::Screen, "Ecrã", "d", "Projeção", true);
            log.finish();
        }
        // The opening entry's session number equals the clock at its start. Without this step the
        // second log would begin at the same instant, and the last check could not tell the two
        // sessions apart.
        clock.now += 1000;
        EventLog again(store, clock.fn());
        again.load();
        QCOMPARE(again.entries().size(), std::size_t(3));
        const LogEntry &e = again.entries()[1];
        QCOMPARE(e.k, LogLevel::Warn);
        QCOMPARE(e.c, LogChannel::Screen);
        QCOMPARE(e.d, QStringLiteral("d"));
        QCOMPARE(e.src, QStringLiteral("Projeção"));
        QVERIFY(e.sum);
        QCOMPARE(again.entries()[0].ver, QStringLiteral("0.11.0 · Linux"));
        QVERIFY(again.sessionId() != e.s);
    }
};

QTEST_GUILESS_MAIN(EventLogTest)
#include "tst_event_log.moc"
