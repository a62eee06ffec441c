/*
 * Checks how stored script text is split into bare script, meta section and number tags, and how
 * these are put together again. Stored text goes through readScriptText, which gives the text, the
 * meta lines and two lists of numbers; load() then fills a tab and its anchors from that. withNums
 * turns tab, text and anchors back into stored text, so the write and round trip tests start from
 * load() and compare strings or a second load. The other tests cover single meta changes and what
 * adoptLoadedScript does to files of older, current and newer formats.
 */
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScriptText.h"
#include <QRandomGenerator>
#include <QTest>

using namespace ombrel::script;

namespace {

// Gives "line:value" pairs joined by blanks, such as "0:15 2:20". An empty list gives an empty
// string, which is what rows without tags expect.
QString numbers(const QList<LineNumber> &list)
{
    QStringList out;
    for (const LineNumber &n : list)
        out.append(QStringLiteral("%1:%2").arg(n.line).arg(n.value));
    return out.join(u' ');
}

// Keeps a missing meta section ("none") apart from one that was read: pairs come out as "a=b|c=d",
// and a present but empty list would give an empty string.
QString metaPairs(const std::optional<MetaList> &meta)
{
    if (!meta)
        return QStringLiteral("none");
    QStringList out;
    for (const auto &[k, v] : *meta)
        out.append(k + u'=' + v);
    return out.join(u'|');
}

// Loads stored text as a tab would: meta state, anchors from the tags.
struct Loaded {
    FileState tab;
    LineAnchors anchors;
    LoadedScript script;
};
// Without `upgrade` the meta section stays as read.
Loaded load(const QString &stored, bool upgrade = true)
{
    Loaded l;
    l.script = readScriptText(stored);
    // The ending matters: adopt_data shows that a .txt without tags or meta is left without a meta
    // section, while an .ombrel gets one.
    l.tab.name = QStringLiteral("a.ombrel");
    // The last two arguments are fresh and quiet, as in adopt(): the text counts as an existing
    // file and is converted without a message.
    adoptLoadedScript(l.tab, l.script, false, true);
    // Adopting may have put converted meta lines in place of the stored ones, so these are set
    // back here. metaRaw and metaSaved get the same text, which leaves no difference between the
    // section and its saved form.
    if (!upgrade) {
        l.tab.meta = l.script.meta.value_or(MetaList{});
        l.tab.metaRaw = l.tab.metaSaved = l.script.metaRaw;
    }
    addTagAnchors(l.anchors, l.script);
    return l;
}

// "code/score" per numbered block after a refresh.
QString blockNumbers(Loaded &l)
{
    // Parses the loaded text afresh and lets refreshNumbers bring the anchors' numbers to the
    // blocks. Blocks that take no number are left out; an absent number shows as -1, so a block
    // with code 15 and no score gives "15/-1".
    Blocks blocks = parse(l.script.text);
    refreshNumbers(l.anchors, blocks, l.tab);
    QStringList out;
    for (const Block &b : blocks)
        if (b.numbered())
            out.append(QStringLiteral("%1/%2").arg(b.code.value_or(-1)).arg(b.score.value_or(-1)));
    return out.join(u' ');
}

} // namespace

// Qt Test runs a slot once for each row that its _data partner adds. QFETCH reads a column of the
// current row, and QTEST compares a value with the column it names.
class TestScriptText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focon");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("metaRaw");

        QTest::newRow("plain script") << "A\n\nB" << "A\n\nB" << "" << "" << "none" << "";
        QTest::newRow("tags attach to the next line") << "#@15\nA\n\n#@20\nB" << "A\n\nB" << "0:15 2:20" << "" << "none" << "";
        QTest::newRow("tag before blank line is lost") << "#@12\n\nA" << "\nA" << "" << "" << "none" << "";
        QTest::newRow("whitespace after the prefix") << "#@ 12\nA" << "A" << "0:12" << "" << "none" << "";
        QTest::newRow("trailing whitespace") << "#@12 \t\nA" << "A" << "0:12" << "" << "none" << "";
        // A line that is not a tag as a whole must stay in the text, or a note would vanish when
        // the script is saved.
        QTest::newRow("letter after digits is a note") << "#@12a\nA" << "#@12a\nA" << "" << "" << "none" << "";
        QTest::newRow("score then FOCON") << "#%20\n#@15\nA" << "A" << "0:15" << "0:20" << "none" << "";
        QTest::newRow("FOCON then score") << "#@15\n#%20\nA" << "A" << "0:15" << "0:20" << "none" << "";
        QTest::newRow("later tag of a sort wins") << "#@1\n#@2\nA" << "A" << "0:2" << "" << "none" << "";
        QTest::newRow("tag at the end is dropped") << "A\n#@5" << "A" << "" << "" << "none" << "";
        QTest::newRow("tag before a whitespace line is lost") << "#@5\n \nA" << " \nA" << "" << "" << "none" << "";
        // One more than 999999999, which roundTrip_data uses as the largest number.
        QTest::newRow("number too large stays a note") << "#@1000000000\nA" << "#@1000000000\nA" << "" << "" << "none" << "";
        QTest::newRow("leading zeros") << "#@007\nA" << "A" << "0:7" << "" << "none" << "";
        // metaRaw holds the section exactly as stored, odd spacing and closing blank line
        // included, while keys and values are trimmed.
        QTest::newRow("meta then blank line")
            << "#% Formato: 2\n#%Numeração :5 em 5\n\nA" << "A" << "" << "" << "Formato=2|Numeração=5 em 5"
            << "#% Formato: 2\n#%Numeração :5 em 5\n\n";
        QTest::newRow("meta without blank line") << "#% Formato: 2\nA" << "A" << "" << "" << "Formato=2" << "#% Formato: 2\n";
        QTest::newRow("only one blank line belongs to meta")
            << "#% a: b\n\n\nA" << "\nA" << "" << "" << "a=b" << "#% a: b\n\n";
        QTest::newRow("file of meta lines only") << "#% a: b" << "" << "" << "" << "a=b" << "#% a: b";
        QTest::newRow("meta lines then final line end") << "#% a: b\n" << "" << "" << "" << "a=b" << "#% a: b\n";
        QTest::newRow("meta line in the middle is a note") << "A\n#% Nota: x" << "A\n#% Nota: x" << "" << "" << "none" << "";
        // Digits after "#%" make a score tag, so this top line opens no meta section. That is why
        // a key may not begin with a digit, as a row below shows.
        QTest::newRow("score tag is not meta") << "#%20\nA" << "A" << "" << "0:20" << "none" << "";
        QTest::newRow("key starting with a colon") << "#%: x\nA" << "#%: x\nA" << "" << "" << "none" << "";
        QTest::newRow("key starting with a digit") << "#% 2a: x\nA" << "#% 2a: x\nA" << "" << "" << "none" << "";
        QTest::newRow("tags after meta count script lines")
            << "#% Formato: 2\n\n#@3\nA\n#@4\nB" << "A\nB" << "0:3 1:4" << "" << "Formato=2" << "#% Formato: 2\n\n";
        QTest::newRow("empty file") << "" << "" << "" << "" << "none" << "";
    }
    void read()
    {
        QFETCH(QString, stored);
        const LoadedScript l = readScriptText(stored);
        QTEST(l.text, "text");
        QTEST(numbers(l.focon), "focon");
        QTEST(numbers(l.score), "score");
        QTEST(metaPairs(l.meta), "meta");
        QTEST(l.metaRaw, "metaRaw");
    }

    void write_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        // Writing does not tidy up: the blank lines at the end stay, and none is added after the
        // meta line.
        QTest::newRow("no numbers: meta and script as they are")
            << "#% Formato: 2\nA\n\n\n" << "#% Formato: 2\nA\n\n\n";
        // Only A brings a number. [TIRA] and the hidden block follow with 20 and 25, in steps of
        // five; the header and the loose note get no tag and use up no number.
        QTest::newRow("FOCON tags before numbered blocks only")
            << "#= Título: X\n\n#@15\nA\n# nota\n\n# solta\n\n[TIRA]\n\n#! h"
            << "#= Título: X\n\n#@15\nA\n# nota\n\n# solta\n\n#@20\n[TIRA]\n\n#@25\n#! h";
        // B has no tags and takes 3 + 5 = 8 and 20 + 5 = 25: each sort is carried on by itself.
        QTest::newRow("both sorts, FOCON first") << "#%20\n#@3\nA\n\nB" << "#@3\n#%20\nA\n\n#@8\n#%25\nB";
        // B's 30 does not fit before the 20 that follows, so B gets 15, between 10 and 20, and the
        // other three keep theirs.
        QTest::newRow("out-of-order numbers renumbered") << "#@10\nA\n\n#@30\nB\n\n#@20\nC\n\n#@40\nD"
                                                          << "#@10\nA\n\n#@15\nB\n\n#@20\nC\n\n#@40\nD";
        QTest::newRow("no space between prefix and number") << "#@ 7\nA" << "#@7\nA";
        // The tag "#%2" is what ends the meta section here. If it were not written back, "#% t:"
        // would join the meta lines on the next read.
        QTest::newRow("a note's own tag between meta lines and a meta-form note")
            << "#% Formato: 2\n#%2\n#% t:\n\nA" << "#% Formato: 2\n#%2\n#% t:\n\n#%10\nA";
        // The 9 is lost at the blank line, yet a tag line has to stand there, or the blank line
        // would be taken as the end of the meta section and drop out of the text. "#@0" holds that
        // place and is itself lost when read back.
        QTest::newRow("a dropped tag between meta lines and a blank line")
            << "#% Formato: 2\n#@9\n\nA" << "#% Formato: 2\n#@0\n\nA";
    }
    void write()
    {
        QFETCH(QString, stored);
        // No upgrade, so the written text shows the meta lines as stored and not converted ones.
        Loaded l = load(stored, false);
        QTEST(withNums(l.tab, l.script.text, l.anchors), "written");
    }

    // Meta lines without a blank line after them, then a script typed: its
    // first line must not join the meta section.
    void typedAfterMeta_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // metaRaw has no line end here, so joining it straight to the typed text would give "#%
        // Formato: 2Nova legenda": one meta line and no script.
        QTest::newRow("meta only, no final line end") << "#% Formato: 2" << "Nova legenda";
        QTest::newRow("meta only, FOCON tags on") << "#% Formato: 2\n#@3" << "Nova legenda";
        // Put right below the section, "#% Nota: x" would come back as a second property.
        QTest::newRow("meta-form note first") << "#% Formato: 2\nA" << "#% Nota: x\nA";
        QTest::newRow("meta-form note first, FOCON tags on") << "#% Formato: 2\n#@3\nA" << "#% Nota: x\nA";
        // The section would claim this blank line as its own, and the text would come back as "A".
        QTest::newRow("blank line first") << "#% Formato: 2\nA" << "\nA";
        QTest::newRow("blank line first, FOCON tags on") << "#% Formato: 2\n#@3\nA" << "\n\nA";
    }
    void typedAfterMeta()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        Loaded l = load(stored, false);
        // The anchors still belong to the stored text while the script is the typed one. Comparing
        // both text and meta afterwards catches a line that crosses the border between them in
        // either direction.
        const LoadedScript back = readScriptText(withNums(l.tab, typed, l.anchors));
        QCOMPARE(back.text, typed);
        QCOMPARE(back.meta, l.script.meta);
    }

    // Read, write, read again: the same script, meta and numbers, and writing
    // once more gives the same text.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "A\n\nB\n";
        QTest::newRow("FOCON") << "#% Formato: 2\n#% Numeração: FOCON\n\n#@1\nA\n\n#@2\n[TIRA]\n\nC\n\n#! D\n# n";
        // A has both numbers, B and D only a FOCON number and C only a score, and both sorts fall
        // on the way down (5 to 3, 20 to 10).
        QTest::newRow("FOCON and score, out of order")
            << "#@5\n#%20\nA\n\n#@3\nB\n\n#%10\nC\n\n#@5\nD\n\n\n\n";
        // There is no whole number between 15 and 16, so B cannot be fitted in while A and C keep
        // theirs.
        QTest::newRow("duplicate numbers") << "#@15\nA\n\n#@15\nB\n\n#@16\nC";
        QTest::newRow("tag keeps a meta-form note out of the meta lines") << "#%Formato:2\n#%2\n#%t:";
        QTest::newRow("tag keeps a blank line out of the meta lines") << "#% Formato: 2\n#%5\n\nA";
        // A newer format is not converted, so the section keeps its layout without a blank line,
        // and the tag alone holds "#% a: b" out of it.
        QTest::newRow("newer format, tag before a meta-form note")
            << "#% Formato: 3\n#@5\n#% a: b\n\n#@6\nA";
        // A comes before 0, where simply counting back from B would give a negative number.
        QTest::newRow("new surtitle before FOCON 0") << "A\n\n#@0\nB\n\n#@10\nC";
        QTest::newRow("new surtitle before score 0") << "A\n\n#%0\nB";
        // Going five higher from 999999999 or 999999998 gives ten digits, and read_data shows that
        // 1000000000 stays a note instead of being read as a tag.
        QTest::newRow("new surtitle after the largest number") << "#@999999999\nA\n\nB\n\n#%999999998\nC\n\nD";
        QTest::newRow("tags lost at blank lines") << "#@15\n\nA\n\n#%7\n \nB";
        QTest::newRow("header, meta and unknown keys")
            << "#% Autor: x\n#% Formato: 2\n#= Título: T\n\n#@3\nA\n\n# solta";
        QTest::newRow("whitespace lines and CR inside lines") << "#@4\nA\r\n \t\nB\u2028";
    }
    void roundTrip()
    {
        QFETCH(QString, stored);
        // Loading may convert the meta section, so the written text need not equal the stored one:
        // "plain" gains meta lines. The rule is that a second load finds nothing left to change.
        Loaded first = load(stored);
        const QString firstNumbers = blockNumbers(first);
        const QString written = withNums(first.tab, first.script.text, first.anchors);

        Loaded second = load(written);
        QCOMPARE(second.script.text, first.script.text);
        QCOMPARE(second.tab.meta, first.tab.meta);
        QCOMPARE(second.tab.metaRaw, first.tab.metaRaw);
        QCOMPARE(second.tab.hasFocon, first.tab.hasFocon);
        QCOMPARE(second.tab.hasScore, first.tab.hasScore);
        QCOMPARE(blockNumbers(second), firstNumbers);
        QCOMPARE(withNums(second.tab, second.script.text, second.anchors), written);
    }

    // Texts made of the pieces the formats care about: nothing crashes and
    // the round trip holds for every one.
    void generatedTextsRoundTrip()
    {
        // The line end stands three times among 24 pieces, so about one pick in eight starts a new
        // line, where tags and meta lines can arise.
        const QStringList pieces{"#", "@", "%", "!", "=", "*", "\\", "\n", "\n", "\n", " ", "\t", "1", "09", "a",
                                 "[TIRA]", ":", "\uFEFF", "\u00A0", "\r", "Formato", "Numeração", "5", "-"};
        // A fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(20261215);
        for (int round = 0; round < 3000; ++round) {
            QString stored;
            // The upper bound is exclusive: a text has 1 to 39 pieces.
            const int length = random.bounded(1, 40);
            for (int i = 0; i < length; ++i)
                stored += pieces[random.bounded(int(pieces.size()))];
            Loaded first = load(stored);
            // Inside the loop this name hides the helper numbers().
            const QString numbers = blockNumbers(first);
            const QString written = withNums(first.tab, first.script.text, first.anchors);
            Loaded second = load(written);
            // The failing text is printed percent-encoded because it may hold tabs, line ends or a
            // byte order mark that would not show. QFAIL leaves the function, so the first
            // mismatch ends the run.
            if (second.script.text != first.script.text || blockNumbers(second) != numbers)
                QFAIL(qPrintable(QStringLiteral("round trip changed %1").arg(QString::fromLatin1(stored.toUtf8().toPercentEncoding()))));
        }
    }

    void meta_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");   // "<none>" removes
        QTest::addColumn<QString>("metaRaw");
        // "formato" finds "Formato" and the value is the same, so the section is left alone,
        // without even a blank added after "#%".
        QTest::newRow("unchanged value keeps the layout")
            << "#%Formato:2\nA" << "formato" << "2" << "#%Formato:2\n";
        // A real change writes the whole section anew: Formato first, the unknown key Autor last,
        // one blank after "#%" and a blank line at the end.
        QTest::newRow("changed value rebuilds in order")
            << "#% Autor: x\n#% Partitura: marcada 2026-01-02\n#% Formato: 1\nA" << "Formato" << "2"
            << "#% Formato: 2\n#% Partitura: marcada 2026-01-02\n#% Autor: x\n\n";
        // The stored key spells its cedilla and tilde as combining characters. It still matches
        // the composed key, and the new line takes the spelling of the caller.
        QTest::newRow("key compared without case and after NFC")
            << "#% Numera\u0063\u0327a\u0303o: FOCON\n\nA" << "NUMERAÇÃO" << "5 em 5" << "#% NUMERAÇÃO: 5 em 5\n\n";
        QTest::newRow("removing a property") << "#% Formato: 2\n#% Partitura: marcada\n\nA" << "Partitura" << "<none>"
                                              << "#% Formato: 2\n\n";
        // With no property left the section is empty, without a leftover blank line.
        QTest::newRow("removing the last property") << "#% Partitura: marcada\nA" << "Partitura" << "<none>" << "";
        QTest::newRow("removing an absent property") << "#%x:1\nA" << "Partitura" << "<none>" << "#%x:1\n";
        QTest::newRow("new property on a file without meta") << "A" << "Formato" << "2" << "#% Formato: 2\n\n";
        // Left in the value, the line end would turn "b" into a line of the script.
        QTest::newRow("a value cannot add lines") << "A" << "Nota" << "a\nb" << "#% Nota: a b\n\n";
    }
    void meta()
    {
        QFETCH(QString, stored);
        QFETCH(QString, key);
        QFETCH(QString, value);
        Loaded l = load(stored, false);
        // An empty optional asks for removal; a string, even an empty one, would be a value.
        setMeta(l.tab, key, value == u"<none>" ? std::nullopt : std::optional<QString>(value));
        QTEST(l.tab.metaRaw, "metaRaw");
        // What is written reads back as the same properties.
        QCOMPARE(readScriptText(l.tab.metaRaw + QStringLiteral("A")).meta.value_or(MetaList{}), l.tab.meta);
    }

    void adopt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("metaRaw");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("message");

        const QString converted = QStringLiteral("\"a.ombrel\" foi convertido para o formato atual (2). Só fica gravado quando guardar.");
        // A fresh script gets its meta lines without counting as changed, so an untouched new tab
        // is not dirty.
        QTest::newRow("new script") << "Sem título.ombrel" << "" << true << false
                                    << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" << false << "";
        QTest::newRow("old ombrel without meta") << "a.ombrel" << "A" << false << false
                                                 << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" << true << converted;
        // Quiet drops the message only: the section is converted and dirty just as in the row
        // above.
        QTest::newRow("old ombrel quietly") << "a.ombrel" << "A" << false << true
                                            << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" << true << "";
        // The tag decides the numbering that is recorded: FOCON here, "5 em 5" where there is
        // none.
        QTest::newRow("old FOCON script") << "a.ombrel" << "#@3\nA" << false << false
                                          << "#% Formato: 2\n#% Numeração: FOCON\n\n" << true << converted;
        // The capital ending is treated as .txt too. With neither tags nor meta lines the file
        // gets no section; the two rows below show that either one is enough for an upgrade.
        QTest::newRow("plain txt stays plain") << "b.TXT" << "A" << false << false << "" << false << "";
        QTest::newRow("txt with FOCON tags is upgraded") << "b.txt" << "#@3\nA" << false << true
                                                         << "#% Formato: 2\n#% Numeração: FOCON\n\n" << true << "";
        QTest::newRow("txt with old meta is upgraded") << "b.txt" << "#% Autor: x\nA" << false << true
                                                       << "#% Formato: 2\n#% Numeração: 5 em 5\n#% Autor: x\n\n" << true << "";
        // Format 2 is left as it is, although Numeração and the closing blank line are absent.
        QTest::newRow("current format untouched") << "a.ombrel" << "#% Formato: 2\nA" << false << false
                                                  << "#% Formato: 2\n" << false << "";
        QTest::newRow("unreadable format counts as 1") << "a.ombrel" << "#% Formato: dois\nA" << false << true
                                                       << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" << true << "";
        QTest::newRow("zero format counts as 1") << "a.ombrel" << "#% Formato: 0\nA" << false << true
                                                 << "#% Formato: 2\n#% Numeração: 5 em 5\n\n" << true << "";
        QTest::newRow("newer format") << "a.ombrel" << "#% Formato: 3\nA" << false << false << "#% Formato: 3\n" << false
            << "\"a.ombrel\" foi gravado por uma versão mais recente da app (formato 3): pode haver coisas que esta versão não conhece";
        // The number exceeds an int, so the message names 2147483647 while metaRaw keeps the
        // digits as stored. Unlike the conversion message, this one comes even when quiet is set.
        QTest::newRow("far newer format") << "a.ombrel" << "#% Formato: 99999999999\nA" << false << true
                                          << "#% Formato: 99999999999\n" << false
            << "\"a.ombrel\" foi gravado por uma versão mais recente da app (formato 2147483647): pode haver coisas que esta versão não conhece";
    }
    void adopt()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(bool, fresh);
        QFETCH(bool, quiet);
        FileState tab;
        tab.name = name;
        const QString message = adoptLoadedScript(tab, readScriptText(stored), fresh, quiet);
        QTEST(tab.metaRaw, "metaRaw");
        QTEST(tab.metaDirty(), "dirty");
        QTEST(message, "message");
    }

    void plainTxtIsWrittenWithoutMeta()
    {
        // Built by hand because load() names the tab a.ombrel, which would bring in a meta
        // section. The anchors stay empty, so no tags are written either.
        Loaded l;
        l.tab.name = QStringLiteral("velho.txt");
        l.script = readScriptText(QStringLiteral("A\n\nB"));
        adoptLoadedScript(l.tab, l.script, false, false);
        QCOMPARE(withNums(l.tab, l.script.text, l.anchors), QStringLiteral("A\n\nB"));
    }
};

// Q_OBJECT is used in a .cpp here, so the .moc file has to be included below for the class to
// link.
QTEST_GUILESS_MAIN(TestScriptText)
#include "tst_scripttext.moc"
