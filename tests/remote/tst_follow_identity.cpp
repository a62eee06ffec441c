// Whether a follower presents the same show as the main computer, and the
// sentence that says what differs: the script as stored, the surtitles by
// number, the active profile and its letter.
#include "remote/follow/ShowIdentity.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::remote::follow;

// Lets a whole identity be a column of the data table; it has to stand outside the namespaces and
// before the first addColumn that uses the type.
Q_DECLARE_METATYPE(ombrel::remote::follow::ShowIdentity)

namespace {

// "Legenda 1" … "Legenda n", numbered 5 by 5 (5, 10, 15…).
QString scriptOf(int n, const QMap<int, QString> &changed = {})
{
    // `changed` goes by position from 1, not by number: the surtitle at position i gets number 5 ×
    // i, so a change at 42 is reported as 210.
    QString text;
    for (int i = 1; i <= n; ++i)
        text += changed.value(i, QStringLiteral("Legenda %1").arg(i)) + QStringLiteral("\n\n");
    return text;
}

// The defaults are the main computer's side in the table below; each row changes one argument, so
// that one sentence at most is expected.
ShowIdentity identity(const QString &text, const QString &profileName = QStringLiteral("Sala"),
                      const Json &profile = Json{{"area", Json{{"l", 5}}}}, presentation::SurtitleLetter letter = {})
{
    // The identity gets both the text as stored and the steps built from it, which is what lets a
    // difference in the notes be told from one in the surtitles.
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    return identityOf(text, profileName, profile, letter, presentation::buildSteps(blocks, {}));
}

} // namespace

// Each row sets this computer's identity against the main one's and expects the full sentences the
// operator reads; an empty list means the same show.
class FollowIdentityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void differences_data()
    {
        QTest::addColumn<ShowIdentity>("here");
        QTest::addColumn<ShowIdentity>("main");
        QTest::addColumn<QStringList>("expected");
        const QString plain = scriptOf(80);
        QTest::newRow("the same show") << identity(plain) << identity(plain) << QStringList();
        QTest::newRow("one surtitle differs")
            << identity(scriptOf(80, {{42, QStringLiteral("Outra legenda")}})) << identity(plain)
            << QStringList{QStringLiteral("o guião deste computador não é o mesmo: 1 legenda diferente (210)")};
        // Changed at 75, 9 and 42, but named as the script runs: 45, 210, 375.
        QTest::newRow("three surtitles differ, named in the main one's order")
            << identity(scriptOf(80, {{75, QStringLiteral("c")}, {9, QStringLiteral("a")}, {42, QStringLiteral("b")}}))
            << identity(plain)
            << QStringList{QStringLiteral("o guião deste computador não é o mesmo: 3 legendas diferentes (45, 210, 375)")};
        // The 81st surtitle, number 405, exists here alone. As the totals differ, they are added
        // after the list.
        QTest::newRow("a surtitle more here")
            << identity(scriptOf(81)) << identity(plain)
            << QStringList{QStringLiteral("o guião deste computador não é o mesmo: 1 legenda diferente (405); 81 aqui, 80 no principal")};
        // The stored text differs while the surtitles do not, so there is no number to name and
        // the sentence says where to look instead.
        QTest::newRow("same surtitles, a note differs")
            << identity(plain + QStringLiteral("# nota do ensaio\n")) << identity(plain)
            << QStringList{QStringLiteral("o guião deste computador não é o mesmo: as legendas são as mesmas, mas não as notas, "
                                          "o cabeçalho ou os números guardados")};
        QTest::newRow("another active profile")
            << identity(plain, QStringLiteral("Ensaio")) << identity(plain)
            << QStringList{QStringLiteral("o perfil ativo não é o mesmo: «Ensaio» aqui, «Sala» no principal")};
        // The name is the same on both sides, so it is said once, and the values are what differs.
        QTest::newRow("the same profile with other values")
            << identity(plain, QStringLiteral("Sala"), Json{{"area", Json{{"l", 7}}}}) << identity(plain)
            << QStringList{QStringLiteral("o perfil ativo «Sala» não tem os mesmos valores que no principal")};
        QTest::newRow("another letter")
            << identity(plain, QStringLiteral("Sala"), Json{{"area", Json{{"l", 5}}}}, {QStringLiteral("source"), 500})
            << identity(plain) << QStringList{QStringLiteral("a letra não é a mesma: source 500 aqui, atkinson 500 no principal")};
        // Fourteen changes, numbers 5 to 70: the first twelve are named, up to 60, and the last
        // two become "e mais 2".
        QStringList many;
        QMap<int, QString> changed;
        for (int i = 1; i <= 14; ++i)
            changed[i] = QStringLiteral("x%1").arg(i);
        QTest::newRow("past a dozen the rest are counted")
            << identity(scriptOf(80, changed)) << identity(plain)
            << QStringList{QStringLiteral("o guião deste computador não é o mesmo: 14 legendas diferentes "
                                          "(5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60 e mais 2)")};
    }
    void differences()
    {
        QFETCH(ShowIdentity, here);
        QFETCH(ShowIdentity, main);
        QFETCH(QStringList, expected);
        // Qualified because inside this class the plain name is the test itself.
        QCOMPARE(remote::follow::differences(here, main), expected);
    }

    // Keys in another order are the same profile: records read from a file
    // and from the store keep the order they were written in.
    void profileKeyOrderDoesNotMatter()
    {
        Json a = Json::object(), b = Json::object();
        a["area"] = Json{{"l", 5}};
        a["look"] = Json{{"fg", "#ffffff"}};
        b["look"] = Json{{"fg", "#ffffff"}};
        b["area"] = Json{{"l", 5}};
        QCOMPARE(identity(scriptOf(3), QStringLiteral("Sala"), a).profile, identity(scriptOf(3), QStringLiteral("Sala"), b).profile);
    }

    // Written as JSON and read back, an identity must compare equal, or a follower would report
    // differences that are not there. An object of another type gives no identity at all.
    void travelsAsJson()
    {
        const ShowIdentity id = identity(scriptOf(12, {{3, QStringLiteral("[TIRA]")}}));
        QCOMPARE(identityFromJson(identityJson(id)), std::optional<ShowIdentity>(id));
        QVERIFY(!identityFromJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("state")}}));
    }
};

QTEST_GUILESS_MAIN(FollowIdentityTest)
#include "tst_follow_identity.moc"
