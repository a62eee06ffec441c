/*
 * Checks how the raw bytes of a file become script text, and which bytes are refused as no script
 * at all. Both tests go through decodeScriptBytes(): the rows of decodes() must succeed and pin
 * the text, line end, byte-order mark, FOCON flag and warning, while the other rows mainly pin the
 * yes or no. Text comes out with line feeds only; the line end of the file is reported beside it.
 * Literals with zero bytes inside go through bytes(), since a QByteArray made from a plain literal
 * ends at the first zero.
 */
#include "Bytes.h"
#include "files/ScriptDecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <cmath>

using namespace ombrel::files;
using ombrel::Result;

class ScriptDecodingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void tellsScriptsFromBinaryFiles_data();
    void tellsScriptsFromBinaryFiles();
};

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives no bytes, and the signature checks on the callers' side
    // then fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the byte-order mark and then two bytes for each UTF-16 unit: "a" is 61 00 in
// little-endian and 00 61 in big-endian order. A character beyond U+FFFF is two QChars and so
// takes four bytes.
QByteArray utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray out = order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out.append(order == QSysInfo::LittleEndian ? low : high);
        out.append(order == QSysInfo::LittleEndian ? high : low);
    }
    return out;
}

} // namespace

void ScriptDecodingTest::decodes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("eol");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("focon");
    QTest::addColumn<QString>("status");

    const QString lf = QStringLiteral("\n"), crlf = QStringLiteral("\r\n");
    // A row without the last two arguments expects a file that is not FOCON and an empty status;
    // warned stands for the Windows-1252 message.
    auto row = [&](const char *name, QByteArray in, QString text, QString eol, bool bom,
                   bool focon = false, bool warned = false) {
        QTest::newRow(name) << in << text << eol << bom << focon << (warned ? notUtf8Message() : QString());
    };
    // Windows Notepad's "Unicode" and "Unicode big endian": written back as
    // UTF-8 with the mark.
    auto notepad = [&](const char *name, QByteArray in, QString text, QString eol) {
        QTest::newRow(name) << in << text << eol << true << false << notUtf8Message(u"UTF-16");
    };

    row("empty file", {}, "", lf, false);
    row("plain LF", "a\nb\n", "a\nb\n", lf, false);
    row("CR LF", "a\r\nb\r\n", "a\nb\n", crlf, false);
    // A single CR LF is enough to make the whole file CR LF, even among plain line feeds.
    row("one CR LF among LF line ends", "a\nb\r\nc\n", "a\nb\nc\n", crlf, false);
    // Lone CRs do end lines, but the file is reported as LF, so they are not written back.
    row("only lone CR line ends", "a\rb\r", "a\nb\n", lf, false);
    // The first CR is a line end of its own and the CR LF another, which makes two line feeds and
    // not one.
    row("CR before CR LF", "a\r\r\nb", "a\n\nb", crlf, false);
    row("LF then CR", "a\n\rb", "a\n\nb", lf, false);
    row("UTF-8 accents", "a\xC3\xA7\xC3\xA3o", u"ação"_qs, lf, false);
    row("four-byte UTF-8", "\xF0\x9F\x98\x80", QString::fromUcs4(U"\U0001F600"), lf, false);
    // The length 3 is passed because without it the expected string would end at the zero.
    row("zero byte in UTF-8", bytes("a\0b"), QString::fromUtf16(u"a\0b", 3), lf, false);
    row("byte-order mark", "\xEF\xBB\xBFol\xC3\xA1", u"olá"_qs, lf, true);
    row("byte-order mark alone", "\xEF\xBB\xBF", "", lf, true);
    // Only the first mark is taken off. The "a" stands in a literal of its own because it is a hex
    // digit and would otherwise join the \xBF escape.
    row("second byte-order mark stays in the text", "\xEF\xBB\xBF\xEF\xBB\xBF" "a",
        u"\uFEFFa"_qs, lf, true);
    // The mark does not force UTF-8: the lone E9 is invalid there, so what follows the mark is
    // read as Windows-1252, and the mark is still reported.
    row("byte-order mark with invalid UTF-8", "\xEF\xBB\xBF" "caf\xE9\r\n", u"café\n"_qs,
        crlf, true, false, true);
    row("Latin-1 bytes", "ol\xE1", u"olá"_qs, lf, false, false, true);
    // In Latin-1 these four bytes would be control characters; Windows-1252 has the euro sign, the
    // quotes and the ellipsis there.
    row("Windows-1252 punctuation", "\x80\x93\x94\x85", u"€“”…"_qs, lf, false, false, true);
    row("Windows-1252 unassigned bytes are C1 controls", "\x81\x8D\x8F\x90\x9D",
        u"\u0081\u008D\u008F\u0090\u009D"_qs, lf, false, false, true);
    // C0 AF spells "/" in two bytes where one is enough, which UTF-8 forbids. Here and in the next
    // two rows a strict decoder has to give up and take the bytes as Windows-1252.
    row("overlong slash", "\xC0\xAF", u"À¯"_qs, lf, false, false, true);
    row("encoded surrogate", "\xED\xA0\x80", u"í\u00A0€"_qs, lf, false, false, true);
    // These bytes would be U+110000, one past the last code point.
    row("above U+10FFFF", "\xF4\x90\x80\x80", u"ô\u0090€€"_qs, lf, false, false, true);
    // One broken sequence at the very end is enough to have the whole file read as Windows-1252.
    row("sequence cut at the end", "ab\xC3", u"abÃ"_qs, lf, false, false, true);
    row("lone continuation byte", "a\xA9", u"a©"_qs, lf, false, false, true);
    row("Windows-1252 with lone CR", "\xE9\r\xE8", u"é\nè"_qs, lf, false, false, true);
    row("four bytes V200 are text", "V200", "V200", lf, false);
    // The zero byte belongs to the FOCON signature; the four letters alone, as in the rows around
    // this one, are ordinary text.
    row("five bytes V200 and zero are FOCON", bytes("V200\0"), "\n", crlf, false, true);
    row("V200 without the zero byte is text", "V2001\r\n", "V2001\n", crlf, false);
    // The signature counts only at the very start of the file. The zero that ends the input is
    // also dropped from the text.
    row("FOCON signature after a byte-order mark is text", bytes("\xEF\xBB\xBFV200\0"), "V200", lf, true);
    // The header line goes, cue 1 becomes the tag "#@1", and the byte A0 gives "á", as in CP860;
    // in Windows-1252 it would be a non-breaking space.
    row("FOCON cue file", bytes("V200\0hdr\r\n1\t0\tOl\xA0\r\n"), u"#@1\nOlá\n"_qs, crlf, false,
        true);

    const QString aria = u"#@12\r\nAddio, del passato\r\nbei sogni ridenti…\r\n"_qs;
    const QString ariaText = u"#@12\nAddio, del passato\nbei sogni ridenti…\n"_qs;
    notepad("UTF-16 little-endian", utf16(aria, QSysInfo::LittleEndian), ariaText, crlf);
    notepad("UTF-16 big-endian", utf16(aria, QSysInfo::BigEndian), ariaText, crlf);
    notepad("UTF-16 with a surrogate pair", utf16(QString::fromUcs4(U"\U0001F3AD ópera\n"), QSysInfo::LittleEndian),
            QString::fromUcs4(U"\U0001F3AD ópera\n"), lf);
    notepad("UTF-16 byte-order mark alone", "\xFF\xFE", "", lf);
    // The 20 zero bytes are ten U+0000 characters, and they are dropped from the end.
    notepad("UTF-16 padded with zeros", utf16(u"Fim\n"_qs, QSysInfo::LittleEndian) + QByteArray(20, '\0'),
            u"Fim\n"_qs, lf);
    // Three bytes after the mark do not make whole units, so the mark itself is read as text too
    // and shows up as "ÿþ".
    row("odd number of bytes is not UTF-16", bytes("\xFF\xFE" "A\0B"), QString::fromUtf16(u"ÿþA\0B", 5), lf,
        false, false, true);
    // The bytes 00 D8 make the unit D800, which needs a second half but is followed by "A". The
    // eight bytes are then read singly, and with the last zero dropped seven characters remain.
    row("lone surrogate is not UTF-16", bytes("\xFF\xFE\x00\xD8" "A\0B\0"),
        QString::fromUtf16(u"ÿþ\0ØA\0B", 7), lf, false, false, true);
}

void ScriptDecodingTest::decodes()
{
    QFETCH(QByteArray, input);
    const Result<DecodedScript> read = decodeScriptBytes(input);
    QVERIFY(read.ok());
    const DecodedScript &decoded = read.value();
    QTEST(decoded.text, "text");
    QTEST(decoded.eol, "eol");
    QTEST(decoded.bom, "bom");
    QTEST(decoded.focon, "focon");
    QTEST(decoded.status, "status");
}

void ScriptDecodingTest::tellsScriptsFromBinaryFiles_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("script");

    // Files picked by mistake: real ones where the build has them at hand.
    const QByteArray program = fileBytes(QCoreApplication::applicationFilePath());
    // Shows that the program was really read; empty bytes would be accepted as a script and spoil
    // the row. It also ties this test to a system whose programs are ELF files.
    QVERIFY(program.startsWith("\x7F" "ELF"));
    QTest::newRow("this test program") << program << false;
    for (const char *png : {"/src/resources/icons-vadoduzi/32x32.png", "/src/resources/icons-vadoduzi/128x128@2x.png",
                            "/src/resources/ui/check.png"}) {
        const QByteArray picture = fileBytes(QStringLiteral(OMBREL_SOURCE_DIR) + QLatin1String(png));
        QVERIFY(picture.startsWith("\x89PNG"));
        QTest::newRow(png) << picture << false;
    }
    // Repeated so that there is plenty of good text around the odd bytes in the rows below. In the
    // PDF row, mid(4) cuts off the length that qCompress() puts before the zlib stream.
    const QByteArray script = QByteArray("Addio, del passato bei sogni ridenti,\r\n"
                                         "le rose del volto già son pallenti.\r\n\r\n")
                                  .repeated(40);
    // A PDF's text frame around a compressed stream, as the print of a script gives.
    QTest::newRow("PDF of a script")
        << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n4 0 obj\n<< /Length 612 /Filter /FlateDecode >>\nstream\n"
                      + qCompress(script).mid(4) + "\nendstream\nendobj\n")
        << false;
    // 8-bit sound: its samples are bytes from 0x80 up, only the header has controls.
    QByteArray sound = bytes("RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0"
                             "data\0\x10\0\0");
    // The samples swing around 128 by less than 100 either way, so they lie between 29 and 227.
    for (int i = 0; i < 4096; ++i)
        sound += char(0x80 + int(100 * std::sin(i / 8.0)));
    QTest::newRow("8-bit sound") << sound << false;
    QTest::newRow("zero bytes only") << QByteArray(4096, '\0') << false;
    // The place of the zeros matters and not their number: 512 in the middle are refused here,
    // while 8192 at the end are accepted further down.
    QTest::newRow("block of zero bytes inside text") << QByteArray(script + QByteArray(512, '\0') + script)
                                                     << false;
    // The name has 11 bytes, so the 501 zeros fill the header up to 512. A name and good text
    // after it do not save the file.
    QTest::newRow("archive header before text")
        << QByteArray("Ato1.ombrel" + QByteArray(501, '\0') + script) << false;
    // The mark alone proves nothing; what follows has to be UTF-16 text as well.
    QTest::newRow("UTF-16 mark before a program") << QByteArray("\xFF\xFE" + program) << false;
    // Nor is the FOCON signature enough when a cue is made of control characters.
    QTest::newRow("FOCON cue of control characters")
        << QByteArray(bytes("V200\0h\r\n1\tx\tFim") + QByteArray(40, '\x03') + "\r\n") << false;

    // Scripts, however odd.
    QTest::newRow("a few zero bytes in a script")
        << bytes("#@3\r\nSempre libera\0 degg'io\r\n\0\r\nfolleggiare\0\r\n") << true;
    QTest::newRow("zero bytes padding the end after an interrupted write")
        << QByteArray(script + QByteArray(8192, '\0')) << true;
    QTest::newRow("DOS end-of-file marks padding the last record")
        << QByteArray("Cora\xE7\xE3o\r\n" + QByteArray(126, '\x1A')) << true;
    // Text taken out of a word processor's table: a mark ends each cell and
    // each row; optional and non-breaking hyphens are controls too.
    QTest::newRow("word processor's table marks")
        << QByteArray("5\x07Sempre libera degg'io folleggiar\x07\x07\r\n"
                      "6\x07di gioia in gioia, vo' che scor\x1Fra\x07\x07\r\n"
                      "7\x07il viver mio pei sen\x1Etieri del piacer\x07\x07\r\n")
               .repeated(20)
        << true;
    QTest::newRow("page breaks and vertical tabs") << QByteArray("Ato I\f\r\nCena 1\ventra Alfredo\r\n") << true;
    // The bytes 84, 87 and A0 are "ã", "ç" and "á" in CP860. "ilus\x94" is cut before "es" because
    // the "e" would be read as part of the escape.
    QTest::newRow("FOCON cue file in CP860")
        << bytes("V200\0Cue list 12/03/1996\r\n"
                 "1\t00:00:04\tEnt\x84o, cora\x87\x84o,\r\n"
                 "\t\tn\x84o h\xA0 sen\x84o ilus\x94" "es\r\n"
                 "2\t00:01:10\t\r\n"
                 "3\t00:01:52\t\x90 a can\x87\x84o do p\x82 descal\x87o\r\n")
        << true;
    // Only acceptance is checked here, not how the accents come out.
    QTest::newRow("DOS script in CP860 without the FOCON header")
        << QByteArray("Ent\x84o, cora\x87\x84o,\r\nn\x84o h\xA0 sen\x84o ilus\x94" "es\r\n\x1A") << true;
    // Half the bytes of this text are zeros, so they must be judged as UTF-16 units and not one by
    // one.
    QTest::newRow("UTF-16 with its mark") << utf16(u"Sempre libera\r\n"_qs, QSysInfo::BigEndian) << true;
}

void ScriptDecodingTest::tellsScriptsFromBinaryFiles()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, script);
    const Result<DecodedScript> read = decodeScriptBytes(input);
    QCOMPARE(read.ok(), script);
    if (!script) {
        // A refusal gives the same reason whatever the file was. The test ends here because a
        // refused file has no text to look at.
        QCOMPARE(read.error(), notAScriptReason());
        return;
    }
    QVERIFY(!read->text.isEmpty());
    // Holds for the accepted rows alike: zeros that padded the end never reach the text.
    QVERIFY(!read->text.endsWith(QChar(0)));
}

QTEST_GUILESS_MAIN(ScriptDecodingTest)
#include "tst_script_decoding.moc"
