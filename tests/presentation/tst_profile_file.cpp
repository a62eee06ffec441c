// Profile and configuration files: what is written, what is accepted on
// reading with the message for each fault, the values repaired on reading,
// and the names and texts offered when one is imported.
#include "presentation/Profile.h"
#include "presentation/ProfileFile.h"
#include "presentation/ProfileNames.h"
#include "presentation/ProfileRepair.h"

#include "JsonText.h"

#include <QTest>
#include <nlohmann/json.hpp>

using ombrel::Json;
using namespace ombrel::presentation;

// The two types declared here are columns of the data tables below. QTest passes each cell through
// the meta-type system, and the macro has to stand at global scope with the full type name, so a
// new column type of this sort needs its own declaration here.
Q_DECLARE_METATYPE(ombrel::Json)
Q_DECLARE_METATYPE(ombrel::presentation::ProfileReader)

namespace {

// Wraps a profile in the smallest record a reader takes: tipo and perfil, without nome or origem.
// Since tipo comes from profileFileType, rows built this way get past the check of the kind of
// file and put the profile itself to the test.
QByteArray fileWith(const Json &profile)
{
    return profileFileText(Json{{"tipo", profileFileType.toStdString()}, {"perfil", profile}});
}

// The origin that the configuration tests share. Its texts, sizes and date are repeated in the
// expected records of configurationOrigin and roundTrip, so a change here has to be made there
// too.
ConfigurationOrigin ledWall()
{
    ConfigurationOrigin o;
    o.version = QStringLiteral("1.2.0");
    // Single-digit month, day, minutes and seconds and a two-digit millisecond show the zero
    // padding: this must be written as 2026-03-04T21:05:09.042Z.
    o.savedAt = QDateTime(QDate(2026, 3, 4), QTime(21, 5, 9, 42), Qt::UTC);
    // The spaces at both ends are deliberate input: they must be gone from both nome and
    // origem.sala, while the dash and the accents stay.
    o.venue = QStringLiteral("  CCB – Grande Auditório ");
    o.technician = QStringLiteral("Rui, 912 345 678");
    o.notes = QStringLiteral("ledwall P2.6\nprojetor no balcão");
    o.screen = ScreenRecord{QStringLiteral("LED-1"), 3840, 768, 1, true};
    return o;
}

// The two refusals of the Import reader. The first is for bytes that are not taken as JSON at all:
// malformed, empty, nested too deep or too large. The second is for JSON that was read but lacks
// the exact tipo or an object under perfil.
const char *const notProfile = "Este ficheiro não é um perfil da projeção.";
const char *const wrongKind = "Este ficheiro não é um perfil da projeção do Ombrel Vadoduzi.";

} // namespace

// QTest runs each private slot as a test and pairs a slot with the one of the same name ending in
// _data, which fills its table. The class has no fields, so no test depends on what another one
// left behind.
class ProfileFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the exported text to the character: the order of the keys, two spaces of indentation,
    // accents written as themselves and a line break at the end. The left margin is the one value
    // changed from the default, so the rest of the text also records the defaults, and any change
    // to them shows up here.
    void exportedText()
    {
        Json profile = defaultProfile();
        profile["area"]["l"] = 2.5;
        const QByteArray text = profileFileText(profileFileRecord(QStringLiteral("Sala 1"), profile));
        const QByteArray expected =
            "{\n"
            "  \"tipo\": \"Ombrel Vadoduzi: perfil da projeção\",\n"
            "  \"nome\": \"Sala 1\",\n"
            "  \"perfil\": {\n"
            "    \"v\": 2,\n"
            "    \"area\": {\n"
            "      \"l\": 2.5,\n"
            "      \"r\": 0,\n"
            "      \"t\": 58.05,\n"
            "      \"b\": 1.68,\n"
            "      \"v\": \"center\",\n"
            "      \"s\": 0.9\n"
            "    },\n"
            "    \"look\": {\n"
            "      \"bg\": \"#000000\",\n"
            "      \"fg\": \"#ffffff\",\n"
            "      \"shadow\": 1\n"
            "    },\n"
            "    \"font\": \"arial\",\n"
            "    \"weight\": 400,\n"
            "    \"grid\": 0.5,\n"
            "    \"outline\": {\n"
            "      \"color\": \"#3fa9f5\",\n"
            "      \"width\": 3,\n"
            "      \"style\": \"dashed\"\n"
            "    }\n"
            "  }\n"
            "}\n";
        QCOMPARE(QString::fromUtf8(text), QString::fromUtf8(expected));
    }

    // profileFileRecord fills the gaps before anything is written, so a file never depends on the
    // defaults of the program that later reads it.
    void exportCompletesTheProfile()
    {
        // A stored record lacking fields is written whole.
        const Json file = profileFileRecord(QStringLiteral("X"), js("{'v':2,'area':{'l':4}}"));
        // Only l is in the stored record and keeps its 4; the other five area fields come from the
        // defaults.
        QCOMPARE_JSON(file["perfil"]["area"], js("{'l':4,'r':0,'t':58.05,'b':1.68,'v':'center','s':0.9}"));
        QCOMPARE_JSON(file["perfil"]["outline"], defaultOutline());
    }

    void configurationOrigin()
    {
        const Json file = configurationFileRecord(defaultProfile(), ledWall());
        QStringList keys;
        // The keys are gathered in iteration order, so the comparison below checks their order as
        // well as their names. Were they sorted alphabetically, nome would come first instead of
        // tipo.
        for (auto it = file.begin(); it != file.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"tipo", "nome", "perfil", "origem"}));
        QCOMPARE_JSON(file["nome"], Json("CCB – Grande Auditório"));
        // The venue appears trimmed here as well, the line break in the notes is kept, and the
        // five values of the ScreenRecord become nome, largura, altura, escala and segundoEcra in
        // that order.
        QCOMPARE_JSON(file["origem"],
                      js("{'app':'Ombrel Duvarivozeza','versao':'1.2.0','data':'2026-03-04T21:05:09.042Z',"
                         "'sala':'CCB – Grande Auditório','tecnico':'Rui, 912 345 678',"
                         "'notas':'ledwall P2.6\\nprojetor no balcão',"
                         "'ecra':{'nome':'LED-1','largura':3840,'altura':768,'escala':1.0,'segundoEcra':true}}"));
    }

    void configurationWithoutVenueIsSala()
    {
        ConfigurationOrigin o = ledWall();
        // A venue of nothing but spaces counts as none. The name shown and the file name then fall
        // back to Sala, but origem.sala stays empty, so the fallback is not recorded as if it were
        // a real venue.
        o.venue = QStringLiteral("   ");
        const Json file = configurationFileRecord(defaultProfile(), o);
        QCOMPARE_JSON(file["nome"], Json("Sala"));
        QCOMPARE_JSON(file["origem"]["sala"], Json(""));
        QCOMPARE(configurationFileName(o.venue), QStringLiteral("Configuração Sala.json"));
    }

    // Writes a configuration and reads it back with the default reader. The values chosen lie
    // within the limits and differ from the defaults, so a field lost on the way would come back
    // as its default and be noticed. The contour alone is left at its default.
    void roundTrip()
    {
        Json profile = defaultProfile();
        profile["area"] = js("{'l':1.5,'r':3,'t':70,'b':0,'v':'flex-end','s':1.35}");
        profile["look"] = js("{'bg':'#102030','fg':'#ffee00','shadow':2}");
        profile["font"] = "source";
        profile["weight"] = 600;
        // This survives only because the default profile is of version 2: upgradeProfile drops the
        // grid of a version 1 record.
        profile["grid"] = 0.25;
        const auto read = readProfileFile(profileFileText(configurationFileRecord(profile, ledWall())));
        // QVERIFY2 may evaluate its message even when the check passes, so error() is asked for
        // only after a failed read.
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        QCOMPARE(read->name, QStringLiteral("CCB – Grande Auditório"));
        // The reader hands back the record as stored. Upgrading comes before completing, so that
        // what the upgrade removes is filled in again from the defaults.
        QCOMPARE_JSON(completeProfile(upgradeProfile(*read->profile)), profile);
        QCOMPARE_JSON((*read->origin)["ecra"]["largura"], Json(3840));
    }

    // The second language's look is optional: the default profile has no such key, so it must be
    // carried through when present and not invented when absent.
    void secondLanguageLookRoundTrip()
    {
        Json profile = defaultProfile();
        profile["second"] = js("{'style':'colour','color':'#40c0ff'}");
        const auto read = readProfileFile(profileFileText(profileFileRecord(QStringLiteral("Bilingue"), profile)));
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        QCOMPARE_JSON(completeProfile(upgradeProfile(*read->profile)), profile);
        // A file from before: read as it was, with no second language's look.
        const QByteArray old = profileFileText(profileFileRecord(QStringLiteral("Antigo"), defaultProfile()));
        // Searches the raw bytes, so the key may not appear anywhere in the file, at whatever
        // depth. The name and values used here do not contain that word themselves.
        QVERIFY(!old.contains("second"));
        const auto readOld = readProfileFile(old);
        QVERIFY(readOld.ok());
        // Comparing the dumped text also catches an added key or a changed key order.
        QCOMPARE(completeProfile(upgradeProfile(*readOld->profile)).dump(), completeProfile(defaultProfile()).dump());
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ProfileReader>("reader");
        // A C string streamed into a row is stored as a QString, which is why plain literals and
        // the two constants above fit this column.
        QTest::addColumn<QString>("message"); // empty: accepted
        const auto import = ProfileReader::Import;
        const auto config = ProfileReader::Configuration;
        const QByteArray good = fileWith(defaultProfile());
        QTest::newRow("valid") << good << import << "";
        // Neither the version nor any field is required: an empty object is a valid profile.
        QTest::newRow("only tipo and perfil, empty profile") << fileWith(Json::object()) << import << "";
        QTest::newRow("not JSON") << QByteArray("perfil: sala 1") << import << notProfile;
        QTest::newRow("empty file") << QByteArray() << import << notProfile;
        // This parses, so the message is the one for the wrong kind of file and not the one for
        // unreadable bytes.
        QTest::newRow("JSON array") << QByteArray("[1,2]") << import << wrongKind;
        QTest::newRow("tipo of something else")
            << QByteArray(R"({"tipo":"Ombrel Vadoduzi: marcas","perfil":{}})") << import << wrongKind;
        // tipo is compared exactly, including upper and lower case.
        QTest::newRow("tipo in other letter case")
            << QByteArray(R"({"tipo":"ombrel vadoduzi: perfil da projeção","perfil":{}})") << import << wrongKind;
        QTest::newRow("perfil missing")
            << QByteArray(R"({"tipo":"Ombrel Vadoduzi: perfil da projeção"})") << import << wrongKind;
        QTest::newRow("perfil not an object")
            << QByteArray(R"({"tipo":"Ombrel Vadoduzi: perfil da projeção","perfil":[]})") << import << wrongKind;
        // Version 2 is the one the default profile carries. A higher one is refused as a whole,
        // with a message of its own, instead of being read in part.
        QTest::newRow("version from the future") << fileWith(js("{'v':3}")) << import
            << "Este perfil foi gravado por uma versão mais recente do Ombrel Vadoduzi: "
               "atualize o programa para o importar.";
        // The limits are inclusive: 45 for a side margin, 90 for the top one and 2.5 for the size
        // are accepted as they stand.
        QTest::newRow("limits themselves accepted")
            << fileWith(js("{'v':2,'area':{'l':45,'r':0,'t':90,'b':0,'s':2.5}}")) << import << "";
        // Copying or writing a value recurses: the stack would run out long before the size cap.
        const auto nestedIn = [](int levels) -> QByteArray {
            // The text is joined by hand because building and writing so deep a Json value would
            // itself recurse. The record and perfil add two levels to the arrays: 62 arrays make
            // 64 levels, which is accepted, and 63 make 65, which is refused.
            return "{\"tipo\":\"" + profileFileType.toUtf8() + "\",\"perfil\":{\"x\":"
                + QByteArray(levels, '[') + QByteArray(levels, ']') + "}}";
        };
        QTest::newRow("nested 400 000 levels deep") << nestedIn(400000) << import << notProfile;
        // The same bytes through the other reader: the depth limit holds there too, but the
        // message speaks of a configuration.
        QTest::newRow("configuration: nested 400 000 levels deep") << nestedIn(400000) << config
            << "Este ficheiro não é uma configuração da projeção.";
        QTest::newRow("nested to the limit") << nestedIn(62) << import << "";
        QTest::newRow("nested one past the limit") << nestedIn(63) << import << notProfile;
        QByteArray huge = good;
        // The spaces go in just after the opening brace, where JSON allows them. The document is
        // therefore still valid, and its size is the one reason left to refuse it.
        huge.insert(1, QByteArray(50 * 1024 * 1024, ' '));
        QTest::newRow("50 MB") << huge << import << notProfile;
        QTest::newRow("configuration: not JSON") << QByteArray("{") << config
            << "Este ficheiro não é uma configuração da projeção.";
        QTest::newRow("configuration: wrong tipo") << QByteArray(R"({"tipo":"x","perfil":{}})") << config
            << "Este ficheiro não é uma configuração da projeção do Ombrel.";
        // fileWith writes the same tipo for both readers and adds no origem, so this row also
        // shows that the Configuration reader accepts a plain profile file.
        QTest::newRow("configuration: impossible size is repaired, not refused")
            << fileWith(js("{'area':{'s':0.1}}")) << config << "";
        QTest::newRow("impossible values are repaired, not refused")
            << fileWith(js("{'v':2,'area':{'l':-5,'t':'meio'},'font':'comic','weight':5000}")) << import << "";
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ProfileReader, reader);
        QFETCH(QString, message);
        const auto read = readProfileFile(bytes, reader);
        // An accepted file gives an empty text, matching the empty cell of its row. One comparison
        // thus covers both outcomes, and an unexpected refusal shows its message in the test log.
        QCOMPARE(read.ok() ? QString() : read.error(), message);
    }

    // Each value the panel could not have set, brought to the nearest one it
    // could (or the default when there is no nearest), and told as it is.
    void repairs_data()
    {
        QTest::addColumn<Json>("profile");
        QTest::addColumn<QString>("field"); // JSON pointer into the profile
        // A null cell does not stand for a null value in the profile: it tells repairs() to check
        // that the field was removed.
        QTest::addColumn<Json>("repaired"); // null: the field is gone
        QTest::addColumn<QString>("message");
        QTest::newRow("negative left margin") << js("{'v':2,'area':{'l':-5}}") << "/area/l" << Json(0)
                                              << "Margem esquerda: -5 % → 0 %";
        QTest::newRow("right margin past 45") << js("{'v':2,'area':{'r':47.5}}") << "/area/r" << Json(45)
                                              << "Margem direita: 47,5 % → 45 %";
        QTest::newRow("top margin of 180") << js("{'v':2,'area':{'t':180}}") << "/area/t" << Json(90)
                                           << "Margem de cima: 180 % → 90 %";
        QTest::newRow("bottom margin of 120") << js("{'v':2,'area':{'b':120}}") << "/area/b" << Json(90)
                                              << "Margem de baixo: 120 % → 90 %";
        // A word has no nearest margin, so the field takes its default of 58.05 and not an end of
        // the range.
        QTest::newRow("margin as a word takes the default") << js("{'v':2,'area':{'t':'meio'}}") << "/area/t"
                                                            << Json(58.05) << "Margem de cima: «meio» → 58,05 %";
        // Numeric text is turned into a number and reported for a margin, whereas
        // nothingToRepair_data shows it left alone for the grid and the shadow.
        QTest::newRow("margin as numeric text") << js("{'v':2,'area':{'l':'12'}}") << "/area/l" << Json(12)
                                                << "Margem esquerda: «12» → 12 %";
        // A field present with null is a fault to be told; a field that is missing is not.
        QTest::newRow("margin null") << js("{'v':2,'area':{'b':null}}") << "/area/b" << Json(1.68)
                                     << "Margem de baixo: null → 1,68 %";
        // The size is stored as a fraction and told as a percentage: 100 reads as 10000 %, and the
        // upper limit of 2.5 as 250 %.
        QTest::newRow("size of 10 000 %") << js("{'v':2,'area':{'s':100}}") << "/area/s" << Json(2.5)
                                          << "Tamanho da letra: 10000 % → 250 %";
        QTest::newRow("size of 10 %") << js("{'v':2,'area':{'s':0.1}}") << "/area/s" << Json(0.3)
                                      << "Tamanho da letra: 10 % → 30 %";
        QTest::newRow("unknown placement") << js("{'v':2,'area':{'v':'meio'}}") << "/area/v" << Json("center")
                                           << "Vadoduzi dentro da área: «meio» → Ao centro";
        // The whole block is dropped, since none of its fields can be read. completeProfile puts
        // the default area in its place later on.
        QTest::newRow("area that is not an object") << js("{'v':2,'area':5}") << "/area" << Json()
                                                    << "Área das legendas: 5 → Predefinição";
        QTest::newRow("background that is not a colour") << js("{'v':2,'look':{'bg':'azulado'}}") << "/look/bg"
                                                         << Json("#000000") << "Cor do fundo: «azulado» → #000000";
        QTest::newRow("text colour as a number") << js("{'v':2,'look':{'fg':7}}") << "/look/fg" << Json("#ffffff")
                                                 << "Cor das legendas: 7 → #ffffff";
        // An unknown shadow is a choice and not a quantity: 5 goes to 1, the default, and not to
        // 2, the nearest accepted value.
        QTest::newRow("shadow 5") << js("{'v':2,'look':{'shadow':5}}") << "/look/shadow" << Json(1)
                                  << "Sombra nas legendas: 5 → Suave (como no PowerPoint)";
        // The letter put in place of an unknown one is atkinson, which differs from the arial of
        // the default profile.
        QTest::newRow("unknown letter") << js("{'v':2,'font':'comic'}") << "/font" << Json("atkinson")
                                        << "Letra: «comic» → Atkinson Hyperlegible Next";
        QTest::newRow("weight beyond any letter") << js("{'v':2,'weight':5000}") << "/weight" << Json(600)
                                                  << "Peso: 5000 → 600 (Seminegrito)";
        // 450 lies equally far from 400 and 500, and the tie goes to the heavier weight.
        QTest::newRow("weight halfway goes heavier") << js("{'v':2,'weight':450}") << "/weight" << Json(500)
                                                     << "Peso: 450 → 500 (Médio)";
        QTest::newRow("light weight") << js("{'v':2,'weight':100}") << "/weight" << Json(400)
                                      << "Peso: 100 → 400 (Normal)";
        // Zero is not treated as a very light weight: 100 goes to the nearest, 400, but 0 goes to
        // 500. That also differs from the 400 of the default profile.
        QTest::newRow("weight 0") << js("{'v':2,'weight':0}") << "/weight" << Json(500) << "Peso: 0 → 500 (Médio)";
        QTest::newRow("grid of 170 %") << js("{'v':2,'grid':1.7}") << "/grid" << Json(1)
                                       << "Opacidade da grelha: 170 % → 100 %";
        QTest::newRow("grid as a word") << js("{'v':2,'grid':'meia'}") << "/grid" << Json(0.5)
                                        << "Opacidade da grelha: «meia» → 50 %";
        // Colour names are accepted for the background, as nothingToRepair_data shows with black,
        // but not for the contour.
        QTest::newRow("contour colour by name") << js("{'v':2,'outline':{'color':'blue'}}") << "/outline/color"
                                                << Json("#3fa9f5") << "Caixa das legendas: cor: «blue» → #3fa9f5";
        QTest::newRow("contour of 25 px") << js("{'v':2,'outline':{'width':25}}") << "/outline/width" << Json(20)
                                          << "Caixa das legendas: espessura: 25 px → 20 px";
        // The width is a whole number of pixels, so 2.6 is rounded to 3 and the rounding is told
        // like any other repair.
        QTest::newRow("contour of 2.6 px") << js("{'v':2,'outline':{'width':2.6}}") << "/outline/width" << Json(3)
                                           << "Caixa das legendas: espessura: 2,6 px → 3 px";
        // A width of 0 gets the default of 3, not the smallest visible line.
        QTest::newRow("contour of 0 px") << js("{'v':2,'outline':{'width':0}}") << "/outline/width" << Json(3)
                                         << "Caixa das legendas: espessura: 0 px → 3 px";
        // Of the 300 letters 39 are shown, and the ellipsis makes 40 characters, so a long value
        // cannot flood the message.
        QTest::newRow("a long text is shown cut") << js("{'v':2,'font':'" + std::string(300, 'x') + "'}") << "/font"
                                                  << Json("atkinson")
                                                  << "Letra: «" + QString(39, QLatin1Char('x'))
                                                         + "…» → Atkinson Hyperlegible Next";
        QTest::newRow("unknown contour line") << js("{'v':2,'outline':{'style':'double'}}") << "/outline/style"
                                              << Json("dashed") << "Caixa das legendas: linha: «double» → Tracejada";
    }
    void repairs()
    {
        QFETCH(Json, profile);
        QFETCH(QString, field);
        QFETCH(Json, repaired);
        QFETCH(QString, message);
        const auto read = readProfileFile(fileWith(profile));
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        // Exactly one message is expected, so each row may break only one field. The last check
        // below repairs the result again and must find nothing, which means a repaired value
        // always has to be acceptable itself.
        QCOMPARE(read->repairs, QStringList{message});
        const Json::json_pointer at(field.toStdString());
        // contains() with a pointer looks down the path, as in /area/l. Numbers are then compared
        // as doubles, so that 45 and 45.0 count as equal whatever type the repair stored.
        if (repaired.is_null())
            QVERIFY(!read->profile->contains(at));
        else if (repaired.is_number())
            QCOMPARE(read->profile->at(at).get<double>(), repaired.get<double>());
        else
            QCOMPARE_JSON(read->profile->at(at), repaired);
        // What the panel would now show is the repaired value.
        QVERIFY(repairProfile(*read->profile).repairs.isEmpty());
    }

    // Values that look doubtful but must be left exactly as written, without a message.
    void nothingToRepair_data()
    {
        QTest::addColumn<Json>("profile");
        QTest::newRow("the limits themselves") << js("{'v':2,'area':{'l':45,'r':0,'t':90,'b':0,'s':2.5}}");
        QTest::newRow("smallest size") << js("{'v':2,'area':{'s':0.3}}");
        // The defaults 58.05 and 1.68 are not multiples of 0.5, so margins must not be rounded to
        // steps on reading.
        QTest::newRow("default margins off the half-percent steps") << js("{'v':2,'area':{'t':58.05,'b':1.68}}");
        QTest::newRow("colours by name are colours") << js("{'v':2,'look':{'bg':'black','fg':'#FFF'}}");
        QTest::newRow("shadow as true or text") << js("{'v':2,'look':{'shadow':true},'outline':{'style':'solid'}}");
        QTest::newRow("shadow as numeric text") << js("{'v':2,'look':{'shadow':'2'}}");
        QTest::newRow("grid as numeric text") << js("{'v':2,'grid':'0.35'}");
        // A grid of 7 would be out of range in version 2. In version 1 the value is never used,
        // because upgradeProfile drops it, so no correction is told.
        QTest::newRow("version 1 grid is dropped, not repaired") << js("{'v':1,'grid':7}");
        QTest::newRow("every weight offered") << js("{'v':2,'weight':600,'font':'source'}");
        QTest::newRow("empty profile") << Json::object();
        QTest::newRow("the built-in profile") << defaultProfile();
    }
    void nothingToRepair()
    {
        QFETCH(Json, profile);
        const auto read = readProfileFile(fileWith(profile));
        QVERIFY(read.ok());
        QCOMPARE(read->repairs, QStringList());
        // The whole record comes back unchanged: reading neither completes nor upgrades it, and
        // text such as 0.35 remains text.
        QCOMPARE_JSON(*read->profile, profile);
    }

    // Five faults in one file give five lines under a single heading, so one repair does not hide
    // or stop the next.
    void severalRepairsAreAllTold()
    {
        const auto read = readProfileFile(
            fileWith(js("{'v':2,'area':{'l':-5,'t':180,'s':100},'look':{'fg':'rosa-choque'},'font':'x'}")));
        QVERIFY(read.ok());
        QCOMPARE(repairsText(read->repairs),
                 QStringLiteral("Valores corrigidos (estavam fora dos limites do painel):\n"
                                "Margem esquerda: -5 % → 0 %\n"
                                "Margem de cima: 180 % → 90 %\n"
                                "Tamanho da letra: 10000 % → 250 %\n"
                                "Cor das legendas: «rosa-choque» → #ffffff\n"
                                "Letra: «x» → Atkinson Hyperlegible Next"));
        // Without repairs there is no heading either, so the text can be tested for being empty.
        QCOMPARE(repairsText({}), QString());
        // The repaired record is what is drawn.
        const Area area = areaFrom(completeProfile(upgradeProfile(*read->profile))["area"]);
        // The record has no r, b or v, so it is completed before areaFrom reads it. The three
        // values checked are the repaired ones and not the defaults, which for t would be 58.05.
        QCOMPARE(area.l, 0.0);
        QCOMPARE(area.t, 90.0);
        QCOMPARE(area.s, 2.5);
    }

    // The grid of 0.2 is within the limits, yet after upgrading it reads 0.5, the default: the
    // version decides and not the value. The letter chosen in the same file is kept.
    void versionOneLosesItsGrid()
    {
        const auto read = readProfileFile(fileWith(js("{'v':1,'grid':0.2,'font':'source','weight':600}")));
        QVERIFY(read.ok());
        const Json profile = completeProfile(upgradeProfile(*read->profile));
        QCOMPARE_JSON(profile["grid"], Json(0.5));
        QCOMPARE_JSON(profile["font"], Json("source"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("profileFile");
        QTest::addColumn<QString>("configurationFile");
        QTest::newRow("slash") << "Sala 1/2" << "Perfil Sala 1-2.json" << "Configuração Sala 1-2.json";
        // Nine characters, each replaced by one hyphen, so the length of the name does not change.
        QTest::newRow("every refused character")
            << "a\\b/c:d*e?f\"g<h>i|j" << "Perfil a-b-c-d-e-f-g-h-i-j.json" << "Configuração a-b-c-d-e-f-g-h-i-j.json";
        QTest::newRow("accents kept") << "São Carlos" << "Perfil São Carlos.json" << "Configuração São Carlos.json";
        // Only the configuration has a fallback for an empty name; the profile file keeps the
        // space before its extension.
        QTest::newRow("no venue") << "" << "Perfil .json" << "Configuração Sala.json";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, profileFile);
        QFETCH(QString, configurationFile);
        QCOMPARE(profileFileName(name), profileFile);
        QCOMPARE(configurationFileName(name), configurationFile);
    }

    void information_data()
    {
        QTest::addColumn<Json>("origin");
        QTest::addColumn<QString>("text");
        // The stored timestamp is shown as day, month and year: 2026-03-04 becomes 04/03/2026.
        QTest::newRow("whole configuration")
            << js("{'app':'Ombrel Duvarivozeza','tecnico':'Rui','data':'2026-03-04T12:00:00.000Z',"
                  "'ecra':{'nome':'LED-1','largura':3840,'altura':768},'notas':'balcão'}")
            << "Configurado no Ombrel Duvarivozeza por Rui a 04/03/2026.\nEcrã: LED-1 (3840×768).\nNotas: balcão";
        QTest::newRow("screen without a name")
            << js("{'app':'Ombrel Duvarivozeza','ecra':{'nome':'','largura':1920,'altura':1080}}")
            << "Configurado no Ombrel Duvarivozeza.\nEcrã: ? (1920×1080).";
        // A missing side is shown as a question mark, as an empty name is in the row above, and
        // the rest of the line is kept.
        QTest::newRow("screen with a width only")
            << js("{'app':'Ombrel Duvarivozeza','ecra':{'nome':'LED-1','largura':1920}}")
            << "Configurado no Ombrel Duvarivozeza.\nEcrã: LED-1 (1920×?).";
        // The width is the largest unsigned 64-bit number. Read as a signed one it would turn
        // negative, so it must be printed as it stands. The height given as text is shown without
        // quotes.
        QTest::newRow("sides written by hand")
            << js("{'app':'Ombrel Duvarivozeza','ecra':{'nome':'LED-1','largura':18446744073709551615,'altura':'768'}}")
            << "Configurado no Ombrel Duvarivozeza.\nEcrã: LED-1 (18446744073709551615×768).";
        // Empty texts count as absent: their parts of the sentence and the line for notes are left
        // out, labels included.
        QTest::newRow("no technician, no date")
            << js("{'app':'Ombrel Duvarivozeza','tecnico':'','notas':''}") << "Configurado no Ombrel Duvarivozeza.";
        QTest::newRow("exported profile has none") << Json() << "";
        // Without app nothing is shown at all, even when other fields are filled in.
        QTest::newRow("origem without app") << js("{'sala':'X'}") << "";
    }
    void information()
    {
        QFETCH(Json, origin);
        QFETCH(QString, text);
        QCOMPARE(importInformation(origin), text);
    }

    // The sources are tried in order: nome, then the venue in origem, then the file name, and at
    // last a fixed word. Each one is passed over when it is blank.
    void proposal_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<Json>("origin");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("proposal");
        // Spaces at the ends are removed and runs of them inside are reduced to one.
        QTest::newRow("nome") << "  Sala   1 " << Json() << "x.json" << "Sala 1";
        QTest::newRow("venue when no nome") << "" << js("{'sala':'CCB'}") << "x.json" << "CCB";
        // The extension is recognised whatever its letter case, and the rest of the file name
        // keeps its own.
        QTest::newRow("file name without .JSON") << "" << Json() << "Teatro Aberto.JSON" << "Teatro Aberto";
        // nome and sala hold only spaces, and .json leaves nothing once the extension is removed,
        // so the fixed word is used.
        QTest::newRow("nothing left") << " " << js("{'sala':' '}") << ".json" << "Importado";
    }
    void proposal()
    {
        QFETCH(QString, nome);
        QFETCH(Json, origin);
        QFETCH(QString, fileName);
        QFETCH(QString, proposal);
        ProfileFile file;
        file.name = nome;
        // origin is held through a pointer. Rows with an empty Json give a valid pointer to a null
        // value, so it is the value that importProposal must find to be without a venue.
        file.origin = std::make_shared<Json>(origin);
        QCOMPARE(importProposal(file, fileName), proposal);
    }

    // takenName answers with the spelling already in use, or with an empty text when the name is
    // free.
    void takenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("taken");
        QTest::newRow("other case of a stored name gives its spelling") << "CCB" << "ccb";
        // This name is not in the list that takenNames() passes, so the built-in profile is
        // checked in addition to the stored ones.
        QTest::newRow("built-in in lower case") << "predefinição" << "Predefinição";
        QTest::newRow("free") << "CCB 2" << "";
        // Only letter case is ignored: a and ã remain different letters, so this name is free
        // although São Carlos is stored.
        QTest::newRow("accent matters") << "Sao Carlos" << "";
        // Ignoring case has to work beyond ASCII, since Ã must match ã.
        QTest::newRow("accented upper case") << "SÃO CARLOS" << "São Carlos";
    }
    void takenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, taken);
        QCOMPARE(takenName(name, {QStringLiteral("ccb"), QStringLiteral("São Carlos")}), taken);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// meta-object code, which a Q_OBJECT class defined in a source file requires.
QTEST_GUILESS_MAIN(ProfileFileTest)
#include "tst_profile_file.moc"
