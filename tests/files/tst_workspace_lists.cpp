/*
 * Checks the small pieces behind the workspace lists: ages in words, the list of recent files,
 * stored drafts and the banner that announces them. No file is touched; times are passed in as
 * numbers, and the stored form is checked by going to JSON and back or by parsing hand-written
 * JSON of the wrong shape.
 */
#include "files/Drafts.h"
#include "files/RecentFiles.h"
#include "files/RelativeTime.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::files;

class TestWorkspaceLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ages are in seconds and are cut down to whole units, so the rows sit on the edges: 3599 is
    // still 59 minutes, 3600 is one hour.
    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << qint64(59) << "agora mesmo";
        QTest::newRow("one minute") << qint64(60) << "há 1 min";
        QTest::newRow("minutes") << qint64(3599) << "há 59 min";
        QTest::newRow("one hour") << qint64(3600) << "há 1 hora";
        QTest::newRow("hours") << qint64(7200) << "há 2 horas";
        // One day has its own word instead of a count.
        QTest::newRow("a day") << qint64(86400) << "ontem";
        QTest::newRow("days") << qint64(3 * 86400 + 5) << "há 3 dias";
    }
    void relativeTimes()
    {
        QFETCH(qint64, age);
        QFETCH(QString, text);
        QCOMPARE(relativeTimeText(age), text);
    }

    void recentListKeepsTenNewestFirstAndOnePerPath()
    {
        RecentFiles list;
        for (int i = 0; i < 12; ++i)
            list.touch(QStringLiteral("/a/%1.ombrel").arg(i), QStringLiteral("%1.ombrel").arg(i), i);
        // The twelve touches leave 2 to 11. Touching 5 again moves its entry to the front with the
        // new time and adds no second one, so the order becomes 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
        list.touch(QStringLiteral("/a/5.ombrel"), QStringLiteral("5.ombrel"), 100);
        QCOMPARE(list.entries().size(), 10);
        QCOMPARE(list.entries()[0].path, QStringLiteral("/a/5.ombrel"));
        QCOMPARE(list.entries()[0].t, 100);
        QCOMPARE(list.entries()[1].path, QStringLiteral("/a/11.ombrel"));

        const RecentFiles back = RecentFiles::fromJson(list.toJson());
        QCOMPARE(back.entries().size(), 10);
        // Comparing the last entry shows that the order survives the round trip down to the end.
        QCOMPARE(back.entries()[9].path, list.entries()[9].path);
    }

    void storedListsOfTheWrongShapeAreReadSafely()
    {
        // An object where an array is expected gives an empty list.
        QVERIFY(RecentFiles::fromJson(Json::parse(R"({"path":"/x"})")).entries().isEmpty());
        // The number and the object without a path are dropped. The third entry stays despite its
        // unusable time, and its missing name is taken from the end of the path.
        const auto recent = RecentFiles::fromJson(Json::parse(R"([1, {"name":"x"}, {"path":"/p/x.txt","t":"?"}])"));
        QCOMPARE(recent.entries().size(), 1);
        QCOMPARE(recent.entries()[0].name, QStringLiteral("x.txt"));
        QVERIFY(draftsFromJson(Json::parse(R"("texto")")).isEmpty());
        // Null and the draft without text are dropped; an unknown line ending does not cost the
        // draft its text.
        QCOMPARE(draftsFromJson(Json::parse(R"([null, {"id":"a"}, {"text":"x","eol":"?"}])")).size(), 1);
    }

    void draftsRoundTrip()
    {
        QList<Draft> drafts{{QStringLiteral("k1"), QStringLiteral("A.ombrel"), true, QStringLiteral("#= Título: A\n\nOlá"),
                             QStringLiteral("\r\n"), false, 0},
                            {QStringLiteral("k2"), QStringLiteral("B.txt"), false, QStringLiteral("x"),
                             QStringLiteral("\n"), true, 0}};
        // The time passed here is written to the drafts: they go in with t 0 and come back with
        // this value.
        const Json stored = draftsToJson(drafts, 1765719189000);
        const QList<Draft> back = draftsFromJson(stored);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].text, drafts[0].text);
        QVERIFY(back[0].autoName);
        QCOMPARE(back[1].eol, QStringLiteral("\n"));
        QVERIFY(back[1].bom);
        QCOMPARE(back[1].t, 1765719189000);
    }

    void bannerText()
    {
        const QDateTime when(QDate(2026, 12, 14), QTime(13, 33, 9));
        QList<Draft> drafts{{QStringLiteral("a"), QStringLiteral("A.ombrel"), false, QString(), QStringLiteral("\r\n"), false,
                             when.addSecs(-60).toMSecsSinceEpoch()},
                            {QStringLiteral("b"), QStringLiteral("B.txt"), false, QString(), QStringLiteral("\r\n"), false,
                             when.toMSecsSinceEpoch()}};
        // The first draft is a minute older (13:32:09). The banner shows the later time, and the
        // names in list order.
        QCOMPARE(draftsBannerText(drafts),
                 QStringLiteral("Há 2 rascunho(s) não guardado(s) (A.ombrel, B.txt) de 14/12/2026, 13:33:09."));
    }

    // The slot has the same name as the function under test and hides it inside the class, hence
    // the files:: in the calls.
    void recentFolderLabel()
    {
        // A home folder under /Users is shortened to "~"; one under /home is shown in full.
        QCOMPARE(files::recentFolderLabel(QStringLiteral("/Users/ana/Ópera/A.ombrel")), QStringLiteral("~/Ópera"));
        QCOMPARE(files::recentFolderLabel(QStringLiteral("/home/ana/A.ombrel")), QStringLiteral("/home/ana"));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceLists)
#include "tst_workspace_lists.moc"
