#pragma once
// What the editor remembers of the translations of a script, to tell when a
// surtitle's own text changed after its translations were last edited
// ("Tradução por atualizar").
//
// Keyed by the translations themselves: each set of translation lines (all
// languages of a block) maps to the own texts it was written against. Editing
// a translation makes a new set, which learns the text it stands beside;
// editing the own text leaves the set as it was and its text unknown to it.
// Nothing depends on line numbers or numbering, so the record survives every
// editing command, a renumbering and a reload, and needs nothing in the script.
#include "script/Block.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace ombrel::script {

class BlockCache;

class TranslationRecord {
public:
    // Learns the translations not seen before (with their blocks' texts) and
    // gives, for each surtitle whose own text is not one its translations
    // were written against, its index in `blocks`.
    // With the `cache` the blocks were just parsed with, an unchanged block's
    // keys are not worked out again.
    QList<int> update(const Blocks &blocks, BlockCache *cache = nullptr);
    // The surtitle's present text counts as the one its translations follow.
    void accept(const Block &block);

    bool isEmpty() const { return m_known.isEmpty(); }
    // The entries of translations no longer in `blocks` go (before storing).
    void prune(const Blocks &blocks);
    // True after a change that storing should write.
    bool changed() const { return m_changed; }
    void markStored() { m_changed = false; }

    // The record as kept beside the script: JSON, `v` 1.
    QByteArray bytes() const;
    // std::nullopt for bytes that are not such a record.
    static std::optional<TranslationRecord> fromBytes(const QByteArray &bytes);

    // Stable over runs and machines (stored in files).
    static QString textKey(const Block &block);
    static QString translationKey(const Block &block);

private:
    static constexpr int textsKept = 4;
    QHash<QString, QStringList> m_known;   // translation key → text keys, newest last
    bool m_changed = false;
    // Told apart from every other state of any record, so that a block's
    // verdict kept in the cache holds while this stays: see update().
    quint64 m_generation = 0;
    void touched();
};

} // namespace ombrel::script
