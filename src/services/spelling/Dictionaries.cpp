/*
 * Finds the dictionary file pair for a script's language code by trying candidate names against a
 * list of folders. dictionaryNames turns the code into names in order of preference, and
 * findDictionary probes them through filesIn, which touches the disk. When none matches, it lists
 * the folders for another region of the same language.
 */
#include "services/spelling/Dictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ombrel::spelling {

namespace {

// The region a dictionary of the bare language most likely means: the
// European variant for the languages of the productions this is made for.
const QHash<QString, QStringList> &usualRegions()
{
    static const QHash<QString, QStringList> regions{
        {QStringLiteral("pt"), {QStringLiteral("PT"), QStringLiteral("BR")}},
        {QStringLiteral("en"), {QStringLiteral("US"), QStringLiteral("GB")}},
        {QStringLiteral("fr"), {QStringLiteral("FR")}},
        {QStringLiteral("de"), {QStringLiteral("DE")}},
        {QStringLiteral("es"), {QStringLiteral("ES")}},
        {QStringLiteral("it"), {QStringLiteral("IT")}},
        {QStringLiteral("ca"), {QStringLiteral("ES")}},
        {QStringLiteral("nl"), {QStringLiteral("NL")}},
        {QStringLiteral("ru"), {QStringLiteral("RU")}},
        {QStringLiteral("cs"), {QStringLiteral("CZ")}},
        {QStringLiteral("pl"), {QStringLiteral("PL")}},
        {QStringLiteral("sv"), {QStringLiteral("SE")}},
        {QStringLiteral("da"), {QStringLiteral("DK")}},
        {QStringLiteral("el"), {QStringLiteral("GR")}},
    };
    return regions;
}

// A name counts only when both files are there, so a lone .dic lets the search go on to the next
// candidate.
std::optional<DictionaryFiles> filesIn(const QString &dir, const QString &name)
{
    const QString aff = QDir(dir).filePath(name + QStringLiteral(".aff"));
    const QString dic = QDir(dir).filePath(name + QStringLiteral(".dic"));
    if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile())
        return DictionaryFiles{aff, dic, name};
    return std::nullopt;
}

} // namespace

QStringList defaultDictionaryDirs()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts")};
}

QStringList dictionaryNames(const QString &lang)
{
    const qsizetype dash = lang.indexOf(u'-');
    const QString primary = (dash < 0 ? lang : lang.first(dash)).toLower();
    if (primary.isEmpty())
        return {};
    QStringList names;
    if (dash >= 0)
        names << primary + u'_' + lang.sliced(dash + 1).toUpper();
    // "pt-BR" gives pt_BR first, then pt_PT from the table; BR is not added twice. A language
    // outside the table adds nothing here.
    for (const QString &region : usualRegions().value(primary))
        if (!names.contains(primary + u'_' + region))
            names << primary + u'_' + region;
    // The bare language must stay last: findDictionary takes names.last() as the prefix for its
    // wider search.
    names << primary;
    return names;
}

std::optional<DictionaryFiles> findDictionary(const QString &lang, const QStringList &dirs)
{
    const QStringList names = dictionaryNames(lang);
    if (names.isEmpty())
        return std::nullopt;
    // Names are the outer loop, so a better name beats an earlier folder: for "pt", pt_PT in the
    // second folder is chosen over pt_BR in the first.
    for (const QString &name : names)
        for (const QString &dir : dirs)
            if (auto files = filesIn(dir, name))
                return files;
    // Some other region of the language ("fr_CA" for "fr" without fr_FR).
    const QString primary = names.last();
    for (const QString &dir : dirs) {
        // Sorted by name, so the choice within a folder does not depend on the file system's
        // order: fr_BE comes before fr_CA. Only .dic files are listed; filesIn then checks for the
        // matching .aff, once chopped(4) has removed ".dic".
        QStringList others = QDir(dir).entryList({primary + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
        for (const QString &other : others)
            if (auto files = filesIn(dir, other.chopped(4)))
                return files;
    }
    return std::nullopt;
}

} // namespace ombrel::spelling
