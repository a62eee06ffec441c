// The working profile, saving and reverting, the change question and the
// notifications of the projection profiles.
#include "presentation/Profile.h"
#include "presentation/Profiles.h"

#include <QSignalSpy>
#include "JsonText.h"

#include <QTest>
#include <nlohmann/json.hpp>

using ombrel::Json;
using namespace ombrel::presentation;


namespace {

// Stands in for the application: a settings record, its writes, status
// messages and a choice dialog answering as told.
struct FakeHost {
    // Handed out by reference, so a test that edits this record changes the very one Profiles
    // works on.
    Json settings = Json::object();
    // A copy taken at the latest write, which lets a test tell what was saved from what merely
    // changed in memory.
    Json written;
    int writes = 0;
    QStringList statuses;
    // Stays empty as long as no question is put.
    QString asked;
    // The index passed to the dialog's callback: 1 saves, 0 reverts and -1 cancels.
    int answer = -1;

    // The callbacks capture this, so the FakeHost must outlive the Profiles built from it and must
    // not move. The tests declare it first, which destroys it last. The dialog callback calls done
    // before it returns, so a question is settled within the call that asked it.
    ProfileHost host()
    {
        return ProfileHost{
            [this]() -> Json & { return settings; },
            [this] { written = settings; ++writes; },
            [this](const QString &m) { statuses.append(m); },
            [this](const QString &m, const QStringList &, std::function<void(int)> done) {
                asked = m;
                done(answer);
            }};
    }
};

// Font, weight and top margin differ from the built-in profile (40 against 58.05 for "t"), so a
// test can see which one is loaded. It is already complete, so loading and saving it should not
// alter it.
Json salaProfile()
{
    Json p = completeProfile(Json{{"font", "source"}, {"weight", 600}, {"area", {{"t", 40}}}});
    return p;
}

} // namespace

// Each test builds a FakeHost, gives it settings and calls start() before anything else, which
// fills the working keys such as projArea, projLook, subFont and subW from the active profile.
// Tests then often edit those keys directly in the settings, as profileChanged() compares the
// current record with the stored profile.
class ProfilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A profile from before a second language could be stacked is not
    // changed by being used, and the look chosen for it is saved with it.
    void secondLanguageLookSavedWithItsProfile()
    {
        FakeHost fake;
        fake.settings = Json{{"profile", "Sala"}, {"profiles", {{"Sala", salaProfile()}, {"Palco", salaProfile()}}}};
        Profiles profiles(fake.host());
        profiles.start();
        QVERIFY(!profiles.profileChanged());
        QCOMPARE(profiles.projectionState().second, SecondLook{});
        profiles.saveProfile();
        // Comparing text shows that saving an unedited profile adds no "second" key and reorders
        // nothing.
        QCOMPARE(fake.settings["profiles"]["Sala"].dump(), salaProfile().dump());

        // Attached after start(), so the count covers just the change below.
        QSignalSpy changed(&profiles, &Profiles::projectionStateChanged);
        profiles.setWorkingSecond(SecondLook{false, QColor(0x40, 0xc0, 0xff)});
        QCOMPARE(changed.size(), 1);
        QVERIFY(profiles.profileChanged());
        profiles.saveProfile();
        QCOMPARE_JSON(fake.settings["profiles"]["Sala"]["second"], (Json{{"style", "colour"}, {"color", "#40c0ff"}}));

        // Another profile without one: the default look, and nothing to save.
        profiles.loadProfile(QStringLiteral("Palco"));
        QCOMPARE(profiles.projectionState().second, SecondLook{});
        QVERIFY(!profiles.profileChanged());
        // Palco has replaced the working look in between, so the colour can only come back from
        // the stored Sala.
        profiles.loadProfile(QStringLiteral("Sala"));
        QVERIFY(!profiles.projectionState().second.italic);
    }

    void builtInOnlyWithoutStoredProfiles()
    {
        FakeHost fake;
        Profiles profiles(fake.host());
        profiles.start();
        QCOMPARE(profiles.activeName(), QStringLiteral("Predefinição"));
        QVERIFY(!profiles.profileChanged());
        QCOMPARE(profiles.letter(), (SurtitleLetter{QStringLiteral("arial"), 400}));
        QCOMPARE(profiles.projectionState().area, Area{});
        QCOMPARE(profiles.statusLabel(), QStringLiteral("Perfil: Predefinição"));
        // Edits of the built-in profile are never "unsaved changes".
        fake.settings["subW"] = 600;
        // The weight now differs from the built-in 400, yet there is no stored profile it could be
        // saved to.
        QVERIFY(!profiles.profileChanged());
    }

    // The working keys live in the settings, so the edited margin of 20 outlasts the first
    // Profiles. The second start() must overwrite it with the stored 40 instead of taking it over.
    void unsavedWorkIsDroppedAtNextStart()
    {
        FakeHost fake;
        fake.settings["profiles"] = Json{{"Sala", salaProfile()}};
        fake.settings["profile"] = "Sala";
        {
            Profiles profiles(fake.host());
            profiles.start();
            fake.settings["projArea"]["t"] = 20;
            QVERIFY(profiles.profileChanged());
        }
        Profiles again(fake.host());
        again.start();
        QVERIFY(!again.profileChanged());
        QCOMPARE(again.workingArea().t, 40.0);
        // The working area and the state sent to the projection are separate values, so both are
        // checked.
        QCOMPARE(again.projectionState().area.t, 40.0);
    }

    void loadProfile()
    {
        FakeHost fake;
        fake.settings["profiles"] = Json{{"Sala", salaProfile()}};
        Profiles profiles(fake.host());
        profiles.start();
        QSignalSpy loaded(&profiles, &Profiles::profileLoaded);
        QSignalSpy label(&profiles, &Profiles::statusLabelChanged);
        // An unknown name must have no effect at all: no signal and no write.
        profiles.loadProfile(QStringLiteral("Nenhum"));
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(fake.writes, 0);

        profiles.loadProfile(QStringLiteral("Sala"));
        QCOMPARE(loaded.count(), 1);
        // Loading also writes the settings, so the chosen profile is still the active one at the
        // next start.
        QCOMPARE_JSON(fake.written["profile"], Json("Sala"));
        QCOMPARE(profiles.letter(), (SurtitleLetter{QStringLiteral("source"), 600}));
        QCOMPARE(profiles.projectionState().area.t, 40.0);
        QCOMPARE(label.last().first().toString(), QStringLiteral("Perfil: Sala"));
        QVERIFY(!profiles.profileChanged());
    }

    void saveAndRevert()
    {
        FakeHost fake;
        fake.settings["profiles"] = Json{{"Sala", salaProfile()}};
        fake.settings["profile"] = "Sala";
        Profiles profiles(fake.host());
        profiles.start();

        // Edits the shared record without telling Profiles, so the next check passes only if the
        // difference is worked out on demand.
        fake.settings["projLook"]["fg"] = "#ffff00";
        QVERIFY(profiles.profileChanged());
        profiles.revertProfile();
        QVERIFY(!profiles.profileChanged());
        QCOMPARE_JSON(fake.settings["projLook"]["fg"], Json("#ffffff"));
        QCOMPARE(fake.statuses.last(), QStringLiteral("Alterações ao perfil \"Sala\" canceladas"));

        fake.settings["projLook"]["fg"] = "#ffff00";
        profiles.saveProfile();
        QVERIFY(!profiles.profileChanged());
        // Looks at the written copy, not the live settings, to prove that saving reached the host.
        QCOMPARE_JSON(fake.written["profiles"]["Sala"]["look"]["fg"], Json("#ffff00"));
        QCOMPARE(fake.statuses.last(), QStringLiteral("Perfil \"Sala\" guardado"));
    }

    // The last two columns tell the outcomes apart: saving puts yellow in both places, reverting
    // white in both, and cancelling leaves the stored white beside the working yellow. Only
    // cancelling answers that the caller must not go on.
    void confirmChanges_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("storedFg");
        QTest::addColumn<QString>("workingFg");
        QTest::newRow("nothing to save: no question") << false << -1 << true << "#ffffff" << "#ffffff";
        QTest::newRow("Guardar saves") << true << 1 << true << "#ffff00" << "#ffff00";
        QTest::newRow("Não guardar reverts") << true << 0 << true << "#ffffff" << "#ffffff";
        QTest::newRow("cancel keeps the work") << true << -1 << false << "#ffffff" << "#ffff00";
    }
    void confirmChanges()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, goOn);
        QFETCH(QString, storedFg);
        QFETCH(QString, workingFg);
        FakeHost fake;
        fake.answer = answer;
        fake.settings["profiles"] = Json{{"Sala", salaProfile()}};
        fake.settings["profile"] = "Sala";
        Profiles profiles(fake.host());
        profiles.start();
        if (changed)
            fake.settings["projLook"]["fg"] = "#ffff00";
        // Starts empty, so a callback that never ran is not mistaken for the answer false.
        std::optional<bool> result;
        profiles.confirmProfileChanges([&](bool ok) { result = ok; });
        QCOMPARE(result, std::optional<bool>(goOn));
        QCOMPARE(fake.asked, changed ? QStringLiteral("O perfil \"Sala\" tem alterações por guardar. Guardar?")
                                     : QString());
        QCOMPARE(QString::fromStdString(fake.settings["profiles"]["Sala"]["look"]["fg"].get<std::string>()), storedFg);
        QCOMPARE(QString::fromStdString(fake.settings["projLook"]["fg"].get<std::string>()), workingFg);
    }

    // An update may name just some members. Setting "l" keeps "t" at 58.05 and setting the shadow
    // keeps the white text, while values are normalised on the way in: "2" becomes 2 and a grid of
    // 1.7 becomes 1.0.
    void projectionStateMergesAreaAndLook()
    {
        FakeHost fake;
        Profiles profiles(fake.host());
        profiles.start();
        profiles.updateProjectionState(Json{{"area", {{"l", 5}}}, {"look", {{"shadow", "2"}}},
                                            {"debug", true}, {"grid", 1.7}});
        const ProjectionState &st = profiles.projectionState();
        QCOMPARE(st.area.l, 5.0);
        QCOMPARE(st.area.t, 58.05);
        QCOMPARE(st.look.shadow, 2);
        QCOMPARE(st.look.fg, QColor(Qt::white));
        QVERIFY(st.debug);
        QVERIFY(!st.test);
        QCOMPARE(st.grid, 1.0);
        profiles.endPresentation();
        QVERIFY(!profiles.projectionState().debug);
    }

    // Margins, family and weight affect how text fits its area; colour and grid do not, so
    // changing them must not cause a new measurement.
    void fitIsMeasuredAgainOnlyWhenAreaOrLetterChange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("remeasure");
        QTest::newRow("colour") << "projLook" << Json{{"fg", "#ff0000"}} << false;
        QTest::newRow("grid") << "projGrid" << Json(0.2) << false;
        QTest::newRow("margin") << "projArea" << Json{{"t", 30}} << true;
        QTest::newRow("family") << "subFont" << Json("source") << true;
        QTest::newRow("weight") << "subW" << Json(600) << true;
    }
    void fitIsMeasuredAgainOnlyWhenAreaOrLetterChange()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(bool, remeasure);
        FakeHost fake;
        Profiles profiles(fake.host());
        profiles.start();
        QSignalSpy fit(&profiles, &Profiles::fitChanged);
        // Replaces the whole value, so projArea is left with nothing but "t" and the missing
        // members must be tolerated.
        fake.settings[key.toStdString()] = value;
        profiles.writeSettings();
        // The signal is delayed. After half the delay it must not have come, and after one and a
        // half delays in all it must have come exactly once. qWait also runs the event loop that
        // the delay depends on.
        QTest::qWait(Profiles::fitDelayMs / 2);
        QCOMPARE(fit.count(), 0);
        QTest::qWait(Profiles::fitDelayMs);
        QCOMPARE(fit.count(), remeasure ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(ProfilesTest)
#include "tst_profiles.moc"
