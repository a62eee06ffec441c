/*
 * Checks how the parser cuts script text into blocks, what kind each block gets, what it keeps of
 * its lines, and which errors and warnings end up on it. Most of the tests are tables that feed a
 * short script to parse and compare the resulting Blocks with a compact expected form. Line
 * numbers are counted from 0 over the whole script, and a block's end is its last line, not the
 * one after it. The last test gives up exact results and feeds parse a mix of awkward characters.
 */
#include "script/BlockChecks.h"
#include "script/Parser.h"
#include <QTest>

using namespace ombrel::script;

// Lets a Kind be handled by Qt's meta-type system; the macro has to stand at global scope.
Q_DECLARE_METATYPE(ombrel::script::Kind)

namespace {

// "start-end kind" per block, e.g. "0-1 sub | 3-3 tira".
QString shape(const Blocks &blocks)
{
    QStringList out;
    for (const Block &b : blocks)
        out.append(QStringLiteral("%1-%2 %3").arg(b.start).arg(b.end).arg(kindName(b.kind)));
    return out.join(QStringLiteral(" | "));
}

// Adds its warning to whatever block it is given, without looking at the text. A block without
// this warning was therefore not passed to the extra check.
class WidthCheck : public BlockCheck {
public:
    void check(Block &b) const override { b.warn.append(QStringLiteral("linha larga demais (2 caracteres a mais)")); }
};

} // namespace

class TestParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shape");
        QTest::newRow("empty script") << "" << "";
        QTest::newRow("only blank lines") << "\n \n\t\n" << "";
        QTest::newRow("leading blank lines") << "\n\nUm\nDois\n\nTrês" << "2-3 sub | 5-5 sub";
        // The no-break space and the ideographic space count as blank, so this line separates two
        // blocks just as an empty one would.
        QTest::newRow("whitespace-only lines separate") << "Um\n \u00A0\u3000\nDois" << "0-0 sub | 2-2 sub";
        QTest::newRow("U+FEFF line is blank") << "Um\n\uFEFF\nDois" << "0-0 sub | 2-2 sub";
        QTest::newRow("several blank lines between") << "Um\n\n\n\nDois\n" << "0-0 sub | 4-4 sub";
        QTest::newRow("tira lower case") << "[tira]" << "0-0 tira";
        QTest::newRow("tira with spaces around") << "  [Tira]  " << "0-0 tira";
        // A tira needs [TIRA] alone as its text. Further text on the same line or on another line
        // makes the block an ordinary surtitle, whereas a note beside it changes nothing.
        QTest::newRow("tira followed by text") << "[TIRA] x" << "0-0 sub";
        QTest::newRow("tira with another text line") << "[TIRA]\nx" << "0-1 sub";
        QTest::newRow("tira with a note") << "[TIRA]\n# pausa" << "0-1 tira";
        QTest::newRow("hidden tira") << "#! [TIRA]" << "0-0 hidden";
        QTest::newRow("hidden lines with a note") << "#! a\n#! b\n# nota" << "0-2 hidden";
        // One visible text line is enough to make the whole block a surtitle; a note, as in the
        // row above, leaves it hidden.
        QTest::newRow("hidden lines with a text line") << "#! a\nb" << "0-1 sub";
        QTest::newRow("notes only") << "# a\n# b" << "0-1 note";
        // The prefix counts just at the very start of the line.
        QTest::newRow("leading space makes a text line") << " # a" << "0-0 sub";
        QTest::newRow("carriage return inside a line is text") << "a\r" << "0-0 sub";
    }
    void blocks()
    {
        QFETCH(QString, script);
        QFETCH(QString, shape);
        QCOMPARE(::shape(parse(script)), shape);
    }

    void lineContents_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("hid");
        QTest::newRow("trailing whitespace removed, leading kept")
            << "  Vem cá \t" << QStringList{"  Vem cá"} << QStringList{} << QStringList{};
        // Exactly one whitespace character goes, so the second space of the note is kept as part
        // of its text.
        QTest::newRow("one whitespace after the prefix removed")
            << "Texto\n#  nota\n#!\tescondido" << QStringList{"Texto"} << QStringList{" nota"} << QStringList{"escondido"};
        QTest::newRow("no whitespace after the prefix")
            << "Texto\n#nota\n#!x" << QStringList{"Texto"} << QStringList{"nota"} << QStringList{"x"};
        // A bare prefix still adds an empty entry, so the line is not lost from the lists.
        QTest::newRow("bare prefixes") << "Texto\n#\n#!" << QStringList{"Texto"} << QStringList{""} << QStringList{""};
        // The parser gives these forms no meaning of their own: everything after the # becomes
        // note text, including the % or @.
        QTest::newRow("meta and tag forms are notes while editing")
            << "Texto\n#% Nota: x\n#@12" << QStringList{"Texto"} << QStringList{"% Nota: x", "@12"} << QStringList{};
    }
    void lineContents()
    {
        QFETCH(QString, script);
        const Blocks blocks = parse(script);
        // The lines below index the first block, so a wrong split has to stop the test here.
        QCOMPARE(blocks.size(), 1);
        QTEST(blocks[0].text, "text");
        QTEST(blocks[0].notes, "notes");
        QTEST(blocks[0].hid, "hid");
        // The raw lines keep the prefixes and trailing whitespace that the other lists have lost.
        QCOMPARE(blocks[0].raw, script.split(u'\n'));
    }

    // A header is the first block of the script with nothing but "#=" lines in it. If either
    // condition fails, its lines are treated as ordinary notes.
    void header_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("isHeader");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("header block") << "#= Título: A Traviata\n#= Ano: 2027\n\nTexto" << true << "A Traviata" << QStringList{};
        QTest::newRow("no spaces") << "#=Título:X" << true << "X" << QStringList{};
        // Labels are matched without regard to case, accents or surrounding spaces, so TÍTULO is
        // found under the key titulo.
        QTest::newRow("upper case label with spaces") << "#= TÍTULO :  X " << true << "X" << QStringList{};
        QTest::newRow("later line wins") << "#= Título: A\n#= titulo: B" << true << "B" << QStringList{};
        QTest::newRow("line without colon gives nothing") << "#= Título\n#= Ano: 1" << true << "" << QStringList{};
        QTest::newRow("header with a plain note is loose")
            << "#= Título: X\n# nota" << false << "" << QStringList{looseNoteError()};
        QTest::newRow("header only as the first block")
            << "Texto\n\n#= Título: X" << false << "" << QStringList{looseNoteError()};
        // Notes that share a block with text belong to it, so there is no loose note to report.
        QTest::newRow("header line inside a surtitle is a note") << "#= Título: X\nTexto" << false << "" << QStringList{};
    }
    void header()
    {
        QFETCH(QString, script);
        QFETCH(bool, isHeader);
        QFETCH(QString, titulo);
        QFETCH(QStringList, errors);
        const Blocks blocks = parse(script);
        QCOMPARE(blocks.first().head.has_value(), isHeader);
        if (isHeader) {
            QCOMPARE(blocks.first().kind, Kind::Note);
            // Header lines go to head and not to notes; otherwise they would be kept twice.
            QVERIFY(blocks.first().notes.isEmpty());
            QCOMPARE(blocks.first().head->value(QStringLiteral("titulo")), titulo);
        }
        QStringList allErrors;
        for (const Block &b : blocks)
            allErrors += b.err;
        QCOMPARE(allErrors, errors);
    }

    void looseNoteMarksEveryLine()
    {
        const Blocks blocks = parse(QStringLiteral("#= Título: X\n# nota\n\nTexto\n\n\n# solta\n# também"));
        // The plain note spoils the header, so its first line falls back to a note that keeps the
        // "=".
        QCOMPARE(blocks[0].notes, (QStringList{"= Título: X", "nota"}));
        QCOMPARE(blocks[0].errLines, (QList<int>{0, 1}));
        QCOMPARE(blocks[2].errLines, (QList<int>{6, 7}));
        QCOMPARE(blocks[2].errAt.value(7), looseNoteError());
        QCOMPARE(blocks[2].warn, QStringList{looseNoteError()});
        QVERIFY(blocks[1].err.isEmpty());
    }

    void markupCheck_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("err");
        QTest::newRow("paired markers") << "**a** *b*" << QStringList{};
        QTest::newRow("unclosed bold") << "**a" << QStringList{markupError()};
        // The message belongs to the block, so it is not repeated for the second open marker.
        QTest::newRow("two unclosed markers give one message") << "**a *b\n*c" << QStringList{markupError()};
        QTest::newRow("hidden surtitles are not checked") << "#! **a" << QStringList{};
        QTest::newRow("notes are not checked") << "ok\n# **a" << QStringList{};
    }
    void markupCheck()
    {
        QFETCH(QString, script);
        const Blocks blocks = parse(script);
        QTEST(blocks[0].err, "err");
        // Markup errors are not tied to a line, unlike loose notes, which mark each line they
        // cover.
        QVERIFY(blocks[0].errLines.isEmpty());
    }

    void extraChecksFollowErrors()
    {
        WidthCheck width;
        // Three kinds of block go through the same check: a surtitle with an open marker, a tira
        // and a hidden surtitle. Just the first comes back with the width warning.
        const Blocks blocks = parse(QStringLiteral("**a\n\n[TIRA]\n\n#! x"), &width);
        QCOMPARE(blocks[0].err, QStringList{markupError()});
        // Errors are repeated among the warnings and come first; what the extra check adds stays
        // out of err.
        QCOMPARE(blocks[0].warn, (QStringList{markupError(), "linha larga demais (2 caracteres a mais)"}));
        QVERIFY(blocks[1].warn.isEmpty());
        QVERIFY(blocks[2].warn.isEmpty());
    }

    // Two ways to find a block from a line: blockAt wants the line inside a block, while
    // blockAtOrAbove falls back to the nearest block before it. Both give -1 when there is none.
    void blockLookup_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("atOrAbove");
        // Blocks at lines 1-2 and 5-5.
        QTest::newRow("before the first block") << 0 << -1 << -1;
        QTest::newRow("first line of a block") << 1 << 0 << 0;
        QTest::newRow("last line of a block") << 2 << 0 << 0;
        QTest::newRow("blank line between") << 3 << -1 << 0;
        QTest::newRow("second block") << 5 << 1 << 1;
        QTest::newRow("after the end") << 9 << -1 << 1;
    }
    void blockLookup()
    {
        QFETCH(int, line);
        const Blocks blocks = parse(QStringLiteral("\nUm\nDois\n\n\nTrês"));
        QTEST(blockAt(line, blocks), "at");
        QTEST(blockAtOrAbove(line, blocks), "atOrAbove");
    }

    void anyTextParses()
    {
        QString junk;
        // Ten of each character make 120 in all, among them a null, a lone surrogate and
        // characters with a meaning in scripts.
        for (char16_t c : {u'\0', u'*', u'#', u'!', u'\\', u'\n', u'\r', u'\uFEFF', u'\xD800', u' ', u'a', u'='})
            junk += QString(10, QChar(c));
        // A step of 7 against runs of 10 makes the text start at different points within a run, so
        // the runs are also cut in the middle and their halves land at the two ends.
        for (int rot = 0; rot < junk.size(); rot += 7) {
            const QString s = junk.sliced(rot) + junk.first(rot);
            const Blocks blocks = parse(s);
            // The exact blocks do not matter here: parse has to return, and no block may end
            // before it starts.
            for (const Block &b : blocks)
                QVERIFY(b.start <= b.end);
        }
    }
};

QTEST_GUILESS_MAIN(TestParser)
#include "tst_parser.moc"
