/*
 * Reads "#%" lines into pairs, looks them up and writes them back as text. Lookup and ordering go
 * through metaKey, so "formato" and "Formato" are one key, while the pairs keep the spelling they
 * were given.
 */
#include "script/Meta.h"
#include "script/Whitespace.h"
#include <algorithm>

namespace ombrel::script {

QString metaKey(QStringView key)
{
    return key.toString().normalized(QString::NormalizationForm_C).toLower();
}

std::optional<MetaPair> metaLine(QStringView line)
{
    if (!line.startsWith(u"#%"))
        return std::nullopt;
    const QStringView rest = trimmedStart(line.sliced(2));
    // A line whose key is empty or starts with a digit is no property: "#% 12: a" gives nothing.
    if (rest.isEmpty() || rest[0] == u':' || (rest[0] >= u'0' && rest[0] <= u'9'))
        return std::nullopt;
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return MetaPair{trimmed(rest.first(colon)).toString(), trimmed(rest.sliced(colon + 1)).toString()};
}

std::optional<QString> metaValue(const MetaList &meta, QStringView key)
{
    const QString wanted = metaKey(key);
    std::optional<QString> found;
    for (const auto &[k, v] : meta)
        if (metaKey(k) == wanted)
            found = v;
    return found;
}

namespace {

int rank(const QString &key)
{
    static const QString order[] = {metaKey(u"Formato"), metaKey(u"Numeração"), metaKey(u"Partitura")};
    const QString k = metaKey(key);
    for (int i = 0; i < 3; ++i)
        if (order[i] == k)
            return i;
    // All other keys share this rank, and the stable sort in orderedMeta then leaves them in their
    // given order.
    return 3;
}

} // namespace

MetaList orderedMeta(MetaList meta)
{
    std::stable_sort(meta.begin(), meta.end(),
                     [](const MetaPair &a, const MetaPair &b) { return rank(a.first) < rank(b.first); });
    return meta;
}

QString metaText(const MetaList &meta)
{
    if (meta.isEmpty())
        return {};
    QString out;
    // Ordering again here gives the fixed order even for a list that arrives unsorted.
    for (const auto &[k, v] : orderedMeta(meta))
        out += QStringLiteral("#% ") + k + QStringLiteral(": ") + v + u'\n';
    return out + u'\n';
}

} // namespace ombrel::script
