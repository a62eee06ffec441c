/*
 * Checks how a FOCON cue file is recognised and turned into script text. Recognition rests on the
 * first five bytes alone. Conversion is checked on whole files: the header line goes, then each
 * line is split at tabs into number, an unused field and text, and the cues come out as tagged
 * blocks with one empty line between them.
 */
#include "Bytes.h"
#include "files/FoconReading.h"

#include <QTest>

using namespace ombrel::files;

class FoconReadingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detects_data();
    void detects();
    void converts_data();
    void converts();
};

namespace {

// A cue file with its header line and the given lines, ended by CR LF.
QByteArray cueFile(std::initializer_list<const char *> lines)
{
    QByteArray out = bytes("V200\0\x01\x02 header\r\n");
    // Lines are plain C strings, so they cannot hold a zero byte. The last one gets a CR LF too;
    // rows that need another ending build their bytes directly.
    for (const char *line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

} // namespace

void FoconReadingTest::detects_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("focon");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("the four bytes V200") << QByteArray("V200") << false;
    QTest::newRow("the five bytes V200 and zero") << bytes("V200\0") << true;
    // The fifth byte has to be zero; a space there is not enough.
    QTest::newRow("V200 and another byte") << QByteArray("V200 ") << false;
    QTest::newRow("lower-case v200") << bytes("v200\0") << false;
    QTest::newRow("signature not at the start") << bytes(" V200\0") << false;
}

void FoconReadingTest::detects()
{
    QFETCH(QByteArray, input);
    QTEST(isFoconFile(input), "focon");
}

void FoconReadingTest::converts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("script");

    QTest::newRow("no cues") << bytes("V200\0") << "\n";
    QTest::newRow("header only") << cueFile({}) << "\n";
    QTest::newRow("one cue") << cueFile({"1\t00:01\tBom dia"}) << "#@1\nBom dia\n";
    // An empty number field continues the cue above it.
    QTest::newRow("cue of two lines") << cueFile({"1\tx\tPrimeira", "\tx\tSegunda"})
                                      << "#@1\nPrimeira\nSegunda\n";
    QTest::newRow("cues separated by one empty line")
        << cueFile({"1\tx\tA", "2\tx\tB"}) << "#@1\nA\n\n#@2\nB\n";
    QTest::newRow("cue without text is [TIRA]")
        << cueFile({"1\tx\t", "2\tx\t   ", "3\tx\tC"}) << "#@1\n[TIRA]\n\n#@2\n[TIRA]\n\n#@3\nC\n";
    // 12A is not a plain number, so it gets no tag, but it still starts a block of its own, and
    // the line after it joins that block.
    QTest::newRow("12A keeps its lines without a tag")
        << cueFile({"12\tx\tA", "12A\tx\tB", "\tx\tC"}) << "#@12\nA\n\nB\nC\n";
    QTest::newRow("12A without text is an untagged [TIRA]") << cueFile({"12A\tx\t"})
                                                             << "[TIRA]\n";
    QTest::newRow("text before the first numbered line is dropped")
        << cueFile({"\tx\tPerdido", "3\tx\tA"}) << "#@3\nA\n";
    QTest::newRow("line with fewer than three fields is ignored")
        << cueFile({"4\tx", "5", "6\tx\tB"}) << "#@6\nB\n";
    // Only the first two tabs separate fields. The rest, A, tab, B, tab, is text, and trimming
    // then takes the last tab away.
    QTest::newRow("tabs inside the text are kept") << cueFile({"1\tx\tA\tB\t"})
                                                   << "#@1\nA\tB\n";
    QTest::newRow("number and text are trimmed") << cueFile({" 7 \tx\t  A  "}) << "#@7\nA\n";
    QTest::newRow("the second field is never used") << cueFile({"1\tNot this\tA"})
                                                    << "#@1\nA\n";
    QTest::newRow("leading zeros stay in the tag") << cueFile({"007\tx\tA"}) << "#@007\nA\n";
    QTest::newRow("code page 860 letters")
        << cueFile({"1\tx\t\x80\x87\x84o \xA0 \x8C \x99 \x9E"}) << u"#@1\nÇção á Ô Õ ₧\n"_qs;
    // The literal is split because A is a hex digit and would be read as part of the escape before
    // it.
    QTest::newRow("byte 255 is a no-break space and is trimmed") << cueFile({"1\tx\t\xFF" "A\xFF"})
                                                                 << "#@1\nA\n";
    QTest::newRow("LF line ends") << bytes("V200\0hdr\n1\tx\tA\n2\tx\tB")
                                  << "#@1\nA\n\n#@2\nB\n";
    // Everything up to the first LF is header, so cue 1 is lost and cue 2 is the first one read.
    QTest::newRow("the header line is dropped even when it looks like a cue")
        << bytes("V200\0\t1\tx\tA\r\n2\tx\tB") << "#@2\nB\n";
    // The CR splits A from B, while a CR at the end or start of the text adds no empty line.
    QTest::newRow("a CR inside the text breaks the line")
        << cueFile({"1\tx\tA\rB\r", "\tx\t\rC"}) << "#@1\nA\nB\nC\n";
    QTest::newRow("a CR in the header does not end it") << bytes("V200\0\r1\tx\tA\n2\tx\tB")
                                                        << "#@2\nB\n";
}

void FoconReadingTest::converts()
{
    QFETCH(QByteArray, input);
    QTEST(readFocon(input), "script");
}

QTEST_GUILESS_MAIN(FoconReadingTest)
#include "tst_focon_reading.moc"
