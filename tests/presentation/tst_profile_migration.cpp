// The profile steps of the settings migration.
#include "presentation/ProfileMigration.h"

#include "JsonText.h"

#include <QTest>
#include <nlohmann/json.hpp>

using ombrel::Json;
using namespace ombrel::presentation;


// Runs migrateProfileSettings on small settings records and inspects what it leaves behind, since
// it changes the record in place. The inputs range from records with no "sv" number, through "sv"
// 1, to "sv" 6, which counts as current here. Qt Test calls a plain slot once, and a slot with a
// matching _data slot once per row. Every run builds its own record, so nothing is shared between
// tests and their order does not matter.
class ProfileMigrationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The input has neither "sv" nor "profiles", just loose working keys. They are gathered into
    // one profile: projArea becomes area, projLook look, subFont font and subW weight.
    void recordBeforeProfilesBecomesPrincipal()
    {
        Json s = js("{'projArea':{'t':40,'s':1.1},'projLook':{'fg':'#ffff00'},'subFont':'source','subW':600,'projGrid':0.8}");
        migrateProfileSettings(s);
        QCOMPARE_JSON(s["profile"], Json("Principal"));
        // Through a const reference a lookup cannot insert a missing key, so the checks below
        // leave the record as the migration made it.
        const Json &p = s["profiles"]["Principal"];
        QCOMPARE_JSON(p["v"], Json(2));
        QCOMPARE_JSON(p["area"]["t"], Json(40));
        QCOMPARE_JSON(p["area"]["s"], Json(1.1));
        // The input area has no "b", so 1.68 shows that the gathered area was also completed with
        // defaults.
        QCOMPARE_JSON(p["area"]["b"], Json(1.68));
        QCOMPARE_JSON(p["look"]["fg"], Json("#ffff00"));
        QCOMPARE_JSON(p["font"], Json("source"));
        QCOMPARE_JSON(p["weight"], Json(600));
        // The grid goes with the upgrade: the profile draws it at 0.5.
        QVERIFY(!p.contains("grid"));
    }

    // With nothing to gather no "Principal" appears, yet "profile" still names the built-in one,
    // which has no entry in "profiles".
    void noWorkingKeysGiveNoProfile()
    {
        Json s = Json::object();
        migrateProfileSettings(s);
        QCOMPARE_JSON(s["profiles"], Json::object());
        QCOMPARE_JSON(s["profile"], Json("Predefinição"));
    }

    // The active name must follow the rename in the first row and stay "Sala B" in the second.
    void oldBuiltInNameIsRenamedAndStaysActive_data()
    {
        QTest::addColumn<bool>("wasActive");
        QTest::newRow("active") << true;
        QTest::newRow("not active") << false;
    }
    void oldBuiltInNameIsRenamedAndStaysActive()
    {
        QFETCH(bool, wasActive);
        // The profile to rename sits between two others, so an implementation that erased it and
        // appended it again would put it last and fail the order check.
        Json s = js("{'sv':1,'profiles':{'Sala A':{'v':1},'Predefinição':{'v':1,'font':'source'},'Sala B':{'v':1}}}");
        s["profile"] = wasActive ? "Predefinição" : "Sala B";
        migrateProfileSettings(s);
        const Json &profiles = s["profiles"];
        QVERIFY(!profiles.contains("Predefinição"));
        QCOMPARE_JSON(profiles["Predefinição (antigo)"]["font"], Json("source"));
        // Keeps its place in the list.
        QCOMPARE(QString::fromStdString(std::next(profiles.begin()).key()), QStringLiteral("Predefinição (antigo)"));
        QCOMPARE_JSON(s["profile"], Json(wasActive ? "Predefinição (antigo)" : "Sala B"));
    }

    // The first choice of name is taken, so the renamed profile gets "(antigo 2)". The stored
    // arial profile stays as it was, and the active name follows the source profile to its new
    // name.
    void renamingNeverOverwritesAProfile()
    {
        Json s = js("{'sv':1,'profile':'Predefinição','profiles':{'Predefinição (antigo)':{'v':2,'font':'arial'},'Predefinição':{'v':1,'font':'source'}}}");
        migrateProfileSettings(s);
        QCOMPARE_JSON(s["profiles"]["Predefinição (antigo)"]["font"], Json("arial"));
        QCOMPARE_JSON(s["profiles"]["Predefinição (antigo 2)"]["font"], Json("source"));
        QCOMPARE_JSON(s["profile"], Json("Predefinição (antigo 2)"));
    }

    // A numeric grid replaces the 0.9 already in projGrid; a grid given as text does not, even
    // when it reads as a number.
    void activeGridMovesToWorkingKey_data()
    {
        QTest::addColumn<Json>("grid");
        QTest::addColumn<Json>("projGrid");
        QTest::newRow("number") << Json(0.3) << Json(0.3);
        QTest::newRow("text ignored") << Json("0.3") << Json(0.9);
    }
    void activeGridMovesToWorkingKey()
    {
        QFETCH(Json, grid);
        QFETCH(Json, projGrid);
        Json s = js("{'sv':1,'profile':'Sala','projGrid':0.9,'profiles':{'Sala':{'v':1}}}");
        s["profiles"]["Sala"]["grid"] = grid;
        migrateProfileSettings(s);
        QCOMPARE_JSON(s["projGrid"], projGrid);
        // The grid leaves the profile in both rows, also when its value was not taken over.
        QVERIFY(!s["profiles"]["Sala"].contains("grid"));
    }

    void gridMovesAndOldBuiltInIsRenamedTogether_data()
    {
        // Adding "projGrid" moves the record's keys once they fill their
        // storage; one of these sizes makes it move.
        QTest::addColumn<int>("otherKeys");
        // The record starts with three keys, so it holds 3 + n of them, 3 to 9, when "projGrid" is
        // added. A reference into "profiles" kept across that insertion could be left dangling.
        for (int n = 0; n <= 6; ++n)
            QTest::newRow(qPrintable(QStringLiteral("%1 other settings").arg(n))) << n;
    }
    void gridMovesAndOldBuiltInIsRenamedTogether()
    {
        QFETCH(int, otherKeys);
        Json s = js("{'sv':1,'profile':'Predefinição','profiles':{'Predefinição':{'v':1,'grid':0.4}}}");
        for (int n = 0; n < otherKeys; ++n)
            s["k" + std::to_string(n)] = n;
        migrateProfileSettings(s);
        QCOMPARE_JSON(s["projGrid"], Json(0.4));
        QVERIFY(!s["profiles"].contains("Predefinição"));
        QVERIFY(s["profiles"].contains("Predefinição (antigo)"));
        QCOMPARE_JSON(s["profile"], Json("Predefinição (antigo)"));
    }

    void currentRecordIsLeftAlone()
    {
        Json s = js("{'sv':6,'profile':'Sala','projGrid':0.9,'profiles':{'Sala':{'v':2,'grid':0.25},'Predefinição':{'v':2}}}");
        // A deep copy, so any difference shows, including the loss of the "grid" still present in
        // Sala or a rename of "Predefinição".
        const Json before = s;
        migrateProfileSettings(s);
        QCOMPARE_JSON(s, before);
    }

    // The active name is checked even in a record with the current "sv": a name without a stored
    // profile is replaced by the built-in one.
    void unknownActiveNameFallsBack()
    {
        Json s = js("{'sv':6,'profile':'Sala apagada','profiles':{'Sala':{'v':2}}}");
        migrateProfileSettings(s);
        QCOMPARE_JSON(s["profile"], Json("Predefinição"));
    }
};

// Only JSON is handled, so no GUI application object is needed.
QTEST_GUILESS_MAIN(ProfileMigrationTest)
#include "tst_profile_migration.moc"
