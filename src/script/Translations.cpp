/*
 * Recognises translation lines, normalises their language codes and answers which languages a
 * script uses and what a block shows in each. translationLine() is the one test of the line form;
 * isTranslationLine() and translationMarkLength() rest on it. Codes leave here in one letter case,
 * so later lookups compare them exactly.
 */
#include "script/Translations.h"
#include "script/Block.h"
#include "script/Whitespace.h"

#include <algorithm>

namespace ombrel::script {

namespace {

// ASCII only: QChar's own letter and digit tests would also accept "é" or digits of other scripts.
bool asciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool asciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

bool isLanguageCode(QStringView code)
{
    const qsizetype dash = code.indexOf(u'-');
    const QStringView primary = dash < 0 ? code : code.first(dash);
    if (primary.size() < 2 || primary.size() > 3 || !std::all_of(primary.begin(), primary.end(), asciiLetter))
        return false;
    if (dash < 0)
        return true;
    // An empty region, as in "en-", fits neither form, and a second dash makes it fail too.
    const QStringView region = code.sliced(dash + 1);
    return (region.size() == 2 && std::all_of(region.begin(), region.end(), asciiLetter))
        || (region.size() == 3 && std::all_of(region.begin(), region.end(), asciiDigit));
}

QString normalLanguage(QStringView code)
{
    if (!isLanguageCode(code))
        return {};
    const qsizetype dash = code.indexOf(u'-');
    if (dash < 0)
        return code.toString().toLower();
    return code.first(dash).toString().toLower() + u'-' + code.sliced(dash + 1).toString().toUpper();
}

std::optional<TranslationLine> translationLine(QStringView line)
{
    if (!line.startsWith(u"#["))
        return std::nullopt;
    const qsizetype close = line.indexOf(u']', 2);
    // Short codes only: "#[" at the start of a long bracketed note is a note.
    if (close < 0 || close > 2 + 6)
        return std::nullopt;
    const QString lang = normalLanguage(line.sliced(2, close - 2));
    if (lang.isEmpty())
        return std::nullopt;
    QStringView rest = line.sliced(close + 1);
    // The bracket must end the line or be followed by white space: "#[en]" is a translation with
    // empty text, "#[en]Where" is a note.
    if (!rest.isEmpty()) {
        if (!isWhite(rest.front()))
            return std::nullopt;
        // Only one white space belongs to the mark; further ones stay in the text as indentation.
        rest = rest.sliced(1);
    }
    return TranslationLine{lang, trimmedEnd(rest).toString()};
}

bool isTranslationLine(QStringView line)
{
    return translationLine(line).has_value();
}

int translationMarkLength(QStringView line)
{
    if (!isTranslationLine(line))
        return 0;
    const qsizetype close = line.indexOf(u']');
    // A bare "#[en]" gives 5, since there is no space after the bracket to count.
    return int(close + 1 < line.size() ? close + 2 : close + 1);
}

QStringList declaredLanguages(const HeadFields &head)
{
    QStringList out;
    const QString value = head.value(QStringLiteral("linguas"));
    for (QStringView part : QStringView(value).split(u',')) {
        // Spaces separate codes as commas do, and words that are not codes are skipped: "pt EN,
        // en, 12" gives pt, en.
        for (QStringView word : part.split(u' ', Qt::SkipEmptyParts)) {
            const QString lang = normalLanguage(trimmed(word));
            if (!lang.isEmpty() && !out.contains(lang))
                out.append(lang);
        }
    }
    return out;
}

ScriptLanguages scriptLanguages(const QList<Block> &blocks)
{
    ScriptLanguages langs;
    if (!blocks.isEmpty() && blocks.first().head)
        langs.all = declaredLanguages(*blocks.first().head);
    langs.declared = !langs.all.isEmpty();
    // With nothing declared, the default `own` opens the list, so `all` is never empty and its
    // first entry is `own`.
    if (langs.declared)
        langs.own = langs.all.first();
    else
        langs.all.append(langs.own);
    // Asked on every refresh, of every block: the language of the translation
    // before is nearly always the one again, and a language tag is a few
    // letters, compared in place (QStringList::contains orders the strings).
    auto same = [](const QString &a, const QString &b) {
        return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
    };
    qsizetype last = -1;
    for (const Block &b : blocks)
        for (const Translation &t : b.translations) {
            if (last >= 0 && same(langs.all.at(last), t.lang))
                continue;
            const auto known = std::find_if(langs.all.cbegin(), langs.all.cend(),
                                            [&](const QString &l) { return same(l, t.lang); });
            // For a new language `known` is the end, so `last` becomes the index the append is
            // about to fill. It must be computed first, because appending can invalidate the
            // iterator.
            last = known - langs.all.cbegin();
            if (known == langs.all.cend())
                langs.all.append(t.lang);
        }
    return langs;
}

// The pointer leads into `block` and holds only while its translations are unchanged. `lang` must
// be in normal letter case.
const Translation *translationIn(const Block &block, QStringView lang)
{
    for (const Translation &t : block.translations)
        if (t.lang == lang)
            return &t;
    return nullptr;
}

QStringList linesIn(const Block &block, QStringView lang, QStringView ownLanguage)
{
    // The own language is tested first, so a translation line marked with that language is not
    // what gets shown.
    if (lang == ownLanguage)
        return block.text;
    const Translation *t = translationIn(block, lang);
    return t ? t->lines : QStringList{};
}

// translationLine() takes off exactly the one space added here, so leading spaces of `text`
// survive the round trip.
QString translationLineText(QStringView lang, QStringView text)
{
    return u"#[" + lang.toString() + u"] " + text.toString();
}

} // namespace ombrel::script
