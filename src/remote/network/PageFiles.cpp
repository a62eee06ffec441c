/*
 * Answers a page name with the bytes and content type of one of the program's resources. The table
 * of names is built at the first request and kept while the process runs; each request is then an
 * exact lookup followed by a fresh read of the resource. An unknown name and a resource that does
 * not open both give none.
 */
#include "remote/network/PageFiles.h"

#include <QFile>
#include <QHash>

namespace ombrel::remote {

namespace {

struct Entry {
    QString resource;
    QByteArray type;
};

QHash<QString, Entry> makeTable()
{
    const QByteArray html = "text/html; charset=utf-8";
    QHash<QString, Entry> table{
        {QStringLiteral("vista"), {QStringLiteral(":/web/vista.html"), html}},
        {QStringLiteral("sobreposicao"), {QStringLiteral(":/web/sobreposicao.html"), html}},
        {QStringLiteral("palco"), {QStringLiteral(":/web/palco.html"), html}},
        {QStringLiteral("remoto"), {QStringLiteral(":/web/remoto.html"), html}},
        {QStringLiteral("ombrel.js"), {QStringLiteral(":/web/ombrel.js"), "text/javascript; charset=utf-8"}},
        {QStringLiteral("ombrel.css"), {QStringLiteral(":/web/ombrel.css"), "text/css; charset=utf-8"}},
    };
    // The letters the projection draws with, named "letra-atkinson-500.ttf"
    // and "letra-atkinson-500i.ttf" for the italic.
    struct Family {
        // `key` goes into the name a browser asks for, `file` into the resource's name; each
        // weight is paired with the style part of that resource name.
        const char *key;
        const char *file;
        std::initializer_list<std::pair<int, const char *>> weights;
    };
    // Only the weights listed are served: "letra-source-900.ttf" is found,
    // "letra-atkinson-900.ttf" is not. A new weight needs both its upright and its italic
    // resource, since the loop enters the two together.
    const Family families[] = {
        {"atkinson", "AtkinsonHyperlegibleNext",
         {{400, "400Regular"}, {500, "500Medium"}, {600, "600SemiBold"}, {700, "700Bold"}, {800, "800ExtraBold"}}},
        {"source", "SourceSans3",
         {{400, "400Regular"}, {500, "500Medium"}, {600, "600SemiBold"}, {700, "700Bold"}, {800, "800ExtraBold"},
          {900, "900Black"}}},
    };
    for (const Family &f : families)
        for (const auto &[weight, style] : f.weights) {
            // For "atkinson" and 500 this makes "letra-atkinson-500", served from
            // ":/fonts/AtkinsonHyperlegibleNext_500Medium.ttf"; the italic adds "i" to the served
            // name and "_Italic" to the resource's.
            const QString base = QStringLiteral("letra-%1-%2").arg(QLatin1String(f.key)).arg(weight);
            const QString file = QStringLiteral(":/fonts/%1_%2").arg(QLatin1String(f.file), QLatin1String(style));
            table.insert(base + QStringLiteral(".ttf"), {file + QStringLiteral(".ttf"), "font/ttf"});
            table.insert(base + QStringLiteral("i.ttf"), {file + QStringLiteral("_Italic.ttf"), "font/ttf"});
        }
    return table;
}

} // namespace

std::optional<PageFile> pageFile(const QString &name)
{
    // A local static is initialised once, even when several threads arrive together, and is only
    // read afterwards.
    static const QHash<QString, Entry> table = makeTable();
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    QFile file(it->resource);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PageFile{file.readAll(), it->type};
}

} // namespace ombrel::remote
