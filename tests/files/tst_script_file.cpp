/*
 * Opens script files, saves them and opens the result again, to show that neither the text nor the
 * numbers change on the way. openScriptBytes() gives the state, the loaded text and the decoding,
 * and puts the number tags into the anchors passed in. The text does not carry them, so
 * serialize() needs those same anchors to write them back. Mixing the anchors of one opened script
 * with the text of another would put the numbers on the wrong lines.
 */
#include "Bytes.h"
#include "files/ScriptFile.h"
#include "script/Anchors.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::files;

namespace {

// Index i in the four lists is the same block. The optional values keep "no number" apart from the
// number 0 when two scripts are compared.
struct Numbers {
    QList<int> starts;
    QList<std::optional<int>> codes, scores, seqs;
    bool operator==(const Numbers &) const = default;
};

// The numbered blocks of an opened script as the editor would number them.
Numbers numbersOf(const OpenedScript &opened, script::AnchorStore &anchors)
{
    script::Blocks blocks = script::parse(opened.loaded.text);
    // Numbers are given out only for the sorts the file has, and the store is passed in for
    // changing: a call can alter what serialize() writes afterwards.
    if (opened.state.hasFocon)
        script::assignNumbers(anchors, blocks, script::NumSort::Focon);
    if (opened.state.hasScore)
        script::assignNumbers(anchors, blocks, script::NumSort::Score);
    // Comes after both assignments, so that it works on blocks that already have their numbers.
    script::computeSeq(blocks, opened.state.hasScore);
    Numbers n;
    for (const script::Block &b : blocks) {
        if (!b.numbered())
            continue;
        n.starts.append(b.start);
        n.codes.append(b.code);
        n.scores.append(b.score);
        n.seqs.append(b.seq);
    }
    return n;
}

QString withoutFinalLineFeeds(QString text)
{
    // Takes off the final line feeds only; blank lines between blocks stay.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

class ScriptFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opens_data();
    void opens();
    void roundTripKeepsScriptAndNumbers_data();
    void roundTripKeepsScriptAndNumbers();
    void namesConvertedFiles_data();
    void namesConvertedFiles();
};

void ScriptFileTest::opens_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("openedName");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("decodeStatus");
    QTest::addColumn<QString>("upgradeMessage");

    // Cue 6 has no text and becomes "[TIRA]", and cue 7A gets the whole number 11. The new meta
    // lines use the CR LF of the source, and the changed name keeps a save from going over the
    // original.
    QTest::newRow("FOCON cue file is converted with the format upgrade, quietly")
        << bytes("V200\0h\r\n5\tx\tOl\xA0\r\n6\tx\t\r\n7A\tx\tB\r\n") << "Ato1.FOCON"
        << "Ato1_convertido.ombrel"
        << u"#% Formato: 2\r\n#% Numeração: FOCON\r\n\r\n#@5\r\nOlá\r\n\r\n#@6\r\n[TIRA]\r\n\r\n#@11\r\nB\r\n"_qs
        << "" << "";
    // A .txt gets no meta lines. Its byte-order mark is kept and written as U+FEFF, while the lone
    // E9 brings the Windows-1252 warning.
    QTest::newRow("plain .txt in Windows-1252 stays plain, written as UTF-8")
        << QByteArray("\xEF\xBB\xBF" "Caf\xE9\r\n\r\nFim\r\n") << "a.txt" << "a.txt"
        << u"\uFEFFCafé\r\n\r\nFim\r\n"_qs
        << u"Aviso: ficheiro não estava em UTF-8; lido como Windows-1252"_qs << "";
    // With no format line it counts as old: two meta lines and a blank one go in front, with the
    // line feeds the file already uses.
    QTest::newRow("old .ombrel is upgraded with a message")
        << QByteArray("A\n\nB\n") << "a.ombrel" << "a.ombrel"
        << u"#% Formato: 2\n#% Numeração: 5 em 5\n\nA\n\nB\n"_qs
        << "" << u"\"a.ombrel\" foi convertido para o formato atual (2). Só fica gravado quando guardar."_qs;
    // Already in format 2, so there is no message. Of the four line feeds at the end only one is
    // written.
    QTest::newRow("current file is written back as read")
        << QByteArray("#% Formato: 2\n#% Numeração: FOCON\n#@3\n#%15\nA\n\n\n\n")
        << "a.ombrel" << "a.ombrel" << "#% Formato: 2\n#% Numeração: FOCON\n#@3\n#%15\nA\n"
        << "" << "";
}

void ScriptFileTest::opens()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    script::LineAnchors anchors;
    const Result<OpenedScript> file = openScriptBytes(bytes, name, anchors);
    QVERIFY(file.ok());
    const OpenedScript &opened = file.value();
    QTEST(opened.state.name, "openedName");
    QTEST(opened.decoded.status, "decodeStatus");
    QTEST(opened.upgradeMessage, "upgradeMessage");
    QTEST(serialize(opened.state, opened.loaded.text, anchors), "saved");
}

void ScriptFileTest::roundTripKeepsScriptAndNumbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");

    QTest::newRow("stored script with meta, header and both tags")
        << QByteArray("#% Formato: 2\r\n#% Numeração: FOCON\r\n\r\n#= Título: A\r\n\r\n#@5\r\n"
                      "#%10\r\nA\r\n# nota\r\n\r\n#%15\r\n#@6\r\n[TIRA]\r\n\r\n#! h\r\n\r\nB\r\n")
        << "a.ombrel";
    // Tag 9 stands before tag 3 and the third block has none, so numbering has to settle them. The
    // numbers settled on the first pass must then hold on the second.
    QTest::newRow("numbers out of order are settled once") << QByteArray("#@9\nA\n\n#@3\nB\n\nC\n")
                                                          << "a.ombrel";
    // A blank line follows the tag, so it belongs to no block and is gone after the first save.
    QTest::newRow("tag before a blank line is lost") << QByteArray("#@4\n\nA\n") << "a.ombrel";
    QTest::newRow("FOCON cue file") << bytes("V200\0h\n1\tx\tA\n\tx\tB\n2\tx\t\n12A\tx\tC\n")
                                    << "c.FOCON";
    QTest::newRow("FOCON cue 0 after cue 1") << bytes("V200\0h\n1\tx\tA\n0\tx\tB\n") << "c.FOCON";
    // Has no number tags: this row is about the mark, the line ends and the encoding surviving a
    // save as UTF-8.
    QTest::newRow("byte-order mark, lone CR and Windows-1252")
        << QByteArray("\xEF\xBB\xBFOl\xE1\r\rFim") << "a.txt";
    QTest::newRow("tag between meta lines and a meta-form note, lone CR")
        << QByteArray("#%Formato:2\r#%2\n#%t:") << "a.ombrel";
    QTest::newRow("empty file") << QByteArray() << "a.ombrel";
    // UTF-16 for "#@7", a line end and "á". The literal is cut before the 7 because \07 would be
    // read as one octal escape.
    QTest::newRow("Notepad's Unicode with numbers")
        << bytes("\xFF\xFE#\0@\0" "7\0\r\0\n\0\xE1\0\r\0\n\0") << "a.ombrel";
    // Saving drops tag lines and line ends, and turns the zero bytes that
    // padded the end into text: still a script when opened again.
    QTest::newRow("stray control characters among dropped tags")
        << QByteArray(QByteArray("#@1\n\n#@2\n\n#@3\n\n#@4\n\n#@5\n\n#@6\n\n#@7\n\n#@8\n\n#@9\n\n")
                      + QByteArray("Uma linha de legenda comprida\x07\n").repeated(8) + QByteArray(8, '\n')
                      + QByteArray(64, '\0'))
        << "a.ombrel";
}

void ScriptFileTest::roundTripKeepsScriptAndNumbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    script::LineAnchors anchors;
    const Result<OpenedScript> opened = openScriptBytes(bytes, name, anchors);
    QVERIFY(opened.ok());
    const OpenedScript &first = opened.value();
    // Has to run before serialize(), since numbering may change the anchors; the saved tags are
    // then the settled ones.
    const Numbers firstNumbers = numbersOf(first, anchors);
    const QByteArray saved = serialize(first.state, first.loaded.text, anchors).toUtf8();

    // A fresh store, so that the numbers of the second opening can come only from the saved bytes.
    script::LineAnchors anchorsAgain;
    // Reopened under the name the first opening gave it: a converted cue file is now an .ombrel,
    // and how a file is opened depends on its name.
    const Result<OpenedScript> reopened = openScriptBytes(saved, first.state.name, anchorsAgain);
    QVERIFY2(reopened.ok(), "a saved script is never refused");
    const OpenedScript &again = reopened.value();
    // Final line feeds are left out of the comparison because saving cuts them down.
    QCOMPARE(withoutFinalLineFeeds(again.loaded.text), withoutFinalLineFeeds(first.loaded.text));
    QCOMPARE(again.state.meta, first.state.meta);
    // A script of nothing but line ends gives up the blank line after the
    // meta lines with the other final line ends; any other keeps the meta
    // section as it was.
    if (!withoutFinalLineFeeds(first.loaded.text).isEmpty())
        QCOMPARE(again.state.metaRaw, first.state.metaRaw);
    QCOMPARE(again.state.eol, first.state.eol);
    QCOMPARE(again.state.bom, first.state.bom);
    QVERIFY(numbersOf(again, anchorsAgain) == firstNumbers);
    // A second save has to give the same bytes as the first, so a script does not go on changing
    // with each opening and saving.
    QCOMPARE(serialize(again.state, again.loaded.text, anchorsAgain).toUtf8(), saved);
}

void ScriptFileTest::namesConvertedFiles_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("converted");
    QTest::newRow("last extension") << "Ato1.FOCON" << "Ato1_convertido.ombrel";
    // Two steps: ".txt" goes as the last extension, then the ".focon" this leaves at the end, so
    // "Ato1.focon.txt" becomes "Ato1" before "_convertido.ombrel" is added.
    QTest::newRow("then a final .focon") << "Ato1.focon.txt" << "Ato1_convertido.ombrel";
    QTest::newRow("other extension") << "Ato1.cue" << "Ato1_convertido.ombrel";
    QTest::newRow("no extension") << "CUES" << "CUES_convertido.ombrel";
}

void ScriptFileTest::namesConvertedFiles()
{
    QFETCH(QString, source);
    QTEST(convertedFileName(source), "converted");
}

QTEST_GUILESS_MAIN(ScriptFileTest)
#include "tst_script_file.moc"
