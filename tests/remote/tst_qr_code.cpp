// The audience's address as a QR code, read back by a real reader (zbarimg)
// into the same address.
#include "remote/network/QrCode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using ombrel::remote::qrImage;

// Checks the image with a separate reader, so an error in the drawing can't be hidden by the same
// error in the reading.
class QrCodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("an audience's address") << "http://192.168.1.20:8765/vista#c=Gjh6cGdWZFyPByrLjxr2kw";
        QTest::newRow("an IPv6 address") << "http://[fe80::1]:8765/vista#c=Gjh6cGdWZFyPByrLjxr2kw";
        // The address is compared as a URL, so the accent may travel percent-encoded.
        QTest::newRow("letters beyond ASCII") << "http://10.0.0.2:8765/sobreposicao?perfil=Transmissão#c=abc";
    }

    void readsBack()
    {
        QFETCH(QString, text);
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // Without the reader this test is skipped, while the one for long texts still runs.
        if (zbar.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        const QUrl address(text);
        const QImage image = qrImage(address, 6);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // The quiet zone is white all round.
        for (int i = 0; i < image.width(); ++i) {
            QCOMPARE(image.pixel(i, 0), qRgb(255, 255, 255));
            QCOMPARE(image.pixel(0, i), qRgb(255, 255, 255));
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qr.png"));
        QVERIFY(image.save(file));
        QProcess reader;
        // Every kind of code is turned off and then QR alone on, in that order. The raw output has
        // no type name before the text.
        reader.start(zbar, {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", file});
        QVERIFY(reader.waitForFinished(30000));
        const QByteArray read = reader.readAllStandardOutput().trimmed();
        QCOMPARE(QUrl::fromEncoded(read), address);
    }

    void tooLongForACode()
    {
        // Even the largest QR code holds fewer than 3000 bytes, so 8000 letters have to give a
        // null image.
        QVERIFY(qrImage(QUrl(QStringLiteral("http://10.0.0.2/") + QString(8000, QLatin1Char('x')))).isNull());
    }
};

QTEST_GUILESS_MAIN(QrCodeTest)
#include "tst_qr_code.moc"
