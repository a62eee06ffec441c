// A parse that reuses the previous parse's work on unchanged blocks gives
// exactly what a fresh parse gives: after edits, moves, splits, joins, undo,
// header changes, translation edits and a change of what the checks measure.
#include "script/BlockCache.h"
#include "script/Parser.h"
#include "script/TranslationChecks.h"
#include "script/TranslationRecord.h"

#include <QTest>

using namespace ombrel::script;

namespace {

// Everything parse and the translation checks decide, block by block.
QString dump(const Blocks &blocks)
{
    QStringList out;
    for (const Block &b : blocks) {
        QStringList errAt;
        for (auto it = b.errAt.cbegin(); it != b.errAt.cend(); ++it)
            errAt << QString::number(it.key()) + u'=' + it.value();
        QStringList translations;
        for (const Translation &t : b.translations) {
            QStringList nos;
            for (int n : t.lineNos)
                nos << QString::number(n);
            translations << t.lang + u':' + t.lines.join(u'/') + u'@' + nos.join(u',');
        }
        QStringList errLines;
        for (int n : b.errLines)
            errLines << QString::number(n);
        out << QStringLiteral("%1-%2 %3 head=%4 text=[%5] notes=[%6] hid=[%7] tr=[%8] err=[%9] warn=[%10] "
                              "errLines=[%11] errAt=[%12]")
                   .arg(b.start)
                   .arg(b.end)
                   .arg(kindName(b.kind))
                   .arg(b.head ? QStringLiteral("yes") : QStringLiteral("no"))
                   .arg(b.text.join(u'/'), b.notes.join(u'/'), b.hid.join(u'/'), translations.join(u' '),
                        b.err.join(u'/'), b.warn.join(u'/'), errLines.join(u','), errAt.join(u','));
    }
    return out.join(u'\n');
}

// A check standing for the fit check: a warning on every line longer than
// `limit`, the limit standing for the profile.
struct LengthCheck : BlockCheck {
    int limit = 12;
    void check(Block &block) const override
    {
        for (const QString &line : std::as_const(block.text))
            if (line.size() > limit)
                block.warn << QStringLiteral("linha longa: %1").arg(line);
    }
    QStringList translationWarnings(const QString &lang, const QStringList &lines) const
    {
        QStringList out;
        for (const QString &line : lines)
            if (line.size() > limit)
                out << QStringLiteral("longa em %1").arg(lang);
        return out;
    }
};

// The refresh's way: parse, then the translation checks, with or without a cache.
Blocks refreshed(const QString &text, const LengthCheck &check, BlockCache *cache)
{
    Blocks blocks = parse(text, &check, cache);
    checkTranslations(
        blocks, [&check](const QString &lang, const QStringList &lines) { return check.translationWarnings(lang, lines); },
        cache);
    return blocks;
}

const QString head = QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en\n\n");

const QString base = head
                     + QStringLiteral("Onde vais, Carmen?\n#[en] Where are you going?\n\n"
                                      "Não *sei\n#[en] I don't know\n\n"
                                      "# uma nota solta\n\n"
                                      "[TIRA]\n\n"
                                      "#! escondida\n#[en] hidden\n\n"
                                      "Adeus\n#[en] Farewell, my very dear friend\n");

} // namespace

class BlockCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsFreshParse_data();
    void sameAsFreshParse();
    void reusesUnchangedBlocks();
    void checksChangedClearsResults();
    void otherCheckIsNotReused();
    void blocksFromElsewhereAreCheckedAfresh();
    void recordChangesReachCachedBlocks();
};

void BlockCacheTest::sameAsFreshParse_data()
{
    QTest::addColumn<QStringList>("texts");   // parsed in turn with one cache; each compared with a fresh parse

    auto edited = [](QString s, const QString &from, const QString &to) {
        Q_ASSERT(s.contains(from));
        return s.replace(from, to);
    };
    QTest::newRow("a line edited") << QStringList{base, edited(base, "Onde vais, Carmen?", "Onde vais tu, Carmen?")};
    QTest::newRow("a line inserted above moves the blocks below")
        << QStringList{base, edited(base, "Onde vais, Carmen?", "Onde vais, Carmen?\nE eu?")};
    QTest::newRow("a blank line inserted above moves the blocks below")
        << QStringList{base, edited(base, "#= Línguas: pt, en\n", "#= Línguas: pt, en\n\n\n")};
    QTest::newRow("lines removed above move the blocks up")
        << QStringList{base, edited(base, "Não *sei\n#[en] I don't know\n\n", "")};
    QTest::newRow("a block split")
        << QStringList{base, edited(base, "Onde vais, Carmen?\n#[en]", "Onde vais, Carmen?\n\n#[en]")};
    QTest::newRow("two blocks joined")
        << QStringList{base, edited(base, "I don't know\n\n# uma nota", "I don't know\n# uma nota")};
    QTest::newRow("undo and redo") << QStringList{base, edited(base, "Adeus", "Adeus, adeus"), base,
                                                  edited(base, "Adeus", "Adeus, adeus")};
    QTest::newRow("a translation edited")
        << QStringList{base, edited(base, "I don't know", "I do not know at all, my dear")};
    QTest::newRow("a translation removed") << QStringList{base, edited(base, "#[en] Where are you going?\n", "")};
    QTest::newRow("a language declared changes every surtitle's checks")
        << QStringList{base, edited(base, "pt, en", "pt, en, fr")};
    QTest::newRow("the languages no longer declared") << QStringList{base, edited(base, "#= Línguas: pt, en\n", "")};
    QTest::newRow("a loose note becomes the first block, the header")
        << QStringList{QStringLiteral("#= Título: A\n\n#= Autor: B\n\nUm\n"), QStringLiteral("#= Autor: B\n\nUm\n")};
    QTest::newRow("the header stops being first")
        << QStringList{QStringLiteral("#= Autor: B\n\nUm\n"), QStringLiteral("Zero\n\n#= Autor: B\n\nUm\n")};
    QTest::newRow("the same block twice") << QStringList{base, base + QStringLiteral("\nNão *sei\n#[en] I don't know\n"),
                                                         QStringLiteral("Não *sei\n#[en] I don't know\n\n") + base};
    QTest::newRow("a loose note moved down keeps its lines marked")
        << QStringList{base, edited(base, "# uma nota solta", "Novo\n\n# uma nota solta")};
    QTest::newRow("a surtitle's text edited after its translation, then back")
        << QStringList{base, edited(base, "Onde vais, Carmen?", "Aonde vais?"), base};
    QTest::newRow("an emptied script and back") << QStringList{base, QString(), base};
    // What the script shares with the last one at each end is compared once:
    // a change of a block's first or last letter, its length kept, lies just
    // outside it, and repeated blocks let both ends claim the same text.
    QTest::newRow("a block's first letter replaced, its length kept")
        << QStringList{base, edited(base, "Não *sei", "Nao *sei")};
    QTest::newRow("a block's last letter replaced, its length kept")
        << QStringList{base, edited(base, "I don't know\n", "I don't knox\n")};
    QTest::newRow("the last block's last letter replaced")
        << QStringList{base, edited(base, "dear friend\n", "dear frienD\n"), edited(base, "dear friend\n", "dear friend")};
    QTest::newRow("a blank line's space between two blocks")
        << QStringList{base, edited(base, "sei\n#[en] I don't know\n\n", "sei\n#[en] I don't know\n \n"),
                       edited(base, "sei\n#[en] I don't know\n\n", "sei\n#[en] I don't know\nx\n")};
    const QString twice = head + QStringLiteral("Um\n\nUm\n\nUm\n\nDois\n\nUm\n");
    QTest::newRow("one of repeated blocks removed")
        << QStringList{twice, edited(twice, "Um\n\nUm\n\n", "Um\n\n"), twice, edited(twice, "\n\nUm\n", "\n")};
    QTest::newRow("a block split and two joined in one change, as many blocks")
        << QStringList{base, edited(edited(base, "Onde vais, Carmen?\n#[en]", "Onde vais, Carmen?\n\n#[en]"),
                                    "[TIRA]\n\n#! escondida", "[TIRA]\n#! escondida")};
    QTest::newRow("every block replaced, as many blocks")
        << QStringList{base, head + QStringLiteral("A\n\nB\n\nC\n\nD\n\nE\n\nF\n")};
}

void BlockCacheTest::sameAsFreshParse()
{
    QFETCH(QStringList, texts);
    const LengthCheck check;
    BlockCache cache;
    // The translation record too: the surtitles whose text changed after their translations.
    TranslationRecord withCache, without;
    for (const QString &text : std::as_const(texts)) {
        const Blocks cached = refreshed(text, check, &cache);
        const Blocks fresh = refreshed(text, check, nullptr);
        QCOMPARE(dump(cached), dump(fresh));
        QCOMPARE(withCache.update(cached, &cache), without.update(fresh));
    }
}

void BlockCacheTest::reusesUnchangedBlocks()
{
    const LengthCheck check;
    BlockCache cache;
    const Blocks before = refreshed(base, check, &cache);
    QCOMPARE(cache.reused(), 0);
    refreshed(QString(base).replace(QStringLiteral("Adeus"), QStringLiteral("Adeus, adeus")), check, &cache);
    // All but the header (never taken from the cache) and the edited surtitle.
    QCOMPARE(cache.reused(), int(before.size()) - 2);
}

void BlockCacheTest::checksChangedClearsResults()
{
    LengthCheck check;
    BlockCache cache;
    refreshed(base, check, &cache);
    // A new profile: what the checks measure against has changed in place.
    check.limit = 4;
    cache.clear();
    QCOMPARE(dump(refreshed(base, check, &cache)), dump(refreshed(base, check, nullptr)));
    QCOMPARE(cache.reused(), 0);
    QVERIFY(dump(refreshed(base, check, &cache)).contains(QStringLiteral("longa em en")));
}

void BlockCacheTest::otherCheckIsNotReused()
{
    LengthCheck loose, strict;
    strict.limit = 4;
    BlockCache cache;
    refreshed(base, loose, &cache);
    QCOMPARE(dump(refreshed(base, strict, &cache)), dump(refreshed(base, strict, nullptr)));
}

void BlockCacheTest::blocksFromElsewhereAreCheckedAfresh()
{
    // The translation checks given blocks of another parse than the cache's last.
    const LengthCheck check;
    BlockCache cache;
    refreshed(base, check, &cache);
    const QString other = QString(base).replace(QStringLiteral("I don't know"), QStringLiteral("I don't know it, sorry"));
    Blocks blocks = parse(other, &check);
    Blocks fresh = blocks;
    auto fit = [&check](const QString &lang, const QStringList &lines) { return check.translationWarnings(lang, lines); };
    checkTranslations(blocks, fit, &cache);
    checkTranslations(fresh, fit);
    QCOMPARE(dump(blocks), dump(fresh));
}

void BlockCacheTest::recordChangesReachCachedBlocks()
{
    // The cache keeps the record's verdict on each block: a change of the
    // record between refreshes must reach the blocks taken from the cache.
    const LengthCheck check;
    BlockCache cache;
    TranslationRecord record;
    record.update(refreshed(base, check, &cache), &cache);
    const QString edited = QString(base).replace(QStringLiteral("Não *sei"), QStringLiteral("Eu não *sei"));
    Blocks blocks = refreshed(edited, check, &cache);
    const QList<int> stale = record.update(blocks, &cache);
    QCOMPARE(stale.size(), 1);
    // Its new text accepted: no longer stale, though the block comes from the cache.
    record.accept(blocks.at(stale.first()));
    QCOMPARE(record.update(refreshed(edited, check, &cache), &cache), QList<int>());
    // A record read back from what was stored, the older text forgotten.
    std::optional<TranslationRecord> read = TranslationRecord::fromBytes(TranslationRecord().bytes());
    QVERIFY(read);
    read->update(refreshed(base, check, &cache), &cache);
    QCOMPARE(read->update(refreshed(edited, check, &cache), &cache), stale);
    QCOMPARE(record.update(refreshed(edited, check, &cache), &cache), QList<int>());
}

QTEST_APPLESS_MAIN(BlockCacheTest)
#include "tst_block_cache.moc"
