/*
 * Adds the translation results to freshly parsed blocks: first the checks, then the stale marks,
 * which are kept on the tab as block indexes. Marking a translation as up to date goes through the
 * same translation record that yields those indexes.
 */
#include "editor/translations/TranslationPass.h"

#include "editor/style/FitMeasure.h"
#include "editor/workspace/Tab.h"
#include "script/TranslationChecks.h"

namespace ombrel::editor {

QStringList staleLanguages(const script::Block &block)
{
    QStringList langs;
    for (const script::Translation &t : block.translations)
        langs << t.lang;
    return langs;
}

void translationPass(Tab &tab, script::Blocks &blocks, const FitMeasure *fit)
{
    script::TranslationFit measure;
    // Without a `fit`, `measure` is passed on as default-constructed.
    if (fit)
        measure = [fit](const QString &lang, const QStringList &lines) { return fit->translationWarnings(lang, lines); };
    script::checkTranslations(blocks, measure, &tab.blockCache);
    tab.staleBlocks = tab.translationRecord.update(blocks, &tab.blockCache);
    // The indexes are positions in this `blocks` list and mean nothing for another parse.
    for (int i : std::as_const(tab.staleBlocks))
        blocks[i].warn.append(script::staleTranslationWarning(staleLanguages(blocks[i])));
}

MarginMarker languageMarker(const QString &lang, bool stale)
{
    MarginMarker m;
    m.classes = stale ? QStringLiteral("lang stale") : QStringLiteral("lang");
    m.text = lang;
    m.tooltip = script::languageName(lang);
    // An unknown language, whose name is empty or just its code, is shown by the code in brackets.
    if (m.tooltip.isEmpty() || m.tooltip == lang)
        m.tooltip = QStringLiteral("Tradução (") + lang + u')';
    else
        m.tooltip = QStringLiteral("Tradução em ") + m.tooltip;
    if (stale)
        m.tooltip += QStringLiteral("\nTradução por atualizar: o texto da legenda mudou depois da tradução");
    return m;
}

bool clearStale(Tab &tab, int blockIndex)
{
    if (blockIndex < 0 || blockIndex >= tab.blocks.size() || !tab.staleBlocks.contains(blockIndex))
        return false;
    // Only the record changes here; `tab.staleBlocks` keeps the index until the next
    // translationPass.
    tab.translationRecord.accept(tab.blocks[blockIndex]);
    return true;
}

} // namespace ombrel::editor
