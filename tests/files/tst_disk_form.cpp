/*
 * Checks the bytes that diskBytes makes from a text, a line end and a byte-order mark flag. One
 * table gives these three by hand. The other takes them from decodeScriptBytes, so it covers
 * reading and writing together. QTest runs each _data function first and then calls its partner
 * once per row, passing values by column name, so the names in QFETCH and QTEST must match the
 * columns.
 */
#include "Bytes.h"
#include "files/DiskForm.h"
#include "files/ScriptDecoding.h"

#include <QTest>

using namespace ombrel::files;
using ombrel::Result;

class DiskFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    void writesBackWhatWasRead_data();
    void writesBackWhatWasRead();
};

void DiskFormTest::writes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("eol");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("written");

    // Texts in this table use LF alone; the chosen line end appears only in the expected bytes.
    const QString lf = QStringLiteral("\n"), crlf = QStringLiteral("\r\n");
    QTest::newRow("empty text is one LF") << "" << lf << false << QByteArray("\n");
    QTest::newRow("empty text with CR LF") << "" << crlf << false << QByteArray("\r\n");
    QTest::newRow("no final line end gets one") << "a" << lf << false << QByteArray("a\n");
    QTest::newRow("three empty lines at the end give one line end")
        << "a\n\n\n\n" << lf << false << QByteArray("a\n");
    QTest::newRow("blank lines inside are kept") << "a\n\n\nb" << lf << false
                                                 << QByteArray("a\n\n\nb\n");
    // The last line holds two spaces, so it is not an empty line to be cut, and the text comes out
    // as it went in.
    QTest::newRow("whitespace on the last line is kept") << "a\n  \n" << lf << false
                                                         << QByteArray("a\n  \n");
    QTest::newRow("CR LF everywhere") << "a\nb\n\nc\n" << crlf << false
                                      << QByteArray("a\r\nb\r\n\r\nc\r\n");
    QTest::newRow("byte-order mark") << u"olá"_qs << lf << true
                                     << QByteArray("\xEF\xBB\xBFol\xC3\xA1\n");
    QTest::newRow("byte-order mark and CR LF on empty text") << "" << crlf << true
                                                             << QByteArray("\xEF\xBB\xBF\r\n");
}

void DiskFormTest::writes()
{
    QFETCH(QString, text);
    QFETCH(QString, eol);
    QFETCH(bool, bom);
    QTEST(diskBytes(text, eol, bom), "written");
}

// Decoding a file and writing it back unchanged.
void DiskFormTest::writesBackWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("written");

    // The literals are split after BF because the letters c, a and f would otherwise be read as
    // more hex digits. E9 alone is not valid UTF-8; it is taken as é and written as C3 A9.
    QTest::newRow("byte-order mark with invalid UTF-8 comes back as UTF-8 with the mark")
        << QByteArray("\xEF\xBB\xBF" "caf\xE9\n") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\n");
    QTest::newRow("one CR LF among LF gives CR LF everywhere")
        << QByteArray("a\nb\r\nc\n") << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("lone CR line ends come back as LF") << QByteArray("a\rb\r")
                                                      << QByteArray("a\nb\n");
    QTest::newRow("empty file comes back as one LF") << QByteArray() << QByteArray("\n");
    QTest::newRow("Windows-1252 comes back as UTF-8") << QByteArray("\x93ol\xE1\x94\r\n")
                                                      << QByteArray("\xE2\x80\x9C" "ol\xC3\xA1\xE2\x80\x9D\r\n");
    QTest::newRow("UTF-8 with CR LF is unchanged") << QByteArray("a\xC3\xA7\r\n\r\nb\r\n")
                                                   << QByteArray("a\xC3\xA7\r\n\r\nb\r\n");
    // UTF-16 little-endian has a zero after each of these letters, and a QByteArray built from a
    // plain literal would stop at the first one, hence bytes().
    QTest::newRow("Notepad's Unicode comes back as UTF-8 with the mark")
        << bytes("\xFF\xFEO\0l\0\xE1\0\r\0\n\0") << QByteArray("\xEF\xBB\xBFOl\xC3\xA1\r\n");
    QTest::newRow("zero bytes padding the end are left out")
        << bytes("Ol\xC3\xA1\r\n\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0") << QByteArray("Ol\xC3\xA1\r\n");
    // The input has LF line ends, yet CR LF is expected, so the line end does not follow the input
    // here.
    QTest::newRow("FOCON cue file is written with CR LF")
        << bytes("V200\0hdr\n1\tx\tA\n2\tx\t\n")
        << QByteArray("#@1\r\nA\r\n\r\n#@2\r\n[TIRA]\r\n");
}

void DiskFormTest::writesBackWhatWasRead()
{
    QFETCH(QByteArray, read);
    const Result<DecodedScript> first = decodeScriptBytes(read);
    // QVERIFY returns from the test on failure, so value() is not reached without a decoded
    // script.
    QVERIFY(first.ok());
    const DecodedScript &decoded = first.value();
    const QByteArray written = diskBytes(decoded.text, decoded.eol, decoded.bom);
    QTEST(written, "written");

    // Written once, the file is stable.
    const Result<DecodedScript> second = decodeScriptBytes(written);
    QVERIFY(second.ok());
    const DecodedScript &again = second.value();
    QCOMPARE(diskBytes(again.text, again.eol, again.bom), written);
    QCOMPARE(again.eol, decoded.eol);
    QCOMPARE(again.bom, decoded.bom);
    // Bytes that diskBytes wrote must decode with nothing to report; the status of the first
    // decoding is not checked.
    QVERIFY(again.status.isEmpty());
}

QTEST_GUILESS_MAIN(DiskFormTest)
#include "tst_disk_form.moc"
