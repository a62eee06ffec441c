/*
 * Checks how translation lines written as #[lang] are read, first one line at a time and then
 * within whole scripts. The table of single lines goes straight to translationLine(), while the
 * later tests pass a script through parse() and hand the resulting blocks to linesIn() and
 * scriptLanguages(). The tests share no state, so none depends on another having run.
 */
#include "script/Parser.h"
#include "script/Translations.h"
#include <QTest>

using namespace ombrel::script;

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("lang");   // empty: not a translation line
        QTest::addColumn<QString>("text");
        QTest::newRow("two letters") << "#[en] Where are you going?" << "en" << "Where are you going?";
        QTest::newRow("three letters") << "#[fra] Où vas-tu ?" << "fra" << "Où vas-tu ?";
        QTest::newRow("region") << "#[pt-BR] Aonde você vai?" << "pt-BR" << "Aonde você vai?";
        QTest::newRow("region digits") << "#[es-419] ¿Adónde?" << "es-419" << "¿Adónde?";
        // The language comes out in lower case and the region in upper case, so PT-br and pt-BR
        // count as one language.
        QTest::newRow("letter case made usual") << "#[PT-br] x" << "pt-BR" << "x";
        QTest::newRow("markup kept") << "#[en] <i>Carmen</i>  " << "en" << "<i>Carmen</i>";
        QTest::newRow("only the first space is the separator") << "#[en]  x" << "en" << " x";
        QTest::newRow("empty translation") << "#[en]" << "en" << "";
        QTest::newRow("a word is a note") << "#[risos] muito" << "" << "";
        QTest::newRow("one letter is a note") << "#[e] x" << "" << "";
        QTest::newRow("no space after the bracket") << "#[en]x" << "" << "";
        QTest::newRow("space before the bracket") << "# [en] x" << "" << "";
        QTest::newRow("digits are no language") << "#[12] x" << "" << "";
        QTest::newRow("bad region") << "#[pt-B] x" << "" << "";
        QTest::newRow("hidden line") << "#![en] x" << "" << "";
        QTest::newRow("text line") << "[en] x" << "" << "";
        QTest::newRow("header line") << "#= Línguas: pt, en" << "" << "";
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QString, lang);
        QFETCH(QString, text);
        const auto tr = translationLine(line);
        // An empty lang marks a row that must be refused. "#[en]" alone is not such a row: it must
        // give a value whose text is empty.
        QCOMPARE(tr.has_value(), !lang.isEmpty());
        if (tr) {
            QCOMPARE(tr->lang, lang);
            QCOMPARE(tr->text, text);
        }
    }

    void blocksCarryTheirTranslations()
    {
        const Blocks blocks = parse(QStringLiteral(
            "#= Título: Carmen\n#= Línguas: pt, EN, fr, en\n\n"
            "Onde vais,\n#[en] Where are you going,\n# pausa longa\nCarmen?\n#[fr] Où vas-tu,\n#[en] Carmen?\n#[risos] nota\n\n"
            "[TIRA]\n#[en] nothing\n\n"
            "# [en] uma nota\n"));
        QCOMPARE(blocks.size(), 4);
        const Block &sub = blocks.at(1);
        QCOMPARE(sub.kind, Kind::Sub);
        QCOMPARE(sub.text, (QStringList{"Onde vais,", "Carmen?"}));
        // The [risos] line fails as a translation and falls back to a note, which keeps its
        // brackets.
        QCOMPARE(sub.notes, (QStringList{"pausa longa", "[risos] nota"}));
        QCOMPARE(sub.translations.size(), 2);
        // The numbers are source lines counted from zero: the header takes 0 and 1, the Portuguese
        // lines are 3 and 6, the English ones 4 and 8.
        QCOMPARE(sub.translations.at(0), (Translation{"en", {"Where are you going,", "Carmen?"}, {4, 8}}));
        QCOMPARE(sub.translations.at(1), (Translation{"fr", {"Où vas-tu,"}, {7}}));
        QCOMPARE(linesIn(sub, u"pt", u"pt"), sub.text);
        QCOMPARE(linesIn(sub, u"fr", u"pt"), QStringList{"Où vas-tu,"});
        // A language without lines gives an empty list, not the block's own text.
        QCOMPARE(linesIn(sub, u"de", u"pt"), QStringList{});
        QCOMPARE(blocks.at(2).kind, Kind::Tira);
        QCOMPARE(blocks.at(3).translations.size(), 0);

        const ScriptLanguages langs = scriptLanguages(blocks);
        QVERIFY(langs.declared);
        QCOMPARE(langs.own, QStringLiteral("pt"));
        // The header's "pt, EN, fr, en" loses its capitals and its duplicate.
        QCOMPARE(langs.all, (QStringList{"pt", "en", "fr"}));
    }

    void undeclaredLanguagesComeFromTheLines()
    {
        const Blocks blocks = parse(QStringLiteral("Um\n#[fr] Un\n\nDois\n#[en] Two\n#[fr] Deux\n"));
        const ScriptLanguages langs = scriptLanguages(blocks);
        QVERIFY(!langs.declared);
        QCOMPARE(langs.own, QStringLiteral("pt"));
        // Order of first appearance, after the own language: sorting would put en before fr.
        QCOMPARE(langs.all, (QStringList{"pt", "fr", "en"}));
    }
};

QTEST_APPLESS_MAIN(TestTranslations)
#include "tst_translations.moc"
