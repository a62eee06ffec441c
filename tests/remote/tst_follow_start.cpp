// The follower's start flags and the address the operator types or pastes.
#include "remote/follow/FollowStart.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::remote::follow;

// Parsing alone, with no connection made: what is typed becomes host, port and code, and a command
// line becomes either a start or a sentence for the operator.
class FollowStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void address_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host");   // empty: refused
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("code");
        QTest::newRow("address and port") << "10.0.0.5:8765" << "10.0.0.5" << 8765 << "";
        QTest::newRow("blanks around") << "  10.0.0.5:8765 " << "10.0.0.5" << 8765 << "";
        // The code is what follows "c=" in the fragment, with its "_" and "-" kept; the path of
        // the page is dropped.
        QTest::newRow("the stage page pasted from its QR") << "http://10.0.0.5:8765/palco#c=AbC_d-12"
                                                           << "10.0.0.5" << 8765 << "AbC_d-12";
        // The host keeps its brackets, so the port can be put after it again without doubt where
        // the address ends.
        QTest::newRow("IPv6") << "[::1]:9000" << "[::1]" << 9000 << "";
        // No port is assumed: an address without one is refused, like 70000, which is above 65535.
        QTest::newRow("no port") << "10.0.0.5" << "" << 0 << "";
        QTest::newRow("port out of range") << "10.0.0.5:70000" << "" << 0 << "";
        QTest::newRow("a name is not looked up") << "palco.local:8765" << "" << 0 << "";
        QTest::newRow("empty") << "" << "" << 0 << "";
    }
    void address()
    {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, code);
        const auto a = parseFollowAddress(typed);
        // An empty host in the table means a refusal; the return below keeps the checks off a
        // result that is not there.
        QCOMPARE(a.has_value(), !host.isEmpty());
        if (!a)
            return;
        QCOMPARE(a->host, host);
        QCOMPARE(int(a->port), port);
        QCOMPARE(a->code, code);
    }

    void flags_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("error");
        // Without --follow there is neither a start nor an error: the program just runs on its
        // own, and the script's file name is not taken for a flag.
        QTest::newRow("none") << QStringList{"x", "peca.ombrel"} << false << "";
        QTest::newRow("address and code") << QStringList{"x", "--follow", "127.0.0.1:8765", "--follow-code", "abc"} << true << "";
        // An address alone is not enough to follow: `on` is false and the sentence names both ways
        // to give the code.
        QTest::newRow("no code") << QStringList{"x", "--follow", "127.0.0.1:8765"} << false
                                 << "--follow precisa do código do palco: --follow-code CÓDIGO ou --follow-codes FICHEIRO";
        QTest::newRow("code without --follow") << QStringList{"x", "--follow-code", "abc"} << false
                                               << "--follow-code, --follow-codes, --follow-auto e --follow-screens só valem com --follow ENDEREÇO:PORTA";
        QTest::newRow("bad address") << QStringList{"x", "--follow", "8765"} << false << "--follow: «8765» não é ENDEREÇO:PORTA";
        // "-3" is read as the flag's value in spite of its dash, and then refused for being below
        // 0.
        QTest::newRow("bad time") << QStringList{"x", "--follow", "127.0.0.1:1", "--follow-code", "a", "--follow-auto", "-3"}
                                  << false << "--follow-auto: «-3» não é um tempo em ms de 0 a 600000";
        QTest::newRow("missing value") << QStringList{"x", "--follow"} << false << "--follow precisa de um valor";
    }
    void flags()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, on);
        QFETCH(QString, error);
        const FollowFlags f = followFlags(args);
        QCOMPARE(f.start.has_value(), on);
        QCOMPARE(f.error, error);
    }

    // The codes file the main one wrote with --codes gives the stage code.
    void codesFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("c.json"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(R"({"port": 8765, "stage": "palco123", "viewer": "vista"})");
        // Closed before the flags are read, so that the buffered text is in the file by then.
        out.close();
        // 0 is the lowest time allowed and must come through as 0, not as if the flag were absent.
        // --follow-screens comes last and takes no value.
        const FollowFlags f = followFlags({"x", "--follow", "127.0.0.1:8765", "--follow-codes", file, "--follow-auto", "0",
                                           "--follow-screens"});
        QVERIFY2(f.start, qPrintable(f.error));
        // The file also holds the viewer code; following needs the stage's.
        QCOMPARE(f.start->code, QStringLiteral("palco123"));
        QCOMPARE(f.start->autoMs, qint64(0));
        QVERIFY(f.start->screens);
        // A file that is not there has to give an error, not just an empty code.
        QVERIFY(!stageCodeFromFile(dir.filePath(QStringLiteral("nenhum.json"))).error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FollowStartTest)
#include "tst_follow_start.moc"
