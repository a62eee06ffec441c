/*
 * Pins the colours of the two tones and the accents, and the replacement of token names in style
 * sheet text. Everything is computed from values, with no window and no shared state, so the tests
 * can run in any order. Keys that are not recognised are expected to give a default instead of an
 * error.
 */
#include "services/theme/Palette.h"
#include "services/theme/StyleSheet.h"

#include <QTest>

using namespace ombrel::app;

class ThemeTokensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accents_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::newRow("ombrel") << "ombrel" << "#6f6b1c" << "#cdc977";
        QTest::newRow("unknown xyz is olive") << "xyz" << "#6f6b1c" << "#cdc977";
        QTest::newRow("none is olive") << "" << "#6f6b1c" << "#cdc977";
        QTest::newRow("carmen") << "carmen" << "#8b1e2d" << "#e0798a";
    }
    void accents()
    {
        QFETCH(QString, key);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QCOMPARE(Palette::make(Tone::Light, accentFromKey(key))[Token::acc].name(), light);
        QCOMPARE(Palette::make(Tone::Dark, accentFromKey(key))[Token::acc].name(), dark);
    }

    void themes()
    {
        const Palette light = Palette::make(Tone::Light, Accent::Ombrel);
        const Palette dark = Palette::make(Tone::Dark, Accent::Ombrel);
        QCOMPARE(light[Token::bg].name(), QStringLiteral("#f4f2ee"));
        QCOMPARE(dark[Token::bg].name(), QStringLiteral("#141312"));
        QCOMPARE(dark[Token::err].name(), QStringLiteral("#ff6b6b"));
        QCOMPARE(light.channel(LogChannel::File).name(), QStringLiteral("#7a4fc0"));
        // An unknown theme word falls back to following the system.
        QCOMPARE(themeChoiceFromKey("sépia"), ThemeChoice::Auto);
    }

    void everyTokenHasANameAndAColour()
    {
        const Palette p = Palette::make(Tone::Dark, Accent::Carmen);
        // Relies on the tokens being numbered from 0 without gaps, with count after the last one,
        // so a token added before count is covered here without editing the test.
        for (int t = 0; t < int(Token::count); ++t) {
            QVERIFY2(!Palette::tokenName(Token(t)).isEmpty(), qPrintable(QString::number(t)));
            QVERIFY2(p[Token(t)].isValid(), qPrintable(Palette::tokenName(Token(t))));
        }
    }

    void longerTokensAreNotCutByShorterOnes()
    {
        const Palette p = Palette::make(Tone::Light, Accent::Ombrel);
        // Replacing @acc first would turn "@accfg" into "#6f6b1cfg", which is no colour. The order
        // in the text, with the short name in the middle, catches that.
        QCOMPARE(withTokens("@accfg @acc @accsoft", p), QStringLiteral("#ffffff #6f6b1c #efeed6"));
        // The scrim is translucent, and the plain #rrggbb form would lose its alpha.
        QVERIFY(withTokens("@scrim", p).startsWith(QLatin1String("rgba(")));
    }
};

QTEST_GUILESS_MAIN(ThemeTokensTest)
#include "tst_theme_tokens.moc"
