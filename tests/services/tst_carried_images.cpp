/*
 * Runs checkCarriedImages on one address at a time and compares what it hands to the callback with
 * the expected list, which is empty for a row that should pass. The files on disk are made once in
 * initTestCase, before the rows that need their paths are built.
 */
#include "services/theme/CarriedImages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::app;

class CarriedImagesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        QImage(16, 16, QImage::Format_ARGB32).save(dir.filePath("boa.png"));
        QFile broken(dir.filePath("estragada.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Named .png but filled with text, so the file exists and opens, yet can't be decoded as
        // an image.
        broken.write("isto não é uma imagem");
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("failed");
        QTest::newRow("carried icon") << ":/icons-vadoduzi/32x32.png" << false;
        QTest::newRow("image on disk") << dir.filePath("boa.png") << false;
        QTest::newRow("missing resource") << ":/icons-vadoduzi/64x64.png" << true;
        QTest::newRow("not an image") << dir.filePath("estragada.png") << true;
        QTest::newRow("format for other systems skipped") << ":/icons-vadoduzi/icon.icns" << false;
    }
    void failuresAreReported()
    {
        QFETCH(QString, address);
        QFETCH(bool, failed);
        QStringList reported;
        checkCarriedImages({address}, [&reported](const QString &a) { reported << a; });
        // Comparing whole lists also catches an address reported twice.
        QCOMPARE(reported, failed ? QStringList{address} : QStringList{});
    }
};

QTEST_GUILESS_MAIN(CarriedImagesTest)
#include "tst_carried_images.moc"
