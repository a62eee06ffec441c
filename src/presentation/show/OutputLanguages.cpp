/*
 * Turns an output's choice of languages into the rows it shows. projectedIn() decides between
 * nothing, the sample and the step on air; for a step, rowsIn() first resolves the choice against
 * the script's languages and then looks up each text. The first entry of `languages` is taken as
 * the own language, "pt" when the list is empty.
 */
#include "presentation/show/OutputLanguages.h"

#include "script/Translations.h"

namespace ombrel::presentation {

QString languagesKey(const OutputLanguages &langs)
{
    // An empty first is kept as such: the own language over French is "+fr", which
    // languagesFromKey() reads back with an empty first.
    if (langs.stacked())
        return (langs.first.isEmpty() ? QString() : langs.first) + QLatin1Char('+') + langs.second;
    return langs.first;
}

OutputLanguages languagesFromKey(const QString &key)
{
    const qsizetype plus = key.indexOf(QLatin1Char('+'));
    OutputLanguages out;
    out.first = script::normalLanguage(QStringView(key).left(plus < 0 ? key.size() : plus).trimmed());
    if (plus >= 0)
        out.second = script::normalLanguage(QStringView(key).mid(plus + 1).trimmed());
    // Compared after normalising, so two spellings of one language do not make a stack.
    if (out.second == out.first)
        out.second.clear();
    return out;
}

OutputLanguages resolvedLanguages(const OutputLanguages &chosen, const QStringList &languages)
{
    const QString own = languages.value(0, QStringLiteral("pt"));
    OutputLanguages out;
    out.first = languages.contains(chosen.first) ? chosen.first : own;
    // Compared with the resolved first: "de" over "pt" in a script of pt and fr becomes pt alone.
    if (languages.contains(chosen.second) && chosen.second != out.first)
        out.second = chosen.second;
    return out;
}

const LanguageText *textIn(const ShowStep &step, const QString &lang)
{
    for (const LanguageText &t : step.texts)
        if (t.lang == lang)
            return &t;
    return nullptr;
}

LanguageRows rowsIn(const ShowStep &step, const OutputLanguages &chosen, const QStringList &languages)
{
    const OutputLanguages langs = resolvedLanguages(chosen, languages);
    const QString own = languages.value(0, QStringLiteral("pt"));
    // A state from before the languages were carried has the own text only.
    const auto rowsOf = [&](const QString &lang) -> std::optional<TextBlock> {
        if (const LanguageText *t = textIn(step, lang))
            return t->text;
        if (lang == own)
            return step.text;
        return std::nullopt;
    };
    LanguageRows out;
    if (!langs.stacked()) {
        out.first = rowsOf(langs.first).value_or(TextBlock());
        return out;
    }
    const std::optional<TextBlock> first = rowsOf(langs.first);
    const std::optional<TextBlock> second = rowsOf(langs.second);
    // The own language always has a text through rowsOf, so if it was chosen, the missing one is
    // the translation. "fr+pt" without French then shows Portuguese alone, in first place.
    const bool ownShown = langs.first == own || langs.second == own;
    if (first && second) {
        out.first = *first;
        out.second = *second;
    } else if (first || second) {
        // The own text takes the missing one's place, unless it is already there.
        const TextBlock &present = first ? *first : *second;
        if (ownShown) {
            out.first = present;
        } else {
            // The chosen order is kept: for "fr+en" in a Portuguese script, missing English gives
            // fr over pt, missing French pt over en.
            out.first = first ? present : step.text;
            out.second = first ? step.text : present;
        }
    } else {
        out.first = step.text;
    }
    if (out.second && out.second->isEmpty())
        out.second.reset();
    return out;
}

std::optional<LanguageRows> projectedIn(const ShowState &state, const OutputLanguages &langs)
{
    // Tested before blackout, so the sample shows even when the state is black.
    if (state.config) {
        LanguageRows sample{state.projected, std::nullopt};
        if (resolvedLanguages(langs, state.languages).stacked())
            sample.second = state.projected;
        return sample;
    }
    if (state.black || state.onAir.index < 0)
        return std::nullopt;
    return rowsIn(state.onAir, langs, state.languages);
}

std::vector<OutputLanguages> languageOptions(const QStringList &languages)
{
    std::vector<OutputLanguages> out;
    for (const QString &lang : languages)
        out.push_back({lang, {}});
    // For pt and fr the whole list is pt, fr, pt+fr, fr+pt.
    for (const QString &first : languages)
        for (const QString &second : languages)
            if (first != second)
                out.push_back({first, second});
    return out;
}

QString languagesLabel(const OutputLanguages &langs)
{
    return langs.stacked() ? langs.first + QStringLiteral(" + ") + langs.second : langs.first;
}

std::optional<TextBlock> otherLanguagesRows(const ShowStep &step)
{
    TextBlock rows;
    // Starts at 1 because the first text is taken as the own one.
    for (qsizetype i = 1; i < step.texts.size(); ++i)
        rows += step.texts[i].text;
    if (rows.isEmpty())
        return std::nullopt;
    return rows;
}

} // namespace ombrel::presentation
