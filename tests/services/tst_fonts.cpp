/*
 * Checks that the fonts carried in the app's resources register with Qt, that a file which cannot
 * be loaded is reported by its path without stopping the others, and that the editor font has the
 * intended size and line height. FontLoader does this work in two parts and hands over the family
 * names when it is waited for. Registered families stay in the font database of the whole process,
 * so a test that expects a family to be absent has to run before those that load it.
 */
#include "services/log/EventLog.h"
#include "services/theme/FontLoader.h"
#include "services/theme/Fonts.h"
#include "services/theme/LineGap.h"

#include "MemoryStore.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

using namespace ombrel::app;

// Qt Test runs the slots in the order they are declared, which the first test relies on.
class FontsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First, while no other test has registered these: the second part is
    // held back until it is asked for, so that registering it (which holds
    // the font database) never slows the measuring of the first picture.
    void theRestWaitsUntilAskedFor()
    {
        const QString atkinson = QStringLiteral("Atkinson Hyperlegible Next");
        QVERIFY(!QFontDatabase::families().contains(atkinson));
        // The first list is loaded at once, the second only when wait() asks for it.
        FontLoader loader({":/fonts/JetBrainsMono_400Regular.ttf"}, {":/fonts/AtkinsonHyperlegibleNext_400Regular.ttf"});
        QCOMPARE(loader.waitFirst(), QStringList{"JetBrains Mono"});
        // Gives a second part that had started too early the time to show itself before the check.
        QTest::qWait(50);
        QVERIFY(!QFontDatabase::families().contains(atkinson));
        // wait() returns the families of both parts, with Atkinson in front although its file was
        // loaded last.
        QCOMPARE(loader.wait(), (QStringList{atkinson, "JetBrains Mono"}));
        QVERIFY(QFontDatabase::families().contains(atkinson));
    }

    void carriedFontsRegister()
    {
        QStringList failed;
        const QStringList families = registerCarriedFonts([&failed](const QString &a) { failed << a; });
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(", ")));
        QVERIFY(families.contains("Atkinson Hyperlegible Next"));
        QVERIFY(families.contains("Source Sans 3"));
        QVERIFY(families.contains("JetBrains Mono"));
        // QFontInfo tells the font really in use, where QFont would only repeat the family asked
        // for, so a substitute is noticed here.
        QCOMPARE(QFontInfo(editorFont(18)).family(), QStringLiteral("JetBrains Mono"));
    }

    void aMissingFontIsRecordedAndTheRestLoad()
    {
        MemoryStore store;
        EventLog log(store);
        // The missing file comes first, so the family returned shows that loading went on after
        // the failure.
        const QStringList families = registerFonts({":/fonts/Missing.ttf", ":/fonts/JetBrainsMono_400Regular.ttf"},
                                                   [&log](const QString &a) { log.resourceFailed(a); });
        QCOMPARE(families, QStringList{"JetBrains Mono"});
        QCOMPARE(log.entries().size(), std::size_t(1));
        QCOMPARE(log.entries()[0].m, QStringLiteral("Não foi possível carregar um recurso da app"));
        QCOMPARE(log.entries()[0].d, QStringLiteral(":/fonts/Missing.ttf"));
    }

    void fontsLoadedBesideTheStartAreThereOnceWaitedFor()
    {
        FontLoader loader({":/fonts/Missing.ttf", ":/fonts/SourceSans3_600SemiBold.ttf"});
        QStringList failed;
        const auto collect = [&failed](const QString &a) { failed << a; };
        const QStringList families = loader.wait(collect);
        QVERIFY(families.contains("Source Sans 3"));
        // Told on this thread, and only once.
        QCOMPARE(loader.wait(collect), families);
        QCOMPARE(failed, QStringList{":/fonts/Missing.ttf"});
        QFont semibold(QStringLiteral("Source Sans 3"));
        semibold.setWeight(QFont::DemiBold);
        QCOMPARE(QFontInfo(semibold).family(), QStringLiteral("Source Sans 3"));
    }

    // The loader begun before the window exists goes to the first window
    // that asks; later ones load their own, and one nobody took is settled.
    void anEarlyLoaderIsHandedOverOnce()
    {
        FontLoader::startEarly();
        const std::unique_ptr<FontLoader> early = FontLoader::takeEarly();
        QVERIFY(early->wait().contains("JetBrains Mono"));
        FontLoader::dropEarly(); // already taken: nothing to settle
        const std::unique_ptr<FontLoader> later = FontLoader::takeEarly();
        QVERIFY(later.get() != early.get());
        QVERIFY(later->wait().contains("Atkinson Hyperlegible Next"));
        FontLoader::startEarly();
        FontLoader::dropEarly();
    }

    void editorLinesAreOnePointFiftyFiveTall_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {10, 15, 22, 28})
            QTest::addRow("%d px", size) << size;
    }

    void editorLinesAreOnePointFiftyFiveTall()
    {
        QFETCH(int, size);
        // Repeated here so that this test also works when it is run alone.
        registerCarriedFonts();
        // With the factor 1.55 of the test's name, size 22 should give 34.1 pixels. Half a pixel
        // is allowed for rounding in the font's metrics.
        QVERIFY(qAbs(QFontMetricsF(editorFont(size)).lineSpacing() - editorLineHeight * size) < 0.5);
    }

    void lineGapLeavesOtherBytesAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a font") << QByteArray("PK\x03\x04 a zip, not a font");
        // The length is given because the text contains zero bytes; without it QByteArray would
        // stop at the first one and this row would be empty.
        QTest::newRow("directory past the end") << QByteArray("\0\1\0\0\0\x40\0\0\0\0\0\0", 12);
    }

    void lineGapLeavesOtherBytesAlone()
    {
        QFETCH(QByteArray, bytes);
        // Data that cannot be read as a font has to come back byte for byte, not shortened or
        // emptied.
        QCOMPARE(withLineHeight(bytes, 1.55), bytes);
    }

    void editorLetterSize()
    {
        // Zero stands for "no size chosen" and gives the default of 15.
        QCOMPARE(editorFont(0).pixelSize(), 15);
        QCOMPARE(editorFont(22).pixelSize(), 22);
    }
};

// Fonts need a QGuiApplication, so the variant without a GUI would not do here.
QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
