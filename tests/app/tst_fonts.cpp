/*
 * Checks that the application's fonts load and that the editor font resolves to the right family
 * and size. Failures reach the tests through the callback given to the loader, either gathered in
 * a list or passed to an EventLog over a MemoryStore.
 */
#include "app/log/EventLog.h"
#include "app/theme/Fonts.h"

#include "MemoryStore.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

using namespace ombrel::app;

class FontsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void carriedFontsRegister()
    {
        QStringList failed;
        const QStringList families = registerCarriedFonts([&failed](const QString &a) { failed << a; });
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(", ")));
        QVERIFY(families.contains("Atkinson Hyperlegible Next"));
        QVERIFY(families.contains("Source Sans 3"));
        QVERIFY(families.contains("JetBrains Mono"));
        // QFontInfo tells which font is really used, so a silent substitution by the system would
        // fail here.
        QCOMPARE(QFontInfo(editorFont(18)).family(), QStringLiteral("JetBrains Mono"));
    }

    // The missing path comes first, which proves that loading goes on after a failure.
    void aMissingFontIsRecordedAndTheRestLoad()
    {
        MemoryStore store;
        EventLog log(store);
        const QStringList families = registerFonts({":/fonts/Missing.ttf", ":/fonts/JetBrainsMono_400Regular.ttf"},
                                                   [&log](const QString &a) { log.resourceFailed(a); });
        QCOMPARE(families, QStringList{"JetBrains Mono"});
        QCOMPARE(log.entries().size(), std::size_t(1));
        QCOMPARE(log.entries()[0].m, QStringLiteral("Não foi possível carregar um recurso da app"));
        QCOMPARE(log.entries()[0].d, QStringLiteral(":/fonts/Missing.ttf"));
    }

    void editorLetterSize()
    {
        // Size 0 falls back to 15 pixels, while 22 is used as given.
        QCOMPARE(editorFont(0).pixelSize(), 15);
        QCOMPARE(editorFont(22).pixelSize(), 22);
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
