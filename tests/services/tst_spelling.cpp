// The spelling services on their own: which dictionary a language finds,
// the words of a line, Hunspell through the dictionary's encoding, and the
// production's word list on disk.
#include "services/spelling/Dictionaries.h"
#include "services/spelling/ProductionWords.h"
#include "services/spelling/SpellWords.h"
#include "services/spelling/Speller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::spelling;

namespace {

// Runs the spelling services as Qt tests, most of them fed by a slot ending in _data whose rows go
// one at a time to the slot of the same name without that ending. A language passes through
// findDictionary to a pair of files, and Speller::open turns that pair into a speller that is
// asked about words. Two tests read the system folder and need its dictionaries installed; the
// others that touch the disk write their files in a temporary folder. The slots share no state, so
// their order does not matter.
const QString system = QStringLiteral("/usr/share/hunspell");

// The file is opened without text translation and emptied first, so the bytes land exactly as
// given: Latin-1 letters, a byte order mark and CRLF survive. They reach the disk when `f` is
// destroyed at the end. A failed QVERIFY marks the test failed but returns from this helper only;
// the caller goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A dictionary of three words kept in Latin-1, as older dictionaries are.
void writeLatin1Dictionary(const QDir &dir)
{
    // In ISO 8859-1 ç is the byte E7 and ã is E3. The SET line is what tells Hunspell, and so the
    // speller, that the bytes are not UTF-8.
    writeBytes(dir.filePath(QStringLiteral("pt_XX.aff")), "SET ISO8859-1\nTRY aeiou\xe7\xe3\n");
    // The first line of a .dic file is the number of words that follow. A hex escape ends at the
    // first character that is no hex digit, so the "o" after \xe3 stays a letter.
    writeBytes(dir.filePath(QStringLiteral("pt_XX.dic")), "3\ncora\xe7\xe3o\nm\xe3o\ncasa\n");
}

// Null stands both for a language with no dictionary and for one that would not open, so callers
// verify the pointer before using it.
std::shared_ptr<Speller> openSystem(const QString &lang)
{
    const auto files = findDictionary(lang, {system});
    if (!files)
        return nullptr;
    auto speller = Speller::open(*files);
    return speller ? speller.value() : nullptr;
}

// Flattens the list to text such as "Onde@0+4" (word, start, length), so that a failed comparison
// prints the words and their places instead of a bare mismatch.
QString spans(const QList<WordSpan> &words)
{
    QStringList out;
    for (const WordSpan &w : words)
        out << QStringLiteral("%1@%2+%3").arg(w.word).arg(w.from).arg(w.length);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dictionaryNames_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("names");
        // The order is the order of preference: findDictionary is expected to settle on the first
        // name that has files.
        QTest::newRow("Portuguese means Portugal first") << "pt" << QStringList{"pt_PT", "pt_BR", "pt"};
        // The hyphen of the language tag becomes the underscore of file names, and the region
        // asked for moves to the front without being listed a second time.
        QTest::newRow("a region asked comes first") << "pt-BR" << QStringList{"pt_BR", "pt_PT", "pt"};
        QTest::newRow("English") << "en" << QStringList{"en_US", "en_GB", "en"};
        QTest::newRow("French") << "fr" << QStringList{"fr_FR", "fr"};
        QTest::newRow("a language without a usual region") << "eu" << QStringList{"eu"};
    }
    void dictionaryNames()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, names);
        // The qualified name is needed: inside the class, the plain one would find this slot and
        // not the function under test.
        QCOMPARE(ombrel::spelling::dictionaryNames(lang), names);
    }

    void findsDictionariesInFolders()
    {
        QTemporaryDir dir;
        const QDir d(dir.path());
        // Empty files are enough, because the search goes by name and does not read the contents.
        for (const char *name : {"fr.aff", "fr.dic", "en_GB.aff", "en_GB.dic", "de_AT.aff", "de_AT.dic", "es_ES.aff"})
            writeBytes(d.filePath(QString::fromLatin1(name)), "");
        QCOMPARE(findDictionary(QStringLiteral("fr"), {dir.path()})->name, QStringLiteral("fr"));
        // en_US is preferred but absent here, so the search has to move on to en_GB.
        QCOMPARE(findDictionary(QStringLiteral("en"), {dir.path()})->name, QStringLiteral("en_GB"));
        // Plain "de" must still find the one German pair there is, although it belongs to a region
        // that was not asked for.
        QCOMPARE(findDictionary(QStringLiteral("de"), {dir.path()})->name, QStringLiteral("de_AT"));
        QVERIFY2(!findDictionary(QStringLiteral("es"), {dir.path()}), "an .aff without its .dic is no dictionary");
        QVERIFY(!findDictionary(QStringLiteral("pt"), {dir.path()}));
        QVERIFY(!findDictionary(QStringLiteral("pt"), {}));
    }

    void wordsOfALine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("words");
        QTest::newRow("plain words and punctuation") << "Onde vais, Carmen?" << 0 << "Onde@0+4 vais@5+4 Carmen@11+6";
        QTest::newRow("dialogue dash") << "- Não sei." << 0 << "Não@2+3 sei@6+3";
        QTest::newRow("bold and italic around words") << "**Esta** *noite*" << 0 << "Esta@2+4 noite@10+5";
        // The length counts characters of the line, not letters of the word: seven letters and
        // four asterisks make 11. Whoever marks the word in the line needs the longer figure.
        QTest::newRow("markers inside a word join it") << "co**ra**ção" << 0 << "coração@0+11";
        // The line holds a\*b, with the backslash at 1 and the asterisk at 2, so "b" starts at 3.
        // Unlike a bare marker, an escaped one is real text and splits.
        QTest::newRow("an escaped asterisk ends a word") << "a\\*b" << 0 << "a@0+1 b@3+1";
        QTest::newRow("numbers and words with digits are skipped") << "Às 10h30 do dia 1815 e 1º ato" << 0
                                                                     << "Às@0+2 do@9+2 dia@12+3 e@21+1 ato@26+3";
        QTest::newRow("an apostrophe stays inside the word") << "d'água, l’amour" << 0 << "d'água@0+6 l’amour@8+7";
        QTest::newRow("a hyphen splits") << "guarda-chuva" << 0 << "guarda@0+6 chuva@7+5";
        // Reading starts at 6, past "#[en] ", yet the positions still count from the start of the
        // whole line.
        QTest::newRow("a translation line from its text on") << "#[en] Where are you going?" << 6
                                                               << "Where@6+5 are@12+3 you@16+3 going@20+5";
        QTest::newRow("nothing but signs") << "… — !" << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void wordsOfALine()
    {
        QFETCH(QString, line);
        QFETCH(int, offset);
        QFETCH(QString, words);
        QCOMPARE(spans(wordsToCheck(line, offset)), words);
    }

    void checksWithTheSystemDictionaries_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        QTest::newRow("pt: coração") << "pt" << "coração" << true;
        QTest::newRow("pt: coraçao") << "pt" << "coraçao" << false;
        // A correct name that the dictionary rejects is the case the production's own word list
        // covers.
        QTest::newRow("pt: Carmen is a name") << "pt" << "Carmen" << false;
        QTest::newRow("pt: capitalised at the start") << "pt" << "Amanhã" << true;
        QTest::newRow("en: going") << "en" << "going" << true;
        QTest::newRow("en: typographic apostrophe") << "en" << "don’t" << true;
        QTest::newRow("en: Portuguese is not English") << "en" << "coração" << false;
        QTest::newRow("fr: elision") << "fr" << "l’amour" << true;
    }
    void checksWithTheSystemDictionaries()
    {
        QFETCH(QString, lang);
        QFETCH(QString, word);
        QFETCH(bool, known);
        const auto speller = openSystem(lang);
        QVERIFY2(speller, "the Debian dictionary package is installed by ombrel.sh");
        QCOMPARE(speller->known(word), known);
    }

    void suggestsAndAdds()
    {
        const auto pt = openSystem(QStringLiteral("pt"));
        QVERIFY(pt);
        QCOMPARE(pt->name(), QStringLiteral("pt_PT"));
        QVERIFY(pt->suggestions(QStringLiteral("coraçao")).contains(QStringLiteral("coração")));
        // Checked before add(), so that the later success can come from nothing but the added
        // word.
        QVERIFY(!pt->known(QStringLiteral("Escamillo")));
        pt->add(QStringLiteral("Escamillo"));
        QVERIFY(pt->known(QStringLiteral("Escamillo")));
        // The word was added with one capital; its form in all capitals must follow without being
        // added too.
        QVERIFY(pt->known(QStringLiteral("ESCAMILLO")));
    }

    void convertsTheDictionaryEncoding()
    {
        QTemporaryDir dir;
        writeLatin1Dictionary(QDir(dir.path()));
        const auto files = findDictionary(QStringLiteral("pt-XX"), {dir.path()});
        QVERIFY(files);
        auto opened = Speller::open(*files);
        // The message may be evaluated even when the check passes, so error() is read only if
        // there is one.
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error()));
        const auto speller = opened.value();
        QCOMPARE(speller->encoding(), QStringLiteral("ISO8859-1"));
        QVERIFY(speller->known(QStringLiteral("coração")));
        QVERIFY(speller->known(QStringLiteral("mão")));
        // Both ç and a exist in Latin-1, so this word reaches Hunspell intact and is refused on
        // its spelling, not on its encoding.
        QVERIFY(!speller->known(QStringLiteral("coraçao")));
        // Letters Latin-1 has no room for are unknown, never garbled into a known word.
        QVERIFY(!speller->known(QStringLiteral("Łódź")));
        QVERIFY(speller->suggestions(QStringLiteral("coraçao")).contains(QStringLiteral("coração")));
        // A word with ã shows that add() converts to the dictionary's encoding just as known()
        // does; otherwise the next line would not find it.
        speller->add(QStringLiteral("Sevilhão"));
        QVERIFY(speller->known(QStringLiteral("Sevilhão")));
    }

    void unreadableDictionaryFails()
    {
        // Missing files must come back as an error from open(), not as a speller that knows no
        // words.
        auto opened = Speller::open({QStringLiteral("/nonexistent/xx.aff"), QStringLiteral("/nonexistent/xx.dic"),
                                     QStringLiteral("xx")});
        QVERIFY(!opened.ok());
        QVERIFY(opened.error().contains(QStringLiteral("xx")));
    }

    void codecNames_data()
    {
        QTest::addColumn<QString>("hunspell");
        QTest::addColumn<QByteArray>("codec");
        QTest::newRow("UTF-8") << "UTF-8" << QByteArray("UTF-8");
        QTest::newRow("Latin-1") << "ISO8859-1" << QByteArray("ISO8859-1");
        QTest::newRow("Hunspell's name for Windows Cyrillic") << "microsoft-cp1251" << QByteArray("windows-1251");
        QTest::newRow("no SET line means Latin-1") << "" << QByteArray("ISO8859-1");
        // An empty name is the answer for an encoding that has no codec.
        QTest::newRow("unknown") << "no-such-encoding" << QByteArray();
    }
    void codecNames()
    {
        QFETCH(QString, hunspell);
        QFETCH(QByteArray, codec);
        QCOMPARE(codecName(hunspell), codec);
    }

    void productionWordsBesideTheScript()
    {
        // Only the last extension is replaced; spaces and the rest of the name stay.
        QCOMPARE(productionWordsPath(QStringLiteral("/p/Carmen ato 1.ombrel")), QStringLiteral("/p/Carmen ato 1.palavras.txt"));
        QCOMPARE(productionWordsPath(QStringLiteral("/p/Tosca.txt")), QStringLiteral("/p/Tosca.palavras.txt"));
        QCOMPARE(productionWordsPath(QString()), QString());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Carmen.palavras.txt"));
        // The file does not exist yet, and that reads as an empty list, not as a failure.
        QCOMPARE(readProductionWords(path).value(), QStringList{});
        // Five entries go in out of order, with one repeated and one blank; three sorted lines
        // must come out.
        QVERIFY(writeProductionWords(path, {QStringLiteral("Escamillo"), QStringLiteral("Carmen"), QStringLiteral("Carmen"),
                                            QStringLiteral("Zúñiga"), QStringLiteral(" ")})
                    .ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Carmen\nEscamillo\nZ\xc3\xba\xc3\xb1iga\n"));
        f.close();
        // The literal is split because "C" and "a" are hex digits and would otherwise be taken
        // into the \xbf escape. The content imitates a file edited by hand elsewhere: byte order
        // mark, CRLF, an empty line and a # comment, none of which may end up in a word.
        writeBytes(path, "\xef\xbb\xbf" "Carmen\r\n\r\n# personagens\nLilla\n");
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
        QCOMPARE(readProductionWords(path).value(), (QStringList{QStringLiteral("Carmen"), QStringLiteral("Lilla")}));
        // A missing folder is reported, not created.
        QVERIFY(!writeProductionWords(dir.filePath(QStringLiteral("no/such/folder.palavras.txt")), {}).ok());
    }

    void productionWordCases_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        QTest::newRow("as written") << "Carmen" << "Carmen" << true;
        QTest::newRow("in capitals") << "Carmen" << "CARMEN" << true;
        // Capitals in an entry are binding, while a small-letter entry also accepts a first
        // capital or all capitals, as the rows below show.
        QTest::newRow("a name never in small letters") << "Carmen" << "carmen" << false;
        QTest::newRow("a small word at a sentence start") << "lisboeta" << "Lisboeta" << true;
        QTest::newRow("a small word in capitals") << "lisboeta" << "LISBOETA" << true;
        QTest::newRow("mixed case is not a case of it") << "lisboeta" << "LisBoeta" << false;
    }
    void productionWordCases()
    {
        QFETCH(QString, entry);
        QFETCH(QString, word);
        QFETCH(bool, known);
        QCOMPARE(WordSet({entry}).contains(word), known);
    }
};

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
