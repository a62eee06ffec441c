// Which language each output shows, headless: the steps carry every language
// in use, and each output picks its rows from the same state: one language
// alone (a blank where the surtitle has no translation), or two stacked in
// the chosen order (the script's own text standing in for a missing one).
#include "presentation/console/Steps.h"
#include "presentation/show/OutputLanguages.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"
#include "presentation/window/OutputChoices.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::presentation;

// The data tables carry OutputLanguages as a column, which needs a metatype; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(ombrel::presentation::OutputLanguages)

namespace {

const QStringList trilingual{QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("fr")};

// Drops the formatting: the runs of a row are put together without a separator and the rows joined
// by a slash, so "Ao *teatro*.", three runs, reads "Ao teatro."
QString plain(const TextBlock &text)
{
    QStringList rows;
    for (const Row &row : text) {
        QString r;
        for (const Run &run : row)
            r += run.text;
        rows << r;
    }
    return rows.join(QLatin1Char('/'));
}

// "first | second", or "first" alone.
QString shown(const LanguageRows &rows)
{
    return rows.second ? plain(rows.first) + QStringLiteral(" | ") + plain(*rows.second) : plain(rows.first);
}

// The own text stands twice in a step: in lines and text, and as the first entry of texts. A
// translation not asked for gets no entry at all, rather than an empty one, and that absence is
// what the fallbacks turn on. Any language but English gets the French sentence.
ShowStep stepWith(const QStringList &langs)
{
    ShowStep step;
    step.index = 0;
    step.lines = {QStringLiteral("Aonde vais?")};
    step.text = formatSurtitle(step.lines);
    step.texts.append({QStringLiteral("pt"), step.lines, step.text});
    for (const QString &lang : langs) {
        const QStringList lines{lang == QLatin1String("en") ? QStringLiteral("Where are you going?")
                                                            : QStringLiteral("Où vas-tu ?")};
        step.texts.append({lang, lines, formatSurtitle(lines)});
    }
    return step;
}

// Three surtitles with different gaps: the first has all three languages, the second lacks
// English, the third lacks French. In FOCON mode the TIRA adds no step, so the third comes right
// after the second.
const char *trilingualScript = "#= Línguas: pt, en, fr\n#% Numeração: 5 em 5\n\n"
                     "Aonde vais, Carmen?\n#[en] Where are you going, Carmen?\n#[fr] Où vas-tu, Carmen ?\n\n"
                     "Ao *teatro*.\n#[fr] Au théâtre.\n\n"
                     "[TIRA]\n\n"
                     "Adeus.\n#[en] Goodbye.\n";

// The languages are taken from the parsed blocks and set on the model before ShowModel takes
// ownership of it, so the states it publishes can list them.
std::unique_ptr<ShowModel> showOf(const char *text)
{
    script::Blocks blocks = script::parse(QString::fromUtf8(text));
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    rules->setLanguages(script::scriptLanguages(blocks).all);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{});
}

} // namespace

class OutputLanguagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Alone, a missing translation stays blank; stacked, the own text takes its place, and where
    // that would leave the own text twice it is shown once. With fr + en and only English there,
    // the result is "Aonde vais?" above "Where are you going?"; with neither there, "Aonde vais?"
    // alone.
    void rowsOfAChoice_data()
    {
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<OutputLanguages>("langs");
        QTest::addColumn<QString>("expected");
        const QString pt = QStringLiteral("Aonde vais?");
        const QString en = QStringLiteral("Where are you going?");
        const QString fr = QStringLiteral("Où vas-tu ?");
        const QStringList both{QStringLiteral("en"), QStringLiteral("fr")};
        const QStringList onlyEn{QStringLiteral("en")};
        QTest::newRow("own language by default") << both << OutputLanguages{} << pt;
        QTest::newRow("own language chosen") << both << OutputLanguages{"pt", {}} << pt;
        QTest::newRow("a translation alone") << both << OutputLanguages{"en", {}} << en;
        QTest::newRow("missing translation alone is a blank") << onlyEn << OutputLanguages{"fr", {}} << QString();
        QTest::newRow("own and a translation stacked") << both << OutputLanguages{"pt", "fr"} << pt + " | " + fr;
        QTest::newRow("order chosen: translation above") << both << OutputLanguages{"fr", "pt"} << fr + " | " + pt;
        QTest::newRow("two translations stacked") << both << OutputLanguages{"en", "fr"} << en + " | " + fr;
        QTest::newRow("stacked, missing second: own text alone") << onlyEn << OutputLanguages{"pt", "fr"} << pt;
        QTest::newRow("stacked, missing first: own text alone") << onlyEn << OutputLanguages{"fr", "pt"} << pt;
        QTest::newRow("stacked translations, one missing: own in its place")
            << onlyEn << OutputLanguages{"fr", "en"} << pt + " | " + en;
        QTest::newRow("stacked translations, both missing: own text") << QStringList() << OutputLanguages{"en", "fr"} << pt;
        // The script has no German, so the choice falls back to the own text. A language that the
        // script lists and only this step lacks gives a blank instead.
        QTest::newRow("a language the script lacks shows its own") << both << OutputLanguages{"de", {}} << pt;
        QTest::newRow("a second the script lacks is no stack") << both << OutputLanguages{"en", "de"} << en;
        QTest::newRow("the same language twice is no stack") << both << OutputLanguages{"fr", "fr"} << fr;
    }
    void rowsOfAChoice()
    {
        QFETCH(QStringList, translations);
        QFETCH(OutputLanguages, langs);
        QFETCH(QString, expected);
        QCOMPARE(shown(rowsIn(stepWith(translations), langs, trilingual)), expected);
    }

    // The blank slide has a Portuguese entry without rows. In none of the nine choices may a
    // fallback put text there, or a stacked choice add a second block.
    void blankSlideStaysBlankInEveryChoice()
    {
        ShowStep tira;
        tira.index = 2;
        tira.tira = true;
        tira.texts.append({QStringLiteral("pt"), {}, {}});
        for (const OutputLanguages &langs : languageOptions(trilingual)) {
            const LanguageRows rows = rowsIn(tira, langs, trilingual);
            QVERIFY2(rows.first.isEmpty() && !rows.second, qPrintable(languagesLabel(langs)));
        }
    }

    // Reading a key is lenient, writing it is strict: case and spaces are put right (PT-br becomes
    // pt-BR), a repeated language counts once, and an unknown second part is dropped while the
    // first is kept. A key that names no language gives the default choice, which is written as an
    // empty key.
    void choiceKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<OutputLanguages>("langs");
        QTest::addColumn<QString>("written");
        QTest::newRow("nothing: the own language") << QString() << OutputLanguages{} << QString();
        QTest::newRow("one") << "en" << OutputLanguages{"en", {}} << "en";
        QTest::newRow("stacked in order") << "fr+pt" << OutputLanguages{"fr", "pt"} << "fr+pt";
        QTest::newRow("letter case and spaces") << " PT-br + EN " << OutputLanguages{"pt-BR", "en"} << "pt-BR+en";
        QTest::newRow("twice the same") << "en+en" << OutputLanguages{"en", {}} << "en";
        QTest::newRow("not a language") << "risos" << OutputLanguages{} << QString();
        QTest::newRow("second not a language") << "en+123456" << OutputLanguages{"en", {}} << "en";
    }
    void choiceKeys()
    {
        QFETCH(QString, key);
        QFETCH(OutputLanguages, langs);
        QFETCH(QString, written);
        QCOMPARE(languagesFromKey(key), langs);
        QCOMPARE(languagesKey(langs), written);
    }

    // Three languages give 3 single choices and 3 × 2 = 6 pairs, nine in all; pt + en and en + pt
    // are separate because the order says which stands above.
    void optionsAreEachAloneThenEveryOrderedPair()
    {
        QStringList labels;
        for (const OutputLanguages &o : languageOptions(trilingual))
            labels << languagesLabel(o);
        QCOMPARE(labels, (QStringList{"pt", "en", "fr", "pt + en", "pt + fr", "en + pt", "en + fr", "fr + pt", "fr + en"}));
    }

    // go() puts the first surtitle on air, so next is the second. Missing translations leave no
    // gap in texts, so a position there doesn't tell the language: index 1 is English on air but
    // French in next. Go by lang instead.
    void stateCarriesEveryLanguageOfEachStep()
    {
        auto show = showOf(trilingualScript);
        show->publish(ShowChange::Start);
        QVERIFY(show->go());
        const ShowState &s = show->state();
        QCOMPARE(s.languages, trilingual);
        QCOMPARE(s.onAir.texts.size(), 3);
        QCOMPARE(s.onAir.texts[1].lang, QStringLiteral("en"));
        QCOMPARE(plain(s.onAir.texts[1].text), QStringLiteral("Where are you going, Carmen?"));
        QCOMPARE(plain(s.onAir.texts[2].text), QStringLiteral("Où vas-tu, Carmen ?"));
        // The next step has no English: it is not carried; the own text keeps its markup.
        QCOMPARE(s.next.texts.size(), 2);
        QCOMPARE(s.next.texts[1].lang, QStringLiteral("fr"));
        // "Ao ", "teatro" and the full stop are three runs; the middle one, between asterisks in
        // the script, is italic.
        QCOMPARE(s.next.texts[0].text.front().size(), 3);
        QVERIFY(s.next.texts[0].text.front()[1].italic);
    }

    // One state, many outputs: each projection picks its own language.
    void eachOutputPicksItsLanguageFromOneState()
    {
        auto show = showOf(trilingualScript);
        show->publish(ShowChange::Start);
        QVERIFY(show->go());
        QVERIFY(show->go()); // "Ao teatro": no English
        const ShowState &s = show->state();
        // The lambda holds the state by reference, so the calls after blackout() see the black
        // screen without fetching the state again.
        const auto message = [&s](const OutputLanguages &langs) { return projectionMessage(s, std::nullopt, langs); };
        QCOMPARE(plain(message({"pt", {}}).text), QStringLiteral("Ao teatro."));
        QCOMPARE(plain(message({"en", {}}).text), QString());
        // A missing translation leaves the output empty but not black; the two must stay apart,
        // since the show is still on.
        QVERIFY(!message({"en", {}}).black);
        QCOMPARE(plain(message({"pt", "fr"}).text), QStringLiteral("Ao teatro."));
        QCOMPARE(plain(*message({"pt", "fr"}).second), QStringLiteral("Au théâtre."));
        QVERIFY(!message({"pt", "en"}).second);
        // The next is laid out ahead in the output's language: "Adeus" has no French.
        QCOMPARE(plain(*message({"en", {}}).next), QStringLiteral("Goodbye."));
        QVERIFY(!message({"fr", {}}).next);
        QVERIFY(show->blackout());
        QVERIFY(message({"pt", "fr"}).black);
        QVERIFY(!message({"pt", "fr"}).second);
    }

    // The sample needs no step on air: neither publish() nor go() is called first. It is a single
    // text, so it fills both halves of a stacked choice.
    void configurationSampleShownStackedToo()
    {
        auto show = showOf(trilingualScript);
        show->setSample(formatSurtitle({QStringLiteral("Amostra")}));
        show->setConfig(true);
        const ProjectionMessage m = projectionMessage(show->state(), std::nullopt, {"pt", "en"});
        QCOMPARE(plain(m.text), QStringLiteral("Amostra"));
        QCOMPARE(plain(*m.second), QStringLiteral("Amostra"));
    }

    // With no languages declared the list holds only pt. Both en and fr are then unknown to the
    // script, so the output falls back to the own text instead of going blank.
    void scriptWithoutTranslationsIsOneLanguage()
    {
        auto show = showOf("Um\n\nDois\n");
        show->publish(ShowChange::Start);
        QVERIFY(show->go());
        QCOMPARE(show->state().languages, QStringList{"pt"});
        QCOMPARE(show->state().onAir.texts.size(), 1);
        QCOMPARE(plain(projectionMessage(show->state(), std::nullopt, {"en", "fr"}).text), QStringLiteral("Um"));
    }

    // A choice is stored under its output as the text that languagesKey() writes, here pt+fr, and
    // reading the record back must give choices equal to those stored.
    void choiceRememberedWithItsDisplay()
    {
        const std::vector<Monitor> all{{QStringLiteral("A"), QRect(0, 0, 1920, 1080)},
                                       {QStringLiteral("B"), QRect(1920, 0, 1280, 720)},
                                       {QStringLiteral("C"), QRect(3200, 0, 1280, 720)}};
        std::vector<OutputChoice> choices = outputChoices(Json(), QStringLiteral("here"), all, all[0]);
        choices[0].langs = {"en", {}};
        choices[1].langs = {"pt", "fr"};
        const Json stored = rememberChoices(Json(), QStringLiteral("here"), choices);
        QCOMPARE(QString::fromStdString(stored[0]["outputs"][1]["langs"].get<std::string>()), QStringLiteral("pt+fr"));
        QCOMPARE(outputChoices(stored, QStringLiteral("here"), all, all[0]), choices);
        // A remembered choice from before languages were chosen reads as the own language.
        Json old = stored;
        old[0]["outputs"][0].erase("langs");
        QCOMPARE(outputChoices(old, QStringLiteral("here"), all, all[0])[0].langs, OutputLanguages{});
    }
};

QTEST_GUILESS_MAIN(OutputLanguagesTest)
#include "tst_output_languages.moc"
