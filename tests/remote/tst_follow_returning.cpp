// A main computer started again after a take-over: what it remembers of the
// computers that followed it, when what one of them says means it holds the
// show now, and whom a server lets in without a code to follow it.
#include "remote/follow/Returning.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::remote::follow;

namespace {

// Stands for the script's identity; these tests only compare it, so any short text will do.
const QString ourScript = QStringLiteral("a1b2");

// What the restarted main remembers of one follower: script, host, port, and the epoch of the last
// take-over it knew of, 0 for none.
FollowedBy entry(const QString &host, quint16 port, qint64 at = 0, const QString &of = ourScript)
{
    return {of, host, port, {at, QStringLiteral("eu")}};
}

} // namespace

// The rules are tested as plain functions on values, without a network: who holds the show, who
// may come back without a code, and the list of remembered computers.
class FollowReturningTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void holdsTheShow_data()
    {
        QTest::addColumn<QString>("theirScript");
        QTest::addColumn<bool>("following");
        QTest::addColumn<qint64>("theirTakeOver");
        QTest::addColumn<qint64>("myLast");
        QTest::addColumn<bool>("holds");
        QTest::newRow("took over after my last") << ourScript << false << qint64(2000) << qint64(0) << true;
        QTest::newRow("took over after my own take-over") << ourScript << false << qint64(5000) << qint64(4000) << true;
        QTest::newRow("its take-over is older than mine") << ourScript << false << qint64(3000) << qint64(4000) << false;
        // The take-over has to be strictly later. The other side's epoch carries "zz" and the
        // entry's "eu", so at equal times the names must not decide it either.
        QTest::newRow("the same take-over: it is mine") << ourScript << false << qint64(4000) << qint64(4000) << false;
        // A main that never took over: its own show, not this one's continued.
        QTest::newRow("never took over") << ourScript << false << qint64(0) << qint64(0) << false;
        QTest::newRow("it follows another itself") << ourScript << true << qint64(2000) << qint64(0) << false;
        QTest::newRow("another script") << QStringLiteral("ffff") << false << qint64(2000) << qint64(0) << false;
        // An empty script in this table means that no identity was received, not an identity with
        // an empty script.
        QTest::newRow("no identity told") << QString() << false << qint64(2000) << qint64(0) << false;
    }
    void holdsTheShow()
    {
        QFETCH(QString, theirScript);
        QFETCH(bool, following);
        QFETCH(qint64, theirTakeOver);
        QFETCH(qint64, myLast);
        QFETCH(bool, holds);
        std::optional<ShowIdentity> identity;
        // Only the script is filled in, so the answer cannot depend on the profile, the letter or
        // the surtitles.
        if (!theirScript.isEmpty())
            identity = ShowIdentity{theirScript, {}, {}, {}, {}};
        Mirrored state;
        state.following = following;
        state.epoch = {theirTakeOver, QStringLiteral("zz")};
        QCOMPARE(remote::follow::holdsTheShow(entry(QStringLiteral("10.0.0.5"), 8765, myLast), ourScript, identity, state), holds);
    }

    void letsReturn_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<qint64>("takeOver");
        QTest::addColumn<bool>("following");
        QTest::addColumn<bool>("let");
        QTest::newRow("the computer it was taken from") << ourScript << "10.0.0.5" << qint64(2000) << false << true;
        // A server listening on IPv6 sees an IPv4 peer in the mapped form; it has to match the
        // plain address in the list.
        QTest::newRow("the same, as an IPv6 server sees it") << ourScript << "::ffff:10.0.0.5" << qint64(2000) << false << true;
        QTest::newRow("another computer") << ourScript << "10.0.0.6" << qint64(2000) << false << false;
        QTest::newRow("another script") << "ffff" << "10.0.0.5" << qint64(2000) << false << false;
        QTest::newRow("no script") << "" << "10.0.0.5" << qint64(2000) << false << false;
        // A take-over at 0 means there was none, so there is no show to give back and the usual
        // code is needed.
        QTest::newRow("nothing taken over here") << ourScript << "10.0.0.5" << qint64(0) << false << false;
        QTest::newRow("this one follows now") << ourScript << "10.0.0.5" << qint64(2000) << true << false;
    }
    void letsReturn()
    {
        QFETCH(QString, asked);
        QFETCH(QString, peer);
        QFETCH(qint64, takeOver);
        QFETCH(bool, following);
        QFETCH(bool, let);
        // The last argument lists the hosts the show was taken from, here a single one; being in
        // it is needed but not enough, as the rows on script, take-over and following show.
        QCOMPARE(remote::follow::letsReturn(asked, peer, ourScript, {takeOver, QStringLiteral("b")}, following,
                                            {QStringLiteral("10.0.0.5")}),
                 let);
    }

    void rememberedAndReadBack()
    {
        QList<FollowedBy> list;
        // The newest entry goes first. Host, port and script together make an entry: the third
        // call replaces the first one, while the fourth, with another script, is added beside it.
        list = remember(list, entry(QStringLiteral("10.0.0.5"), 8765));
        list = remember(list, entry(QStringLiteral("[::1]"), 8766));
        // The same computer again: its entry moves first with the newer epoch.
        list = remember(list, entry(QStringLiteral("10.0.0.5"), 8765, 3000));
        list = remember(list, entry(QStringLiteral("10.0.0.5"), 8765, 0, QStringLiteral("outro")));
        const QList<FollowedBy> expected{entry(QStringLiteral("10.0.0.5"), 8765, 0, QStringLiteral("outro")),
                                         entry(QStringLiteral("10.0.0.5"), 8765, 3000), entry(QStringLiteral("[::1]"), 8766)};
        QCOMPARE(list, expected);
        QCOMPARE(followedByFromJson(followedByJson(list)), expected);
        // Asking for one script keeps the order, newest first, and leaves out the entry of the
        // other.
        QCOMPARE(forScript(list, ourScript), (QList<FollowedBy>{expected[1], expected[2]}));
        // Twenty more on top of three: the list stops at eight and drops the oldest, so the last
        // one added is still at the front.
        for (int i = 0; i < 20; ++i)
            list = remember(list, entry(QStringLiteral("10.0.1.%1").arg(i), 8765));
        QCOMPARE(list.size(), 8);
        QCOMPARE(list.first().host, QStringLiteral("10.0.1.19"));
    }

    void unreadableEntriesAreLeftOut()
    {
        // Left out in turn: a host name instead of an address, a port given as text, a port above
        // 65535, an entry without a script, and one that is not an object.
        const Json record = Json::parse(R"([{"script":"a1b2","host":"nome.exemplo","port":8765},
            {"script":"a1b2","host":"10.0.0.5","port":"8765"}, {"script":"a1b2","host":"10.0.0.5","port":70000},
            {"host":"10.0.0.5","port":8765}, 5, {"script":"a1b2","host":"10.0.0.5","port":8765,"epoch":{"at":"x"}}])");
        // Only the last has what is needed to ask; its epoch of the wrong kind is at 0.
        QCOMPARE(followedByFromJson(record), QList<FollowedBy>{(FollowedBy{ourScript, QStringLiteral("10.0.0.5"), 8765, {}})});
        // An object where a list is expected reads as nothing remembered, not as an error.
        QVERIFY(followedByFromJson(Json::object()).isEmpty());
    }
};

QTEST_MAIN(FollowReturningTest)
#include "tst_follow_returning.moc"
