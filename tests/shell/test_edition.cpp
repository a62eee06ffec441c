/*
 * Checks how an application identifier selects the edition and what the two built-in
 * configurations contain. The choice rows change a valid identifier by one byte or by its length
 * to show that the match is exact. The configurations test then feeds the real identifier back
 * through editionFor, which ties the two halves together.
 */
#include "shell/AppConfig.h"
#include "shell/Edition.h"

#include <QTest>

using namespace ombrel::shell;

class TestEdition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QByteArray>("identifier");
        QTest::addColumn<bool>("duvarivozeza");
        QTest::newRow("exact identifier") << QByteArray("pt.ombrel.duvarivozeza") << true;
        QTest::newRow("one byte differs") << QByteArray("pt.ombrel.duvarivozezA") << false;
        QTest::newRow("first byte differs") << QByteArray("Pt.ombrel.duvarivozeza") << false;
        QTest::newRow("longer") << QByteArray("pt.ombrel.duvarivozeza2") << false;
        QTest::newRow("trailing blank") << QByteArray("pt.ombrel.duvarivozeza ") << false;
        QTest::newRow("shorter") << QByteArray("pt.ombrel.duvarivozez") << false;
        // The identifier has 22 bytes, so the length 23 takes in the NUL. Without it the
        // constructor would stop at the NUL and this row would equal the first.
        QTest::newRow("trailing NUL") << QByteArray("pt.ombrel.duvarivozeza\0", 23) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("editor build") << vadoduziConfig().identifier << false;
    }
    void choice()
    {
        QFETCH(QByteArray, identifier);
        QFETCH(bool, duvarivozeza);
        QCOMPARE(editionFor(identifier) == Edition::Duvarivozeza, duvarivozeza);
    }

    void configurations()
    {
        const AppConfig d = duvarivozezaConfig();
        QCOMPARE(d.productName, QStringLiteral("Ombrel Duvarivozeza"));
        QCOMPARE(d.version, QStringLiteral("1.2.0"));
        QVERIFY(d.updaterEndpoint.endsWith(QLatin1String("/software-ombrel-legendas/duvarivozeza/latest.json")));
        QCOMPARE(editionFor(d.identifier), Edition::Duvarivozeza);
        for (const AppConfig &c : {d, vadoduziConfig()}) {
            const WindowEntry *main = c.window(QStringLiteral("main"));
            QVERIFY(main);
            QCOMPARE(main->size, QSize(1440, 900));
            QCOMPARE(main->minimumSize, QSize(900, 560));
            // Both editions describe the main window as hidden at first, and its title must follow
            // the product name.
            QVERIFY(!main->visible);
            QCOMPARE(main->title, c.productName);
        }
    }
};

QTEST_GUILESS_MAIN(TestEdition)
#include "test_edition.moc"
