// The checks of translations after a parse, and the record that tells when a
// surtitle's own text changed after its translations.
#include "script/Parser.h"
#include "script/TranslationChecks.h"
#include "script/TranslationRecord.h"

#include <QTest>

using namespace ombrel::script;

namespace {

// Portuguese is the language of the surtitles themselves, so only en and fr can be reported as
// missing. The blank line at the end closes the head, and whatever is appended starts a block of
// its own.
const QString head = QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en, fr\n\n");

// Every block's messages, "|" between blocks, "·" between messages.
QString messages(const Blocks &blocks)
{
    // Head blocks are left out, so the expected text begins with the first surtitle. A block
    // without messages still adds an empty string: " | " means two blocks, neither with a warning.
    QStringList out;
    for (const Block &b : blocks)
        if (!b.head)
            out << b.warn.join(QStringLiteral(" · "));
    return out.join(QStringLiteral(" | "));
}

// A measure that finds a translation too long past three lines.
QStringList tooLongPastThree(const QString &, const QStringList &lines)
{
    // Counting lines replaces real measuring and makes the limit exact: 3 lines pass, 4 give "4
    // linhas (cabem 3)".
    return lines.size() > 3 ? QStringList{QStringLiteral("%1 linhas (cabem 3)").arg(lines.size())} : QStringList{};
}

} // namespace

class TranslationChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void errorsStayInFrontOfWarnings();
    void languageNames_data();
    void languageNames();
    void staleAfterTextChange_data();
    void staleAfterTextChange();
    void recordRoundTrip();
    void recordRefusesOtherBytes_data();
    void recordRefusesOtherBytes();
};

void TranslationChecksTest::checks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all languages present")
        << head + "Onde vais?\n#[en] Where?\n#[fr] Où?" << "";
    QTest::newRow("a declared language missing")
        << head + "Onde vais?\n#[en] Where?" << "sem tradução em francês (fr)";
    QTest::newRow("both missing, in the declared order")
        << head + "Onde vais?" << "sem tradução em inglês (en) · sem tradução em francês (fr)";
    QTest::newRow("an empty translation counts as missing")
        << head + "Onde vais?\n#[en]\n#[fr] Où?" << "sem tradução em inglês (en)";
    // Without a head, English is expected of both surtitles because the first one uses it, so the
    // second is reported.
    QTest::newRow("a language used but not declared is checked too")
        << "Um\n#[en] One\n\nDois" << " | sem tradução em inglês (en)";
    QTest::newRow("one language only: nothing to check")
        << "Um\n\nDois" << " | ";
    QTest::newRow("a blank slide and a hidden surtitle need no translation")
        << head + "[TIRA]\n\n#! Escondida" << " | ";
    // An error inside a translation names the language in front. The same error in the surtitle's
    // own text, in the next row, has no such prefix and is not repeated for the translations.
    QTest::newRow("unclosed bold inside a translation")
        << head + "Onde *vais*?\n#[en] Where *are you?\n#[fr] Où?"
        << "tradução em inglês (en): negrito ou itálico sem fecho (asterisco sublinhado a vermelho)";
    QTest::newRow("the same markup in the text is the text's error")
        << head + "Onde *vais?\n#[en] Where?\n#[fr] Où?"
        << "negrito ou itálico sem fecho (asterisco sublinhado a vermelho)";
    QTest::newRow("a translation longer than fits")
        << head + "Um\n#[en] a\n#[en] b\n#[en] c\n#[en] d\n#[fr] un"
        << "tradução em inglês (en): 4 linhas (cabem 3)";
    // "risos" is not taken for a language, so it neither counts as a translation nor becomes one
    // that other surtitles lack.
    QTest::newRow("brackets that are no language stay a note")
        << head + "Um\n#[risos]\n#[en] One\n#[fr] Un" << "";
}

void TranslationChecksTest::checks()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    Blocks blocks = parse(script);
    // Messages about the text and about its translations end up in the same warn list, which is
    // why one expected string covers both.
    checkTranslations(blocks, tooLongPastThree);
    QCOMPARE(messages(blocks), expected);
}

void TranslationChecksTest::errorsStayInFrontOfWarnings()
{
    // The unclosed asterisk gives an error and the absent French a plain warning, so both kinds
    // meet in one block.
    Blocks blocks = parse(head + "Um\n#[en] *One");
    checkTranslations(blocks);
    const Block &b = blocks.last();
    QCOMPARE(b.err.size(), 1);
    // An error stands in err and again at the front of warn, so code that shows just the first
    // warning shows the error.
    QCOMPARE(b.warn.first(), b.err.first());
    QCOMPARE(b.warn.last(), missingTranslationWarning(u"fr"));
}

void TranslationChecksTest::languageNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << "en" << "inglês (en)";
    // A region without a name of its own falls back to its base language but keeps the full code
    // in brackets. "pt-BR" has its own name, which must win over that of "pt".
    QTest::newRow("a region of a known language") << "en-GB" << "inglês (en-GB)";
    QTest::newRow("Brazilian Portuguese has its own name") << "pt-BR" << "português do Brasil (pt-BR)";
    QTest::newRow("unknown code stays a code") << "xyz" << "xyz";
}

void TranslationChecksTest::languageNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(languageName(code), name);
}

// A translation is stale when the text beside it is not the one it was recorded with. What counts
// is the pair, not which edit came last, so putting the old text back clears the mark.
void TranslationChecksTest::staleAfterTextChange_data()
{
    QTest::addColumn<QStringList>("steps");   // the texts in turn; "accept" accepts the last
    QTest::addColumn<QList<bool>>("stale");   // after each step

    const QString a = QStringLiteral("Onde vais?\n#[en] Where?");
    const QString textEdited = QStringLiteral("Aonde vais?\n#[en] Where?");
    const QString both = QStringLiteral("Aonde vais?\n#[en] Where to?");
    QTest::newRow("the text edited after the translation")
        << QStringList{a, textEdited} << QList<bool>{false, true};
    QTest::newRow("then the translation edited")
        << QStringList{a, textEdited, both} << QList<bool>{false, true, false};
    QTest::newRow("the text put back as it was")
        << QStringList{a, textEdited, a} << QList<bool>{false, true, false};
    // Accepting ties "Where?" to the new text, so the same script stays unmarked in the updates
    // that follow.
    QTest::newRow("the mark cleared")
        << QStringList{a, textEdited, QStringLiteral("accept"), textEdited} << QList<bool>{false, true, false, false};
    // No update saw the new text beside the old translation, and "Where to?" is new to the record,
    // so it counts as made for the new text.
    QTest::newRow("both edited in one pause")
        << QStringList{a, both} << QList<bool>{false, false};
    // The record still knows that "Where?" belongs to "Onde vais?", although that translation was
    // out of the script for one step.
    QTest::newRow("the translation's edit undone brings the mark back")
        << QStringList{a, textEdited, both, textEdited} << QList<bool>{false, true, false, true};
    QTest::newRow("the text of a block without translations is never stale")
        << QStringList{QStringLiteral("Um"), QStringLiteral("Uns")} << QList<bool>{false, false};
    // The surtitle moves from index 0 to 1; it is found again by its content, not by its position.
    QTest::newRow("moved down among other surtitles: still the same translation")
        << QStringList{a, QStringLiteral("Outra\n#[en] Other\n\n") + a} << QList<bool>{false, false};
}

void TranslationChecksTest::staleAfterTextChange()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, stale);
    TranslationRecord record;
    Blocks blocks;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Accepting works on the blocks of the step before and parses nothing, so a list can't
        // begin with it: last() needs a block.
        if (steps[i] == QLatin1String("accept")) {
            record.accept(blocks.last());
        } else {
            blocks = parse(steps[i]);
        }
        // The record learns its pairs in update, so each step needs its own call. The surtitle
        // under test is the last block in each step.
        const QList<int> found = record.update(blocks);
        QCOMPARE(found.contains(int(blocks.size()) - 1), stale[i]);
    }
}

void TranslationChecksTest::recordRoundTrip()
{
    TranslationRecord record;
    Blocks blocks = parse(QStringLiteral("Um\n#[en] One\n\nDois\n#[en] Two"));
    record.update(blocks);
    QVERIFY(record.changed());
    blocks = parse(QStringLiteral("Uno\n#[en] One\n\nDois\n#[en] Two"));
    // "Dois" kept its text, so index 1 is not reported.
    QCOMPARE(record.update(blocks), QList<int>{0});

    // Read back, the record still knows the text changed after the translation.
    auto read = TranslationRecord::fromBytes(record.bytes());
    QVERIFY(read);
    QCOMPARE(read->update(blocks), QList<int>{0});
    // Updating with the same blocks leaves the record as it was, and equal records give equal
    // bytes.
    QCOMPARE(read->bytes(), record.bytes());

    // Translations no longer in the script leave the record.
    blocks = parse(QStringLiteral("Uno\n#[en] One"));
    // Without this call "Two" would stay in the record, since update alone keeps translations that
    // have left the script.
    read->prune(blocks);
    // The key can be rebuilt from a script of one block because it doesn't depend on where the
    // block stood.
    QVERIFY(!read->bytes().contains(TranslationRecord::translationKey(parse(QStringLiteral("Dois\n#[en] Two")).first()).toUtf8()));
    // Pruning must leave the entry for "One" alone, or its change of text would be forgotten.
    QCOMPARE(read->update(blocks), QList<int>{0});
}

void TranslationChecksTest::recordRefusesOtherBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("Onde vais?");
    // Valid JSON is not enough: this row is refused for its version and the next for being a list.
    QTest::newRow("another version") << QByteArray(R"({"v":2,"traducoes":{}})");
    QTest::newRow("a list") << QByteArray("[1,2]");
}

void TranslationChecksTest::recordRefusesOtherBytes()
{
    QFETCH(QByteArray, bytes);
    // Refusal gives no record at all instead of an empty one, so a caller can tell the two apart.
    QVERIFY(!TranslationRecord::fromBytes(bytes));
}

QTEST_GUILESS_MAIN(TranslationChecksTest)
#include "tst_translation_checks.moc"
