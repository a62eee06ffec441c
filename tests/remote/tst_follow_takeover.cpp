// When a follower takes over, and which of two computers keeps the show
// when both think they are the main one.
#include "remote/follow/TakeOver.h"

#include <QTest>

using namespace ombrel::remote::follow;

// The rules are checked as plain arithmetic: every time is a number handed in, so no row waits on
// a real clock or a network.
class FollowTakeOverTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void silence_data()
    {
        QTest::addColumn<qint64>("silenceMs");
        QTest::addColumn<qint64>("lastHeard");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("silent");
        QTest::newRow("heard just now") << qint64(1500) << qint64(1000) << qint64(1100) << true << false;
        // The limit itself counts as silence: 2499 - 1000 = 1499 is still under 1500, and one
        // millisecond more, in the next row, reaches it.
        QTest::newRow("one beat short of the limit") << qint64(1500) << qint64(1000) << qint64(2499) << true << false;
        QTest::newRow("at the limit") << qint64(1500) << qint64(1000) << qint64(2500) << true << true;
        QTest::newRow("nothing mirrored yet: no step to stand on") << qint64(1500) << qint64(1000) << qint64(9000) << false << false;
        // -1 is a mark and not a time: taken as one, 9000 - (-1) = 9001 would be far past the
        // limit and a follower that never heard anything would take over.
        QTest::newRow("never heard") << qint64(1500) << qint64(-1) << qint64(9000) << true << false;
        // Three heartbeats of 250 ms and half of the next must go missing first.
        QTest::newRow("a limit shorter than three beats is raised") << qint64(100) << qint64(1000) << qint64(1800) << true << false;
        // 3.5 beats × 250 ms = 875 ms replaces the 100 asked for; 1875 - 1000 just reaches it,
        // while the 800 ms of the row above do not.
        QTest::newRow("raised limit reached") << qint64(100) << qint64(1000) << qint64(1875) << true << true;
    }
    void silence()
    {
        QFETCH(qint64, silenceMs);
        QFETCH(qint64, lastHeard);
        QFETCH(qint64, now);
        QFETCH(bool, mirrored);
        QFETCH(bool, silent);
        SilenceRule rule;
        // Only the limit is set. The beat length stays at the rule's default, so the two
        // raised-limit rows hold only while that default is 250 ms.
        rule.silenceMs = silenceMs;
        QCOMPARE(rule.silent(lastHeard, now, mirrored), silent);
    }

    void newestWins_data()
    {
        QTest::addColumn<qint64>("aAt");
        QTest::addColumn<QString>("aBy");
        QTest::addColumn<qint64>("bAt");
        QTest::addColumn<QString>("bBy");
        QTest::addColumn<bool>("aWins");
        QTest::newRow("a later take-over") << qint64(2000) << "a" << qint64(1000) << "b" << true;
        QTest::newRow("an earlier one") << qint64(1000) << "a" << qint64(2000) << "b" << false;
        // The time is compared before the name: "z" sorts after "a", yet 0 loses to 1.
        QTest::newRow("never taken over loses") << qint64(0) << "z" << qint64(1) << "a" << false;
        QTest::newRow("same millisecond: the names decide") << qint64(5000) << "m" << qint64(5000) << "k" << true;
    }
    void newestWins()
    {
        QFETCH(qint64, aAt);
        QFETCH(QString, aBy);
        QFETCH(qint64, bAt);
        QFETCH(QString, bBy);
        QFETCH(bool, aWins);
        // A row needs two epochs that differ in time or name, since the swapped comparison must
        // give the opposite answer.
        const Epoch a{aAt, aBy}, b{bAt, bBy};
        QCOMPARE(newer(a, b), aWins);
        // Both computers reach the same answer.
        QCOMPARE(newer(b, a), !aWins);
    }

    // A follower whose clock is behind the main one's still takes over later than it.
    void takeOverIsNeverOlderThanTheMainOne()
    {
        const Epoch main{10'000, QStringLiteral("a")};
        // The follower's clock reads 4'000, behind the main one's 10'000, so the result is 10'000
        // + 1; a clock already ahead, as in the next check, is used unchanged.
        QCOMPARE(takeOverEpoch(main, 4'000, QStringLiteral("b")), (Epoch{10'001, QStringLiteral("b")}));
        QCOMPARE(takeOverEpoch(main, 20'000, QStringLiteral("b")), (Epoch{20'000, QStringLiteral("b")}));
        // "0" sorts before "a", so a tie in time would be lost here: the win has to come from the
        // added millisecond.
        QVERIFY(newer(takeOverEpoch(main, 4'000, QStringLiteral("0")), main));
    }
};

QTEST_GUILESS_MAIN(FollowTakeOverTest)
#include "tst_follow_takeover.moc"
