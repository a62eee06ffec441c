// A follower on the loopback against a real server: it is let in only with
// the stage code, is told the main show's identity, mirrors every change
// into a show of its own step for step, hears the heartbeat, tells when the
// main one has gone silent (on a clock the test moves), and its take-over
// notice reaches the main one.
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowRecorder.h"
#include "remote/follow/Follower.h"
#include "remote/network/NetworkServer.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote::follow;
using ombrel::remote::NetworkServer;

namespace {

QString scriptText()
{
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += (i % 7 == 0 ? QStringLiteral("[TIRA]") : QStringLiteral("Legenda %1\nsegunda linha").arg(i)) + QStringLiteral("\n\n");
    return text;
}

std::unique_ptr<ShowModel> makeShow()
{
    script::Blocks blocks = script::parse(scriptText());
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{QStringLiteral("Sala"), {}, {}});
}

ShowIdentity identityOfShow(const ShowModel &show)
{
    return identityOf(scriptText(), QStringLiteral("Sala"), Json::object(), {}, show.rules().all());
}

// What the audience saw, without the times the two shows keep apart.
QList<files::RecordedCue> seen(const ShowRecorder &recorder)
{
    QList<files::RecordedCue> out;
    if (recorder.record().shows.isEmpty())
        return out;
    for (files::RecordedCue cue : recorder.record().shows.last().cues) {
        cue.at = 0;
        out << cue;
    }
    return out;
}

struct Main {
    std::unique_ptr<ShowModel> show = makeShow();
    std::unique_ptr<NetworkServer> server;
    explicit Main(int beatMs = 250)
    {
        NetworkServer::Options options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.beatMs = beatMs;
        server = std::make_unique<NetworkServer>(options);
        if (server->start())
            qFatal("no server");
        server->setFollowInfo(identityOfShow(*show), {0, QStringLiteral("main")}, false);
        show->addOutput(server.get());
        show->publish(ShowChange::Start);
    }
    ~Main() { show->removeOutput(server.get()); }
};

} // namespace

class FollowerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { qRegisterMetaType<Mirrored>(); }

    void wrongCodeIsRefused_data()
    {
        QTest::addColumn<bool>("viewerCode");
        QTest::newRow("a made-up code") << false;
        QTest::newRow("the audience's code") << true;
    }
    void wrongCodeIsRefused()
    {
        QFETCH(bool, viewerCode);
        Main main;
        Follower::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = main.server->port();
        options.code = viewerCode ? main.server->codes().viewer() : QStringLiteral("0000000000000000000000");
        Follower follower(options);
        QSignalSpy refused(&follower, &Follower::refused);
        QSignalSpy mirrored(&follower, &Follower::mirrored);
        follower.start();
        QVERIFY(refused.wait(5000));
        QCOMPARE(refused.first().first().toString(), QStringLiteral("Código errado ou antigo: peça o endereço de novo."));
        QTest::qWait(100);
        QCOMPARE(mirrored.size(), 0);
        QVERIFY(!follower.linked());
    }

    // A main computer started again asks, without a code, to follow the show
    // taken from it: let in only from the address it was taken from, for the
    // same script, while this server holds the show after a take-over.
    void aMainComesBackWithoutACode_data()
    {
        QTest::addColumn<qint64>("takeOver");
        QTest::addColumn<QString>("takenFrom");
        QTest::addColumn<bool>("sameScript");
        QTest::addColumn<bool>("let");
        QTest::newRow("taken from this address") << qint64(5000) << "127.0.0.1" << true << true;
        QTest::newRow("taken from another address") << qint64(5000) << "10.0.0.5" << true << false;
        QTest::newRow("another script") << qint64(5000) << "127.0.0.1" << false << false;
        QTest::newRow("nothing taken over") << qint64(0) << "127.0.0.1" << true << false;
    }
    void aMainComesBackWithoutACode()
    {
        QFETCH(qint64, takeOver);
        QFETCH(QString, takenFrom);
        QFETCH(bool, sameScript);
        QFETCH(bool, let);
        Main main;
        const ShowIdentity identity = identityOfShow(*main.show);
        main.server->setFollowInfo(identity, {takeOver, QStringLiteral("b")}, false);
        main.server->setReturnHosts({takenFrom});
        QSignalSpy joined(main.server.get(), &NetworkServer::followerJoined);
        Follower::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = main.server->port();
        options.script = sameScript ? identity.script : QStringLiteral("ffff");
        options.backPort = 4321;
        options.backCode = QStringLiteral("volta");
        Follower follower(options);
        QSignalSpy refused(&follower, &Follower::refused);
        QSignalSpy mirrored(&follower, &Follower::mirrored);
        follower.start();
        if (!let) {
            QVERIFY(refused.wait(5000));
            QCOMPARE(refused.first().first().toString(), QStringLiteral("Este computador não tomou o lugar desse a este espetáculo."));
            QCOMPARE(joined.size(), 0);
            return;
        }
        QVERIFY(mirrored.wait(5000));
        QCOMPARE(follower.mainIdentity(), std::optional<ShowIdentity>(identity));
        QCOMPARE(mirrored.first().first().value<Mirrored>().epoch.at, takeOver);
        QCOMPARE(joined.size(), 1);
        const auto peer = joined.first().first().value<NetworkServer::FollowerPeer>();
        QCOMPARE(peer.port, quint16(4321));
        QCOMPARE(peer.code, QStringLiteral("volta"));
        // It mirrors on as any follower.
        main.show->go();
        QTRY_COMPARE(mirrored.size(), 2);
    }

    // 200 cues, blackouts, jumps, steps back and mode switches on the main
    // show: the follower's own show ends where the main one is, and its
    // audience would have seen the same surtitles in the same order.
    void mirrorsEveryChange()
    {
        Main main;
        ShowRecorder mainRecord({}, QStringLiteral("x"), nullptr, {});
        main.show->addOutput(&mainRecord, true);
        std::unique_ptr<ShowModel> mine = makeShow();
        ShowRecorder myRecord({}, QStringLiteral("x"), nullptr, {});
        mine->addOutput(&myRecord, true);
        mine->publish(ShowChange::Start);

        Follower::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = main.server->port();
        options.code = main.server->codes().stage();
        Follower follower(options);
        QSignalSpy identity(&follower, &Follower::identityReceived);
        connect(&follower, &Follower::mirrored, this, [&](const Mirrored &m) { mine->mirror(m.position, m.change); });
        follower.start();
        QVERIFY(identity.wait(5000));
        QVERIFY(follower.mainIdentity());
        QCOMPARE(differences(identityOfShow(*mine), *follower.mainIdentity()), QStringList());

        QRandomGenerator random(7);
        for (int i = 0; i < 200; ++i) {
            const int what = int(random.bounded(10));
            if (what < 6)
                main.show->go();
            else if (what == 6)
                main.show->blackout();
            else if (what == 7)
                main.show->setCue(int(random.bounded(main.show->rules().count())));
            else if (what == 8) {
                main.show->typeDigit(int(random.bounded(1, 10)));
                main.show->enterJump();
            } else {
                main.show->switchMode();
            }
            const quint64 seq = main.show->state().seq;
            QVERIFY2(QTest::qWaitFor([&] { return follower.last() && follower.last()->seq == seq; }, 5000),
                     qPrintable(QStringLiteral("state %1").arg(seq)));
            const ShowState &a = main.show->state(), &b = mine->state();
            QCOMPARE(b.onAir.allIndex, a.onAir.allIndex);
            QCOMPARE(b.next.allIndex, a.next.allIndex);
            QCOMPARE(b.black, a.black);
            QCOMPARE(b.mode, a.mode);
            QCOMPARE(b.projected, a.projected);
            QCOMPARE(b.shown, a.shown);
        }
        QVERIFY(seen(mainRecord).size() > 50);
        QCOMPARE(seen(myRecord), seen(mainRecord));
        QVERIFY(follower.delayMs() >= 0);
        main.show->removeOutput(&mainRecord);
    }

    // The heartbeat keeps a quiet show alive; once the main one is gone, the
    // silence is told once, after the rule's limit on the follower's clock.
    void silenceAfterTheMainOneGoes()
    {
        auto main = std::make_unique<Main>(50);
        qint64 now = 0;
        Follower::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = main->server->port();
        options.code = main->server->codes().stage();
        options.rule.silenceMs = 1500;
        options.rule.beatMs = 50;
        options.nowMs = [&now] { return now; };
        Follower follower(options);
        QSignalSpy silent(&follower, &Follower::silent);
        follower.start();
        QVERIFY(QTest::qWaitFor([&] { return follower.last().has_value(); }, 5000));
        // Beats come while the show is still: a second and more of quiet is no silence.
        for (int i = 0; i < 8; ++i) {
            const qint64 before = now;
            now += 400;
            QVERIFY(QTest::qWaitFor([&] { return follower.silentForMs() < now - before; }, 2000));
            follower.check();
        }
        QCOMPARE(silent.size(), 0);
        main.reset();
        QVERIFY(QTest::qWaitFor([&] { return !follower.linked(); }, 5000));
        now += 1400;
        follower.check();
        QCOMPARE(silent.size(), 0);
        now += 200;
        follower.check();
        follower.check();
        QCOMPARE(silent.size(), 1);
    }

    // The notice carries the take-over's epoch and the way back to the follower.
    void takeOverNoticeReachesTheMainOne()
    {
        Main main;
        Follower::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = main.server->port();
        options.code = main.server->codes().stage();
        options.backPort = 9999;
        options.backCode = QStringLiteral("volta");
        Follower follower(options);
        QSignalSpy joined(main.server.get(), &NetworkServer::followerJoined);
        QSignalSpy taken(main.server.get(), &NetworkServer::takenOver);
        follower.start();
        QVERIFY(QTest::qWaitFor([&] { return follower.last().has_value(); }, 5000));
        QCOMPARE(joined.size(), 1);
        QCOMPARE(main.server->followers(), 1);
        QCOMPARE(follower.last()->epoch, (Epoch{0, QStringLiteral("main")}));
        QVERIFY(!follower.last()->following);
        follower.sendTakeOver({1234, QStringLiteral("b")});
        QVERIFY(taken.wait(5000));
        QCOMPARE(taken.first().at(0).value<Epoch>(), (Epoch{1234, QStringLiteral("b")}));
        const auto peer = taken.first().at(1).value<NetworkServer::FollowerPeer>();
        QCOMPARE(peer.port, quint16(9999));
        QCOMPARE(peer.code, QStringLiteral("volta"));
        // The main one, following now, says so to whoever follows it.
        main.server->setFollowInfo(identityOfShow(*main.show), {0, QStringLiteral("main")}, true);
        QVERIFY(QTest::qWaitFor([&] { return follower.last()->following; }, 5000));
    }

    // A page that is no follower cannot send a take-over notice.
    void onlyFollowersNotify()
    {
        Main main;
        QSignalSpy taken(main.server.get(), &NetworkServer::takenOver);
        QWebSocket page;
        page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(main.server->port())));
        QVERIFY(QTest::qWaitFor([&] { return page.state() == QAbstractSocket::ConnectedState; }, 5000));
        page.sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"page\":\"palco\",\"code\":\"%1\"}").arg(main.server->codes().stage()));
        page.sendTextMessage(QStringLiteral("{\"type\":\"takeover\",\"epoch\":{\"at\":99,\"by\":\"x\"},\"port\":1,\"code\":\"c\"}"));
        QTest::qWait(300);
        QCOMPARE(taken.size(), 0);
    }
};

QTEST_GUILESS_MAIN(FollowerTest)
#include "tst_follower.moc"
