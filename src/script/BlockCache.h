#pragma once
// What the previous parse of a script worked out for each block, found again
// by the block's lines: an unchanged block keeps its classification, markup
// and fit check results (moved to its new start line) and its translation
// checks, so that a refresh after an edit redoes only the changed blocks.
//
// The results hold for one set of checks. Whoever changes what the checks
// measure against (a profile, the letter, the measuring) must call clear();
// the languages the translation checks ran for are part of their key.
#include "script/Block.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel::script {

class BlockCheck;

class BlockCache {
public:
    void clear();
    // Blocks of the last parse taken from the cache (benchmarks, tests).
    int reused() const { return m_reused; }

private:
    friend Blocks parse(const QString &, const BlockCheck *, BlockCache *);
    friend void checkTranslations(Blocks &, const std::function<QStringList(const QString &, const QStringList &)> &,
                                  BlockCache *);
    friend class TranslationRecord;

    struct Entry {
        QString lines;            // the block's lines joined with '\n': its key
        qsizetype from = 0;       // where those lines stood in the parsed script
        Block block;              // as parse leaves it, at its present start line
        QString languages;        // what the translation checks ran for; empty: not run
        QStringList err, warn;    // the block's messages after the translation checks
        QString textKey, translationKey;   // the translation record's keys, once asked
        // The record's verdict on the block (stale or not) while the record
        // is in the state `recordGeneration` names; 0: none.
        quint64 recordGeneration = 0;
        bool recordStale = false;
    };
    // The blocks of the last parse in order. The first block's entry has no
    // `lines` and is never reused: only the first block can be the header.
    QList<Entry> m_entries;
    // The entry of `blocks[index]` when those blocks are the last parse's.
    Entry *entryOf(const Block &block, qsizetype index);
    // The script those entries were parsed from: what a new script shares
    // with it at both ends is compared once, not block by block.
    QString m_script;
    const BlockCheck *m_check = nullptr;
    int m_reused = 0;
};

} // namespace ombrel::script
