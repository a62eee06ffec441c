/*
 * Adds the messages about translations to parsed surtitles and words them in Portuguese.
 * checkTranslations works out the script's languages once, then for each surtitle either restores
 * the results kept in the cache or runs checkTranslationsOf and stores what came out. Errors go
 * through addBlockError, which keeps `err` equal to the front part of `warn`.
 */
#include "script/TranslationChecks.h"

#include "script/BlockCache.h"
#include "script/BlockChecks.h"
#include "script/Markup.h"

namespace ombrel::script {

// The whole code is tried first, so "pt-BR" gets its own name. The comparison minds letter case:
// "pt-br" misses that entry and falls back to "pt", giving "português (pt-br)".
QString languageName(QStringView code)
{
    static const std::pair<const char16_t *, const char *> names[] = {
        {u"pt", "português"}, {u"pt-BR", "português do Brasil"}, {u"pt-PT", "português"},
        {u"en", "inglês"}, {u"fr", "francês"}, {u"de", "alemão"}, {u"es", "espanhol"},
        {u"it", "italiano"}, {u"ca", "catalão"}, {u"gl", "galego"}, {u"eu", "basco"},
        {u"nl", "neerlandês"}, {u"ru", "russo"}, {u"cs", "checo"}, {u"pl", "polaco"},
        {u"la", "latim"}, {u"el", "grego"}, {u"sv", "sueco"}, {u"da", "dinamarquês"},
        {u"nb", "norueguês"}, {u"no", "norueguês"}, {u"fi", "finlandês"}, {u"hu", "húngaro"},
        {u"ro", "romeno"}, {u"uk", "ucraniano"}, {u"tr", "turco"}, {u"ar", "árabe"},
        {u"he", "hebraico"}, {u"ja", "japonês"}, {u"zh", "chinês"}, {u"ko", "coreano"},
    };
    QString name;
    for (const auto &[c, n] : names)
        if (code == QStringView(c))
            name = QString::fromUtf8(n);
    if (name.isEmpty()) {
        // A regional variant is named after its language ("en-GB": inglês).
        const qsizetype dash = code.indexOf(u'-');
        if (dash > 0)
            for (const auto &[c, n] : names)
                if (code.first(dash) == QStringView(c))
                    name = QString::fromUtf8(n);
    }
    return name.isEmpty() ? code.toString() : name + QStringLiteral(" (") + code.toString() + u')';
}

QString missingTranslationWarning(QStringView lang)
{
    return QStringLiteral("sem tradução em ") + languageName(lang);
}

QString translationMessage(QStringView lang, const QString &message)
{
    return QStringLiteral("tradução em ") + languageName(lang) + QStringLiteral(": ") + message;
}

QString staleTranslationWarning(const QStringList &langs)
{
    QStringList named;
    for (const QString &lang : langs)
        named << languageName(lang);
    return QStringLiteral("tradução por atualizar: ") + named.join(QStringLiteral(", "));
}

void addBlockError(Block &block, const QString &message)
{
    // The insertion must come before the append, since the old size of `err` is the position. With
    // err [A] and warn [A, w], adding B gives warn [A, B, w] and err [A, B].
    block.warn.insert(block.err.size(), message);
    block.err.append(message);
}

namespace {

void checkTranslationsOf(Block &b, const ScriptLanguages &langs, const TranslationFit &fit)
{
    for (const QString &lang : std::as_const(langs.all)) {
        if (lang == langs.own)
            continue;
        const Translation *t = translationIn(b, lang);
        // A translation whose lines are all empty counts as missing, and gets neither the markup
        // nor the fit check.
        if (!t || t->lines.isEmpty() || std::all_of(t->lines.begin(), t->lines.end(),
                                                    [](const QString &l) { return l.isEmpty(); })) {
            b.warn.append(missingTranslationWarning(lang));
            continue;
        }
        for (const QString &line : t->lines)
            if (fmt::hasUnclosed(line)) {
                // One error per language is enough, however many of its lines have unpaired
                // markers.
                addBlockError(b, translationMessage(lang, markupError()));
                break;
            }
        if (fit)
            for (const QString &w : fit(lang, t->lines))
                b.warn.append(translationMessage(lang, w));
    }
}

} // namespace

void checkTranslations(Blocks &blocks, const TranslationFit &fit, BlockCache *cache)
{
    const ScriptLanguages langs = scriptLanguages(blocks);
    // `all` includes the script's own language, so a single entry means there is nothing to
    // translate into.
    if (langs.all.size() < 2)
        return;
    // The languages checked for, and whether the fit was measured.
    const QString key = langs.own + u';' + langs.all.join(u',') + (fit ? u'+' : u'-');
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        Block &b = blocks[i];
        if (b.kind != Kind::Sub)
            continue;
        BlockCache::Entry *entry = cache ? cache->entryOf(b, i) : nullptr;
        if (entry && entry->languages == key) {
            // The stored lists are complete, with the messages the block had before this check, so
            // they replace the block's lists instead of being added to them.
            b.err = entry->err;
            b.warn = entry->warn;
            continue;
        }
        // This appends to the block's lists, so they must be as the parse left them; a second run
        // on the same blocks without a cache would repeat the messages.
        checkTranslationsOf(b, langs, fit);
        if (entry) {
            entry->languages = key;
            entry->err = b.err;
            entry->warn = b.warn;
        }
    }
}

} // namespace ombrel::script
