/*
 * Remembers, by hashes, which own texts each set of translations has stood beside, and reports the
 * surtitles whose present text is not among them. update() learns and judges, accept() adds a text
 * by request, prune() drops unused sets, and bytes() and fromBytes() carry the record to and from
 * JSON. Changes to the known texts take a new generation through touched(), which makes verdicts
 * held in cache entries lapse.
 */
#include "script/TranslationRecord.h"
#include "script/BlockCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <atomic>

namespace ombrel::script {

namespace {

// FNV-1a over the UTF-16 units: cheap enough for every refresh of a long
// script and the same on every machine (qHash is seeded per run).
class Fnv {
public:
    void add(QStringView s)
    {
        for (QChar c : s) {
            m_h ^= c.unicode();
            m_h *= 1099511628211ull;
        }
        m_h ^= 0xFFFFu;   // separator: "ab","c" differs from "a","bc"
        m_h *= 1099511628211ull;
    }
    QString hex() const { return QString::number(m_h, 16).rightJustified(16, u'0'); }

private:
    quint64 m_h = 14695981039346656037ull;
};

bool hasTranslations(const Block &b)
{
    return b.kind == Kind::Sub && !b.translations.isEmpty();
}

} // namespace

QString TranslationRecord::textKey(const Block &block)
{
    Fnv h;
    for (const QString &line : block.text)
        h.add(line);
    return h.hex();
}

// Language codes and the order of translations count; line numbers do not. Surtitles with
// identical translations share one key, and so one list of texts.
QString TranslationRecord::translationKey(const Block &block)
{
    Fnv h;
    for (const Translation &t : block.translations) {
        h.add(t.lang);
        for (const QString &line : t.lines)
            h.add(line);
    }
    return h.hex();
}

QList<int> TranslationRecord::update(const Blocks &blocks, BlockCache *cache)
{
    QList<int> stale;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks[i];
        if (!hasTranslations(b))
            continue;
        QString key, text;
        BlockCache::Entry *entry = cache ? cache->entryOf(b, i) : nullptr;
        if (entry) {
            // A null key marks an entry not worked out yet; hex() gives 16 digits, never a null
            // string.
            if (entry->translationKey.isNull()) {
                entry->translationKey = translationKey(b);
                entry->textKey = textKey(b);
            }
            key = entry->translationKey;
            text = entry->textKey;
        } else {
            key = translationKey(b);
            text = textKey(b);
        }
        // The same generation means the known texts have not changed since this verdict.
        // Generation 0 is shared by every untouched record, so it identifies none and cannot
        // match.
        if (entry && entry->recordGeneration == m_generation && m_generation != 0) {
            if (entry->recordStale)
                stale.append(int(i));
            continue;
        }
        auto it = m_known.find(key);
        // A new set takes the present text as right, so its block is not stale. If a later block
        // has the same translations but another text, that one is reported.
        if (it == m_known.end()) {
            m_known.insert(key, {text});
            m_changed = true;
            // Verdicts stored earlier in this pass lapse too and are worked out again at the next
            // update.
            touched();
        } else {
            const bool isStale = !it->contains(text);
            if (isStale)
                stale.append(int(i));
            if (entry) {
                entry->recordGeneration = m_generation;
                entry->recordStale = isStale;
            }
        }
    }
    return stale;
}

void TranslationRecord::touched()
{
    // One counter serves all records, so two records never share a generation other than 0; it is
    // atomic so that this holds across threads.
    static std::atomic<quint64> states{0};
    m_generation = ++states;
}

void TranslationRecord::accept(const Block &block)
{
    if (!hasTranslations(block))
        return;
    touched();
    QStringList &texts = m_known[translationKey(block)];
    const QString text = textKey(block);
    // A known text keeps its place in the list and does not become the newest.
    if (texts.contains(text))
        return;
    texts.append(text);
    // The oldest text goes first: accepting E after A, B, C, D leaves B, C, D, E, and a return to
    // A is then stale.
    while (texts.size() > textsKept)
        texts.removeFirst();
    m_changed = true;
}

void TranslationRecord::prune(const Blocks &blocks)
{
    QSet<QString> present;
    for (const Block &b : blocks)
        if (hasTranslations(b))
            present.insert(translationKey(b));
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (present.contains(it.key())) {
            ++it;
        } else {
            it = m_known.erase(it);
            m_changed = true;
            // Otherwise a translation that came back could meet its old verdict in the cache,
            // though the record has forgotten it.
            touched();
        }
    }
}

QByteArray TranslationRecord::bytes() const
{
    QJsonObject known;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        known.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("v"), 1);
    root.insert(QStringLiteral("traducoes"), known);
    // Sorted keys (QJsonObject's order): the same record gives the same bytes.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<TranslationRecord> TranslationRecord::fromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("v")).toInt() != 1 || !root.value(QStringLiteral("traducoes")).isObject())
        return std::nullopt;
    TranslationRecord record;
    const QJsonObject known = root.value(QStringLiteral("traducoes")).toObject();
    for (auto it = known.begin(); it != known.end(); ++it) {
        QStringList texts;
        for (const QJsonValue &v : it.value().toArray())
            if (v.isString())
                texts.append(v.toString());
        // A set without texts is dropped: kept, it would make its surtitles stale, while an absent
        // one is learned afresh by update().
        if (!texts.isEmpty())
            record.m_known.insert(it.key(), texts.mid(std::max<qsizetype>(0, texts.size() - textsKept)));
    }
    // Verdicts cached under an earlier record must not match this one. `m_changed` stays false, as
    // nothing here needs storing.
    record.touched();
    return record;
}

} // namespace ombrel::script
