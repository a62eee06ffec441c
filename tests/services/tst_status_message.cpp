/*
 * Drives a self-clearing status message through real timers while a spy counts its change signals.
 * Each test builds its own object, so no countdown carries over. The last test diverts messages to
 * a callback and back, and expects the clearing to follow the same way out as the text.
 */
#include "services/StatusMessage.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace ombrel::app;
using namespace std::chrono_literals;

class StatusMessageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearsAfterTheLastMessage()
    {
        // The rule at a tenth of its real pace: 350 ms stand for 3.5 s, 100 ms for 1 s.
        StatusMessage status(350ms);
        QSignalSpy changed(&status, &StatusMessage::changed);
        status.show("Primeira");
        QTest::qWait(100);
        status.show("Segunda");
        QElapsedTimer since;
        since.start();
        QTRY_COMPARE_WITH_TIMEOUT(status.text(), QString(), 2000);
        // A countdown left from the first message would end about 250 ms after the second (350 -
        // 100), so reaching 340 proves that show starts the wait again. The missing 10 ms allow
        // for timer rounding.
        QVERIFY2(since.elapsed() >= 340, qPrintable(QString::number(since.elapsed())));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.last().first().toString(), QString());
    }

    void defaultIsThreeAndAHalfSeconds()
    {
        StatusMessage status;
        QSignalSpy changed(&status, &StatusMessage::changed);
        status.show("Tema: escuro");
        QTest::qWait(300);
        QCOMPARE(status.text(), QStringLiteral("Tema: escuro"));
        QCOMPARE(changed.size(), 1);
    }

    void routedToTheConsoleWhilePresenting()
    {
        StatusMessage status(200ms);
        QSignalSpy changed(&status, &StatusMessage::changed);
        QStringList console;
        status.show("Antes");
        status.routeTo([&console](const QString &t) { console << t; });
        QCOMPARE(changed.last().first().toString(), QString()); // the status bar is left empty
        status.show("Guardado");
        QCOMPARE(console, QStringList{"Guardado"});
        // The clear reaches the callback as an empty string.
        QTRY_COMPARE_WITH_TIMEOUT(console, (QStringList{"Guardado", ""}), 2000);
        // An empty function ends the routing, and the signal carries the text again.
        status.routeTo({});
        status.show("Depois");
        QCOMPARE(changed.last().first().toString(), QStringLiteral("Depois"));
    }
};

QTEST_GUILESS_MAIN(StatusMessageTest)
#include "tst_status_message.moc"
