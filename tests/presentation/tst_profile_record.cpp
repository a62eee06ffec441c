// The profile record: normalisation of invalid values, completion and upgrade.
#include "presentation/Profile.h"

#include "JsonText.h"

#include <QTest>
#include <nlohmann/json.hpp>

using ombrel::Json;
using namespace ombrel::presentation;


// Feeds damaged, partial and old profile JSON to the functions that repair it and compares the
// results with exact expectations. The normalise functions each mend one field, completeProfile
// applies such repairs to a whole record and fills its gaps, and upgradeProfile brings older
// records to version 2. Most tests come in pairs: a _data slot lists the rows and the slot of the
// same name fetches one row and compares. Declaring Json as a metatype lets it travel through
// those tables as a column type.
Q_DECLARE_METATYPE(ombrel::Json)

class ProfileRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row sets at most one member, so the other members of the expected outline show the
    // defaults: "#3fa9f5", 3 and "dashed".
    void outline_data()
    {
        QTest::addColumn<Json>("given");
        QTest::addColumn<Json>("expected");
        const auto o = [](Json color, Json width, Json style) {
            return Json{{"color", color}, {"width", width}, {"style", style}};
        };
        // Zero counts as no width and gives the default 3, while other numbers outside 1 to 20 go
        // to the nearest limit: -4 gives 1 and 25 gives 20.
        QTest::newRow("width 0 becomes 3") << Json{{"width", 0}} << o("#3fa9f5", 3, "dashed");
        QTest::newRow("width 25 clamped to 20") << Json{{"width", 25}} << o("#3fa9f5", 20, "dashed");
        QTest::newRow("width 2.6 rounds to 3") << Json{{"width", 2.6}} << o("#3fa9f5", 3, "dashed");
        QTest::newRow("width -4 clamped to 1") << Json{{"width", -4}} << o("#3fa9f5", 1, "dashed");
        // A number written as text is accepted here, unlike the weight of a profile, where "600"
        // is refused.
        QTest::newRow("width as text") << Json{{"width", "7"}} << o("#3fa9f5", 7, "dashed");
        QTest::newRow("width not a number") << Json{{"width", "thick"}} << o("#3fa9f5", 3, "dashed");
        // The case of a valid outline colour is preserved, whereas the second language's colour is
        // lower-cased.
        QTest::newRow("upper-case colour kept") << Json{{"color", "#3FA9F5"}} << o("#3FA9F5", 3, "dashed");
        QTest::newRow("colour name refused") << Json{{"color", "blue"}} << o("#3fa9f5", 3, "dashed");
        QTest::newRow("short hex refused") << Json{{"color", "#fff"}} << o("#3fa9f5", 3, "dashed");
        QTest::newRow("style double refused") << Json{{"style", "double"}} << o("#3fa9f5", 3, "dashed");
        QTest::newRow("style dotted kept") << Json{{"style", "dotted"}} << o("#3fa9f5", 3, "dotted");
        QTest::newRow("not an object") << Json("x") << o("#3fa9f5", 3, "dashed");
        // A default-constructed Json is null, which stands for a field that is not there.
        QTest::newRow("missing") << Json() << o("#3fa9f5", 3, "dashed");
    }
    void outline()
    {
        QFETCH(Json, given);
        QFETCH(Json, expected);
        QCOMPARE_JSON(normaliseOutline(given), expected);
    }

    // How a stacked second language is drawn: a field older profiles lack.
    void secondLanguageLook_data()
    {
        QTest::addColumn<Json>("given");
        QTest::addColumn<Json>("expected");
        QTest::newRow("italic") << Json{{"style", "italic"}} << Json{{"style", "italic"}};
        QTest::newRow("a colour") << Json{{"style", "colour"}, {"color", "#40c0ff"}}
                                  << Json{{"style", "colour"}, {"color", "#40c0ff"}};
        QTest::newRow("a colour without one: the default yellow") << Json{{"style", "colour"}}
                                                                  << Json{{"style", "colour"}, {"color", "#ffd600"}};
        QTest::newRow("a colour that is none") << Json{{"style", "colour"}, {"color", "azulinho"}}
                                               << Json{{"style", "colour"}, {"color", "#ffd600"}};
        // The fallback carries no "color" member, because only the "colour" style has one.
        QTest::newRow("unknown style is italic") << Json{{"style", "bold"}} << Json{{"style", "italic"}};
        QTest::newRow("not an object") << Json(3) << Json{{"style", "italic"}};
    }
    void secondLanguageLook()
    {
        QFETCH(Json, given);
        QFETCH(Json, expected);
        QCOMPARE_JSON(normaliseSecond(given), expected);
        // Converting to a SecondLook and back must reproduce the normalised JSON, so no
        // information is lost on the way.
        QCOMPARE_JSON(toJson(secondLookFrom(expected)), expected);
    }

    // Completion leaves "second" out when it was not given, unlike the other fields, which get
    // defaults. Adding it would make an old profile differ from its stored form merely by being
    // used.
    void profileWithoutSecondLanguageStaysAsItWas()
    {
        const Json old = defaultProfile();
        QVERIFY(!completeProfile(old).contains("second"));
        // Comparing the dumped text makes key order count as well as values, and completing twice
        // must give the same text as completing once.
        QCOMPARE(completeProfile(old).dump(), completeProfile(completeProfile(old)).dump());
        Json withSecond = old;
        withSecond["second"] = Json{{"style", "colour"}, {"color", "#40C0FF"}};
        const Json complete = completeProfile(withSecond);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators between macro arguments.
        QCOMPARE_JSON(complete["second"], (Json{{"style", "colour"}, {"color", "#40c0ff"}}));
        // Written after every key a profile had before it.
        QCOMPARE(complete.rbegin().key(), std::string("second"));
        QCOMPARE(secondLookFrom(complete["second"]).colour, QColor(0x40, 0xc0, 0xff));
        QVERIFY(!secondLookFrom(complete["second"]).italic);
    }

    // Numbers, also as text, are clamped to 0 to 1, and everything else here gives 0.5. Zero is a
    // real value, so an implementation must not treat it as missing, as the outline width does.
    void gridOpacity_data()
    {
        QTest::addColumn<Json>("given");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty text") << Json("") << 0.5;
        QTest::newRow("null") << Json() << 0.5;
        QTest::newRow("1.7 clamped") << Json(1.7) << 1.0;
        QTest::newRow("-0.2 clamped") << Json(-0.2) << 0.0;
        QTest::newRow("text 0.35") << Json("0.35") << 0.35;
        QTest::newRow("zero kept") << Json(0) << 0.0;
        QTest::newRow("text not a number") << Json("meio") << 0.5;
        QTest::newRow("object") << Json::object() << 0.5;
    }
    void gridOpacity()
    {
        QFETCH(Json, given);
        QFETCH(double, expected);
        QCOMPARE(normaliseGridOpacity(given), expected);
    }

    // The accepted values are 0, 1 and 2, with true and false standing for 1 and 0. Other input is
    // neither clamped nor rounded but replaced by the default: 5 gives 1, not 2.
    void shadow_data()
    {
        QTest::addColumn<Json>("given");
        QTest::addColumn<int>("expected");
        QTest::newRow("true") << Json(true) << 1;
        QTest::newRow("false") << Json(false) << 0;
        QTest::newRow("text 2") << Json("2") << 2;
        QTest::newRow("number 0") << Json(0) << 0;
        QTest::newRow("5 out of range") << Json(5) << 1;
        QTest::newRow("1.5 not a value") << Json(1.5) << 1;
        QTest::newRow("empty text") << Json("") << 1;
        QTest::newRow("missing") << Json() << 1;
    }
    void shadow()
    {
        QFETCH(Json, given);
        QFETCH(int, expected);
        QCOMPARE(normaliseShadow(given), expected);
    }

    // The record lists its keys in another order than the completed one. Completion builds the
    // fixed order from "v" to "outline", turns the grid text "0.35" into a number and drops the
    // unknown key "extra".
    void completeKeepsKeyOrderAndFillsGaps()
    {
        const Json record = js("{'outline':{'width':5},'grid':'0.35','weight':600,'font':'source','look':{'fg':'#ffff00'},'area':{'s':1.2,'t':50},'extra':1}");
        const Json expected = js("{'v':2,'area':{'l':0,'r':0,'t':50,'b':1.68,'v':'center','s':1.2},'look':{'bg':'#000000','fg':'#ffff00','shadow':1},'font':'source','weight':600,'grid':0.35,'outline':{'color':'#3fa9f5','width':5,'style':'dashed'}}");
        QCOMPARE_JSON(completeProfile(record), expected);
    }

    // An invalid or absent font or weight is replaced by atkinson or 500. These fallbacks differ
    // from the built-in profile, which uses arial at 400.
    void completeRepairsFontAndWeight_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("weight");
        QTest::newRow("empty record") << Json::object() << "atkinson" << 500;
        QTest::newRow("unknown font") << Json{{"font", "comic"}} << "atkinson" << 500;
        QTest::newRow("weight zero") << Json{{"weight", 0}} << "atkinson" << 500;
        QTest::newRow("weight as text") << Json{{"weight", "600"}} << "atkinson" << 500;
        QTest::newRow("arial 400 kept") << Json{{"font", "arial"}, {"weight", 400}} << "arial" << 400;
    }
    void completeRepairsFontAndWeight()
    {
        QFETCH(Json, record);
        QFETCH(QString, font);
        QFETCH(int, weight);
        const Json complete = completeProfile(record);
        QCOMPARE(QString::fromStdString(complete["font"].get<std::string>()), font);
        QCOMPARE(complete["weight"].get<int>(), weight);
    }

    void builtInDefaults()
    {
        const Json p = defaultProfile();
        QCOMPARE_JSON(p["font"], Json("arial"));
        QCOMPARE_JSON(p["weight"], Json(400));
        QCOMPARE_JSON(p["area"]["t"], Json(58.05));
        QCOMPARE_JSON(p["area"]["s"], Json(0.9));
        // Completing the built-in profile must change nothing; otherwise it would differ from
        // itself after a load.
        QCOMPARE_JSON(completeProfile(p), p);
    }

    void upgrade_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<Json>("expected");
        // From version 1 only the grid is removed and "v" raised; the missing area, look and
        // weight are not filled in.
        QTest::newRow("version 1 loses its grid")
            << Json{{"v", 1}, {"font", "source"}, {"grid", 0.2}}
            << Json{{"v", 2}, {"font", "source"}};
        // A record without "v" counts as version 0. Its existing keys keep their places, with "x"
        // replaced by a known font, then the missing look and weight follow and "v" comes last. No
        // outline is added.
        QTest::newRow("version 0 completed, grid dropped")
            << Json{{"area", {{"t", 40}}}, {"font", "x"}, {"grid", 0.9}}
            << Json{{"area", {{"l", 0}, {"r", 0}, {"t", 40}, {"b", 1.68}, {"v", "center"}, {"s", 0.9}}},
                    {"font", "atkinson"},
                    {"look", {{"bg", "#000000"}, {"fg", "#ffffff"}, {"shadow", 1}}},
                    {"weight", 500},
                    {"v", 2}};
        // An incomplete record with a grid comes back as it was, because version 2 is already the
        // target.
        QTest::newRow("version 2 untouched")
            << Json{{"v", 2}, {"grid", 0.2}, {"area", {{"t", 3}}}}
            << Json{{"v", 2}, {"grid", 0.2}, {"area", {{"t", 3}}}};
    }
    void upgrade()
    {
        QFETCH(Json, record);
        QFETCH(Json, expected);
        const Json up = upgradeProfile(record);
        // The dumped text is compared so that a change in key order fails too.
        QCOMPARE(QString::fromStdString(up.dump()), QString::fromStdString(expected.dump()));
    }

    void completeOfAreaWithoutPlacementIsCentre()
    {
        // Even an area holding just "t" gets its other members, and the absent outline becomes the
        // default one.
        const Json complete = completeProfile(Json{{"area", {{"t", 10}}}});
        QCOMPARE_JSON(complete["area"]["v"], Json("center"));
        QCOMPARE_JSON(complete["outline"], defaultOutline());
    }
};

QTEST_GUILESS_MAIN(ProfileRecordTest)
#include "tst_profile_record.moc"
