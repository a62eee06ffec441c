/*
 * Ties each file type to its extension and dialog label through one table, which both the filters
 * and the choice of a save type read. The script filters and isScriptFileName spell out their own
 * extensions, so a new script type must be added there as well.
 */
#include "files/FileTypes.h"

namespace ombrel::files {

namespace {

struct TypeRow {
    FileType type;
    const char16_t *key;
    const char16_t *filterName;
};

// A type without a row would get the first one from row(), so Ombrel must stay first.
constexpr TypeRow kTypes[] = {
    {FileType::Ombrel, u"ombrel", u"Vadoduzi Ombrel"},
    {FileType::Txt, u"txt", u"Texto"},
    {FileType::Pptx, u"pptx", u"PowerPoint"},
    {FileType::Docx, u"docx", u"Word"},
    {FileType::Json, u"json", u"Perfil da projeção"},
    {FileType::Srt, u"srt", u"Legendas SubRip"},
    {FileType::Vtt, u"vtt", u"Legendas WebVTT"},
};

const TypeRow &row(FileType type)
{
    for (const TypeRow &r : kTypes) {
        if (r.type == type)
            return r;
    }
    return kTypes[0];
}

} // namespace

QString typeKey(FileType type)
{
    return QString::fromUtf16(row(type).key);
}

FileFilter filterFor(FileType type)
{
    const TypeRow &r = row(type);
    return {QString::fromUtf16(r.filterName), {QString::fromUtf16(r.key)}};
}

FileType saveTypeFor(QStringView proposal)
{
    for (const TypeRow &r : kTypes) {
        // The dot is part of the match: "Carmen.PPTX" gives Pptx, but "Carmenpptx" matches no row
        // and falls to Ombrel.
        const QString ending = u'.' + QString::fromUtf16(r.key);
        if (proposal.endsWith(ending, Qt::CaseInsensitive))
            return r.type;
    }
    return FileType::Ombrel;
}

QList<FileFilter> scriptOpenFilters()
{
    return {
        {QStringLiteral("Vadoduzi (.ombrel, .txt) ou PowerPoint (.pptx)"),
         {QStringLiteral("ombrel"), QStringLiteral("txt"), QStringLiteral("pptx")}},
        {QStringLiteral("Todos os ficheiros"), {QStringLiteral("*")}},
    };
}

bool isScriptFileName(QStringView name)
{
    return name.endsWith(u".txt", Qt::CaseInsensitive)
        || name.endsWith(u".ombrel", Qt::CaseInsensitive);
}

} // namespace ombrel::files
