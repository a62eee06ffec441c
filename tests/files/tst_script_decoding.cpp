#include "Bytes.h"
#include "files/ScriptDecoding.h"

#include <QTest>

using namespace ombrel::files;

class ScriptDecodingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
};

void ScriptDecodingTest::decodes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("eol");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("focon");
    QTest::addColumn<bool>("warned");

    const QString lf = QStringLiteral("\n"), crlf = QStringLiteral("\r\n");
    auto row = [&](const char *name, QByteArray in, QString text, QString eol, bool bom,
                   bool focon = false, bool warned = false) {
        QTest::newRow(name) << in << text << eol << bom << focon << warned;
    };

    row("empty file", {}, "", lf, false);
    row("plain LF", "a\nb\n", "a\nb\n", lf, false);
    row("CR LF", "a\r\nb\r\n", "a\nb\n", crlf, false);
    row("one CR LF among LF line ends", "a\nb\r\nc\n", "a\nb\nc\n", crlf, false);
    row("only lone CR line ends", "a\rb\r", "a\nb\n", lf, false);
    row("CR before CR LF", "a\r\r\nb", "a\n\nb", crlf, false);
    row("LF then CR", "a\n\rb", "a\n\nb", lf, false);
    row("UTF-8 accents", "a\xC3\xA7\xC3\xA3o", u"ação"_qs, lf, false);
    row("four-byte UTF-8", "\xF0\x9F\x98\x80", QString::fromUcs4(U"\U0001F600"), lf, false);
    row("zero byte in UTF-8", bytes("a\0b"), QString::fromUtf16(u"a\0b", 3), lf, false);
    row("byte-order mark", "\xEF\xBB\xBFol\xC3\xA1", u"olá"_qs, lf, true);
    row("byte-order mark alone", "\xEF\xBB\xBF", "", lf, true);
    row("second byte-order mark stays in the text", "\xEF\xBB\xBF\xEF\xBB\xBF" "a",
        u"\uFEFFa"_qs, lf, true);
    row("byte-order mark with invalid UTF-8", "\xEF\xBB\xBF" "caf\xE9\r\n", u"café\n"_qs,
        crlf, true, false, true);
    row("Latin-1 bytes", "ol\xE1", u"olá"_qs, lf, false, false, true);
    row("Windows-1252 punctuation", "\x80\x93\x94\x85", u"€“”…"_qs, lf, false, false, true);
    row("Windows-1252 unassigned bytes are C1 controls", "\x81\x8D\x8F\x90\x9D",
        u"\u0081\u008D\u008F\u0090\u009D"_qs, lf, false, false, true);
    row("overlong slash", "\xC0\xAF", u"À¯"_qs, lf, false, false, true);
    row("encoded surrogate", "\xED\xA0\x80", u"í\u00A0€"_qs, lf, false, false, true);
    row("above U+10FFFF", "\xF4\x90\x80\x80", u"ô\u0090€€"_qs, lf, false, false, true);
    row("sequence cut at the end", "ab\xC3", u"abÃ"_qs, lf, false, false, true);
    row("lone continuation byte", "a\xA9", u"a©"_qs, lf, false, false, true);
    row("Windows-1252 with lone CR", "\xE9\r\xE8", u"é\nè"_qs, lf, false, false, true);
    row("four bytes V200 are text", "V200", "V200", lf, false);
    row("five bytes V200 and zero are FOCON", bytes("V200\0"), "\n", crlf, false, true);
    row("V200 without the zero byte is text", "V2001\r\n", "V2001\n", crlf, false);
    row("FOCON signature after a byte-order mark is text", bytes("\xEF\xBB\xBFV200\0"),
        QString::fromUtf16(u"V200\0", 5), lf, true);
    row("FOCON cue file", bytes("V200\0hdr\r\n1\t0\tOl\xA0\r\n"), u"#@1\nOlá\n"_qs, crlf, false,
        true);
}

void ScriptDecodingTest::decodes()
{
    QFETCH(QByteArray, input);
    const DecodedScript decoded = decodeScriptBytes(input);
    QTEST(decoded.text, "text");
    QTEST(decoded.eol, "eol");
    QTEST(decoded.bom, "bom");
    QTEST(decoded.focon, "focon");
    QFETCH(bool, warned);
    QCOMPARE(decoded.status, warned ? notUtf8Message() : QString());
}

QTEST_GUILESS_MAIN(ScriptDecodingTest)
#include "tst_script_decoding.moc"
