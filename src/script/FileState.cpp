/*
 * Reads and changes a tab's meta properties and derives from them, together with hasFocon, which
 * numbering is in use and which one the margin shows.
 */
#include "script/FileState.h"

namespace ombrel::script {

std::optional<QString> getMeta(const FileState &tab, QStringView key)
{
    return metaValue(tab.meta, key);
}

void setMeta(FileState &tab, const QString &key, const std::optional<QString> &given)
{
    // One property, one line.
    std::optional<QString> value = given;
    if (value)
        value->replace(u'\r', u' ').replace(u'\n', u' ');
    // Leaving before metaRaw is rebuilt keeps its exact text, so setting a property to its present
    // value cannot make metaDirty true.
    if (getMeta(tab, key) == value)
        return;
    const QString k = metaKey(key);
    // Keys are compared through metaKey, so repeated entries and spellings in other case all go
    // before the new pair is added.
    tab.meta.removeIf([&](const MetaPair &p) { return metaKey(p.first) == k; });
    if (value)
        tab.meta.append({key, *value});
    tab.meta = orderedMeta(std::move(tab.meta));
    tab.metaRaw = metaText(tab.meta);
}

NumMode numberingInUse(const FileState &tab)
{
    if (!tab.hasFocon)
        return NumMode::Seq;
    const auto mode = getMeta(tab, u"Numeração");
    return mode && mode->startsWith(u'5') ? NumMode::Seq : NumMode::Focon;
}

bool scoreMarked(const FileState &tab) { return getMeta(tab, u"Partitura").has_value(); }

bool marginShowsSeq(const FileState &tab)
{
    return !tab.hasFocon || (numberingInUse(tab) == NumMode::Seq && scoreMarked(tab));
}

} // namespace ombrel::script
