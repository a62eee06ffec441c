/*
 * Follows files from the program's arguments or an open request to the place where they wait to be
 * opened. fileArgs and localPathOf turn arguments and URLs into local paths and drop what cannot
 * be opened. FileHandover puts such paths in PendingFiles and announces them on the EventBus as
 * "open-files"; whoever hears it fetches the paths with take, which empties the queue. Events are
 * delivered by the event loop and not inside the call that sends them, so the tests let the loop
 * run before they count. The last two tests take the queue and the bus alone, for threads and for
 * listeners.
 */
#include "shell/EventBus.h"
#include "shell/FileHandover.h"
#include "shell/PendingFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <nlohmann/json.hpp>

using namespace ombrel::shell;

class TestFileHandover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileArgsKeepsOnlyExistingFiles()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("Traviata.ombrel"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
        // On Unix this makes a symbolic link, whose own path must come back and not that of its
        // target.
        QFile::link(script, dir.filePath(QStringLiteral("ligacao.ombrel")));

        // Of these seven arguments two remain: the script and the link. The program, the option,
        // the missing file, the folder and the empty string are dropped, and the order is kept.
        const QStringList args{QStringLiteral("/usr/bin/ombrel-vadoduzi"),
                               QStringLiteral("-psn_0_12345"),
                               script,
                               dir.filePath(QStringLiteral("nao-existe.ombrel")),
                               dir.filePath(QStringLiteral("pasta")),
                               QString(),
                               dir.filePath(QStringLiteral("ligacao.ombrel"))};
        QCOMPARE(fileArgs(args), (QStringList{script, dir.filePath(QStringLiteral("ligacao.ombrel"))}));
    }

    // A name in another encoding arrives with U+FFFD in its place: kept, so
    // that opening it says why, where a missing path goes without a word.
    void fileArgsKeepsNamesThatWereNotUtf8()
    {
        QTemporaryDir dir;
        // Neither of the two files is created, so the replacement character alone decides which
        // name is kept.
        const QString undecodable = dir.filePath(QStringLiteral("Caf\uFFFD.ombrel"));
        QCOMPARE(fileArgs({QStringLiteral("ombrel-vadoduzi"), undecodable, dir.filePath(QStringLiteral("falta.ombrel"))}),
                 QStringList{undecodable});
    }

    // An argument may also be a file URL: it is decoded to a plain path and must then name an
    // existing file, as a path must.
    void fileArgsTakesFileUrls()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("A Traviata ção.ombrel"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString url = QString::fromLatin1(QUrl::fromLocalFile(script).toEncoded());
        // Makes sure that the argument is really encoded; with a bare space the test would not
        // show any decoding.
        QVERIFY(url.contains(QLatin1String("%20")));
        // Only the first URL survives: the second names another host, the third a file that does
        // not exist.
        QCOMPARE(fileArgs({QStringLiteral("ombrel-vadoduzi"), url, QStringLiteral("file://outro/x.ombrel"),
                           QStringLiteral("file:///nao/existe.ombrel")}),
                 QStringList{script});
    }

    void fileArgsSkipsProgramPathAndKeepsRelativePaths()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("a b.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The current folder belongs to the whole process, so it is put back for the tests that
        // follow and before the temporary folder is removed.
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The first argument is the program even when it names a file.
        QCOMPARE(fileArgs({QStringLiteral("a b.txt"), QStringLiteral("a b.txt")}),
                 QStringList{QStringLiteral("a b.txt")});
        QDir::setCurrent(old);
    }

    // An empty expected path means that the URL is dropped.
    void localPaths_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("spaces encoded") << QUrl(QStringLiteral("file:///Users/ana/A%20Traviata.ombrel"))
                                        << QStringLiteral("/Users/ana/A Traviata.ombrel");
        QTest::newRow("localhost") << QUrl(QStringLiteral("file://localhost/tmp/x.txt")) << QStringLiteral("/tmp/x.txt");
        // %C3%93 is the UTF-8 form of Ó.
        QTest::newRow("accented UTF-8") << QUrl::fromEncoded("file:///tmp/%C3%93pera.ombrel")
                                        << QStringLiteral("/tmp/Ópera.ombrel");
        // The byte FF never occurs in UTF-8, so it becomes U+FFFD, the mark that makes fileArgs
        // keep a name it cannot find.
        QTest::newRow("invalid UTF-8 replaced") << QUrl::fromEncoded("file:///tmp/a%FFb.txt")
                                                << QStringLiteral("/tmp/a\uFFFDb.txt");
        QTest::newRow("web URL dropped") << QUrl(QStringLiteral("https://exemplo.pt/a.ombrel")) << QString();
        QTest::newRow("remote host dropped") << QUrl(QStringLiteral("file://servidor/a.ombrel")) << QString();
    }
    void localPaths()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, path);
        QCOMPARE(localPathOf(url), path);
    }

    void queueSendsOneEventAndKeepsOrder()
    {
        PendingFiles pending;
        EventBus bus;
        FileHandover handover(pending, bus);
        int events = 0;
        bus.listen(QStringLiteral("main"), QStringLiteral("open-files"), [&](const ombrel::Json &) { ++events; });

        handover.queueFiles({});
        // A web address has no local path, so this call leaves as little to queue as the empty
        // list before it.
        handover.openDocuments({QUrl(QStringLiteral("https://exemplo.pt/x"))});
        // Lets the loop deliver whatever was sent; otherwise a count of 0 would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(events, 0); // nothing queued, nothing said

        handover.openDocuments({QUrl(QStringLiteral("file:///a/1.ombrel"))});
        // Two files in one call make one event, so the two calls give two events for three paths.
        // The repeated 1.ombrel is queued again, not merged with the first.
        handover.openDocuments({QUrl(QStringLiteral("file:///a/2.ombrel")), QUrl(QStringLiteral("file:///a/1.ombrel"))});
        QTRY_COMPARE(events, 2);
        QCOMPARE(pending.take(), (QStringList{QStringLiteral("/a/1.ombrel"), QStringLiteral("/a/2.ombrel"),
                                              QStringLiteral("/a/1.ombrel")}));
        // The first take emptied the queue.
        QCOMPARE(pending.take(), QStringList());
    }

    // Two threads append while this one takes. Each append carries the same text twice, so a pair
    // that was split or mixed with the other thread's shows up as unequal neighbours.
    void appendAndTakeNeverInterleave()
    {
        PendingFiles pending;
        constexpr int perThread = 2000;
        QStringList taken;
        // Returns a thread not yet started. The tag is captured by value because the thread runs
        // after this call has returned; the queue is captured by reference and outlives both
        // threads.
        auto producer = [&](QChar tag) {
            return QThread::create([&pending, tag] {
                for (int i = 0; i < perThread; ++i)
                    pending.append({QString(tag) + QString::number(i), QString(tag) + QString::number(i)});
            });
        };
        std::unique_ptr<QThread> a(producer(QLatin1Char('a'))), b(producer(QLatin1Char('b')));
        a->start();
        b->start();
        while (!a->isFinished() || !b->isFinished())
            taken += pending.take();
        // Both threads must have ended before the last take, which collects what was appended
        // after the loop's final one, and before their owners delete them.
        a->wait();
        b->wait();
        taken += pending.take();
        // Two threads with 2,000 pairs each make 8,000 entries, so none is lost or taken twice.
        QCOMPARE(taken.size(), 4 * perThread);
        // Each append of a pair stays together and each producer's order holds.
        int next[2] = {0, 0};
        // Steps by pairs and counts for each producer: "a17" belongs to producer 0 and passes only
        // if its pairs 0 to 16 came before it.
        for (qsizetype i = 0; i < taken.size(); i += 2) {
            QCOMPARE(taken[i], taken[i + 1]);
            const int who = taken[i].startsWith(QLatin1Char('a')) ? 0 : 1;
            QCOMPARE(taken[i].mid(1).toInt(), next[who]++);
        }
    }

    void listenerRemovedBeforeDeliveryIsNotCalled()
    {
        EventBus bus;
        int mainCalls = 0, projCalls = 0;
        auto id = bus.listen(QStringLiteral("main"), QStringLiteral("proj-log"), [&](const ombrel::Json &) { ++mainCalls; });
        bus.listen(QStringLiteral("projection"), QStringLiteral("proj"), [&](const ombrel::Json &p) {
            // Adds up the numbers received rather than the calls, so the total shows which event
            // arrived.
            projCalls += p.value("n", 0);
        });
        bus.emitEvent(QStringLiteral("proj-log"));
        // The event has been sent but the loop has not run yet: removing the listener now must
        // still keep it from being called.
        bus.unlisten(id);
        // Has the event name the other listener waits for, but is addressed to "main". If it got
        // through, the total would be 7 and not 2.
        bus.emitTo(QStringLiteral("main"), QStringLiteral("proj"), {{"n", 5}});
        bus.emitTo(QStringLiteral("projection"), QStringLiteral("proj"), {{"n", 2}});
        QTRY_COMPARE(projCalls, 2);
        // Read only after the loop has run for the event above, so that a late call had its chance
        // to be counted.
        QCOMPARE(mainCalls, 0);
    }
};

QTEST_GUILESS_MAIN(TestFileHandover)
#include "test_file_handover.moc"
