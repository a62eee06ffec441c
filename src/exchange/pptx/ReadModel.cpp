/*
 * Extracts from an existing presentation the look that an export can reuse. readModel finds the
 * masters, notes master and theme through the presentation's relationships, and collectParts
 * follows relationships from there to gather the parts they need. From the layouts among them it
 * then chooses one for the cover, one for surtitles and perhaps one for grids, judging by how the
 * slides use them and then by name. Whatever else is lacking, such as sizes or text style, comes
 * from the built-in model. Only a package that cannot be unpacked, or has no master or no layout,
 * is refused.
 */
#include "PptxModel.h"

#include "PartXml.h"
#include "PresentationPackage.h"
#include "exchange/package/OpcTypes.h"
#include "exchange/package/Relationships.h"
#include "exchange/package/XmlScan.h"
#include "exchange/package/ZipReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace ombrel::exchange {

namespace {

const QString PresentationPath = QStringLiteral("ppt/presentation.xml");

// Pairs of extension and type for the defaults, and of part name and type for the overrides, in
// file order.
struct ContentTypeEntries {
    QList<QPair<QString, QString>> defaults;
    QList<QPair<QString, QString>> overrides;
};

ContentTypeEntries readContentTypes(const Package &package)
{
    ContentTypeEntries entries;
    QXmlStreamReader xml(package.bytes(QStringLiteral("[Content_Types].xml")));
    // A syntax error also ends the loop, and the entries read up to there are kept.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"Default")
            entries.defaults.append({a.value(QLatin1String("Extension")).toString(), a.value(QLatin1String("ContentType")).toString()});
        else if (xml.name() == u"Override")
            entries.overrides.append({a.value(QLatin1String("PartName")).toString(), a.value(QLatin1String("ContentType")).toString()});
    }
    return entries;
}

// The first internal relationship of the kind, or an empty path when there is none.
QString relOfKind(const QList<Relationship> &rels, QStringView kind)
{
    for (const Relationship &rel : rels)
        if (!rel.external && isKind(rel, kind))
            return rel.path;
    return {};
}

bool isLayoutPath(const QString &path)
{
    // The 13 is the length of "slideLayouts/". No further slash may follow it, so files in
    // subfolders such as _rels do not count as layouts.
    const qsizetype at = path.lastIndexOf(QStringLiteral("slideLayouts/"));
    return at >= 0 && path.endsWith(QStringLiteral(".xml")) && path.indexOf(u'/', at + 13) < 0;
}

bool looksLikeCover(const QString &name)
{
    static const QRegularExpression cover(QStringLiteral("cover|capa|title slide"),
                                          QRegularExpression::CaseInsensitiveOption);
    return cover.match(name).hasMatch();
}

// Walks the parts reachable from the masters, notes master and theme; the
// stack takes the last one added. Slides and notes slides stay out.
QStringList collectParts(const Package &package, QStringList stack)
{
    QStringList collected;
    // Stops the walk from going round in circles: a master points to its layouts and each layout
    // points back to its master.
    QSet<QString> seen;
    while (!stack.isEmpty()) {
        const QString path = stack.takeLast();
        if (seen.contains(path) || !package.contains(path))
            continue;
        seen.insert(path);
        collected.append(path);
        // A part's relationships file is no target of any relationship here, so it is collected
        // along with its owner.
        const QString relsPath = relationshipsPartOf(path);
        if (package.contains(relsPath) && !seen.contains(relsPath)) {
            seen.insert(relsPath);
            collected.append(relsPath);
        }
        for (const Relationship &rel : relationshipsOf(package, path))
            if (!rel.external && !isKind(rel, u"slide") && !isKind(rel, u"notesSlide") && !seen.contains(rel.path))
                stack.append(rel.path);
    }
    return collected;
}

} // namespace

Result<PptxModel> readModel(const QByteArray &bytes, const QString &fileName)
{
    const Result<Package> unpacked = unpackPresentation(bytes);
    if (!unpacked)
        return fail(unpacked.error());
    const Package &package = *unpacked;
    const QByteArray presentation = package.bytes(PresentationPath);

    // Slides and masters are named in presentation.xml by relationship id, so both lookups below
    // go through this table.
    QHash<QString, Relationship> byId;
    const QList<Relationship> presentationRels = relationshipsOf(package, PresentationPath);
    for (const Relationship &rel : presentationRels)
        byId.insert(rel.id, rel);

    PptxModel model;
    model.name = fileName;
    {
        XmlScan xml(presentation);
        while (!xml.atEnd()) {
            if (xml.next() != XmlScan::Start || !xml.is(ns::Presentation, "sldMasterId"))
                continue;
            // An id that is not in the table gives an empty relationship, which the path test then
            // drops. The master's own numeric id is kept beside its path.
            const Relationship rel = byId.value(xml.attribute(ns::Relationships, "id"));
            if (!rel.external && !rel.path.isEmpty() && package.contains(rel.path))
                model.masters.append({xml.attribute(ns::None, "id"), rel.path});
        }
    }
    if (model.masters.isEmpty())
        return fail(QStringLiteral("o PowerPoint não tem master"));

    // Left empty when the part is absent, which makes fillPackage supply the built-in notes
    // master.
    model.notesMaster = relOfKind(presentationRels, u"notesMaster");
    if (!package.contains(model.notesMaster))
        model.notesMaster.clear();
    // The presentation's own theme is preferred, then that of the first master.
    model.theme = relOfKind(presentationRels, u"theme");
    if (!package.contains(model.theme))
        model.theme = relOfKind(relationshipsOf(package, model.masters.first().path), u"theme");
    if (!package.contains(model.theme))
        model.theme.clear();

    QStringList stack;
    for (const ModelMaster &master : model.masters)
        stack.append(master.path);
    if (!model.notesMaster.isEmpty())
        stack.append(model.notesMaster);
    if (!model.theme.isEmpty())
        stack.append(model.theme);
    const QStringList collected = collectParts(package, stack);
    const QSet<QString> collectedSet(collected.begin(), collected.end());
    for (const QString &path : collected)
        model.files.append({path, package.bytes(path)});

    const ContentTypeEntries types = readContentTypes(package);
    // Overrides name parts with a leading slash and collected paths have none, so it is removed
    // for the comparison only.
    for (const auto &[part, type] : types.overrides)
        if (collectedSet.contains(part.startsWith(u'/') ? part.mid(1) : part))
            model.types.append({part, type});
    // The export writes its own defaults for rels and xml, so taking these over would list them
    // twice.
    for (const auto &[extension, type] : types.defaults)
        if (extension.compare(u"rels", Qt::CaseInsensitive) != 0 && extension.compare(u"xml", Qt::CaseInsensitive) != 0)
            model.defaults.append({extension, type});

    // A presentation whose theme cannot be found still needs one to point at.
    if (model.theme.isEmpty()) {
        model.theme = builtInModel().theme;
        if (!model.hasFile(model.theme)) {
            model.files.append({model.theme, builtInPart(model.theme)});
            model.types.append({u'/' + model.theme, opc::drawingType(u"theme")});
        }
    }

    // In the order collectParts met them, which decides below wherever the first match wins.
    QStringList layouts;
    for (const QString &path : collected)
        if (isLayoutPath(path))
            layouts.append(path);
    if (layouts.isEmpty())
        return fail(QStringLiteral("o PowerPoint não tem layouts"));
    QHash<QString, QString> names;
    for (const QString &layout : layouts)
        names.insert(layout, slideName(package.bytes(layout)));

    // Slides without a usable layout keep an empty entry, so that the first entry still belongs to
    // the first slide.
    QStringList used; // per slide: its layout when collected, else empty
    for (const QString &rid : attributeOfAll(presentation, ns::Presentation, "sldId", ns::Relationships, "id")) {
        const Relationship rel = byId.value(rid);
        const QString layout = rel.external ? QString() : relOfKind(relationshipsOf(package, rel.path), u"slideLayout");
        used.append(collectedSet.contains(layout) && isLayoutPath(layout) ? layout : QString());
    }

    QHash<QString, int> uses;
    QStringList firstUse;
    // Starts at the second slide, because the first is taken for the cover and would distort the
    // count.
    for (qsizetype i = 1; i < used.size(); ++i) {
        if (used[i].isEmpty())
            continue;
        if (!uses.contains(used[i]))
            firstUse.append(used[i]);
        ++uses[used[i]];
    }
    // The most used layout wins, and a tie goes to the one used first. After the cover, A, B, B, A
    // counts two each; B is not greater than A, so A stays.
    for (const QString &layout : firstUse)
        if (model.sub.isEmpty() || uses.value(layout) > uses.value(model.sub))
            model.sub = layout;
    // With no slides to judge by, the first layout not named like a cover is taken, or simply the
    // first if all of them are.
    if (model.sub.isEmpty())
        for (const QString &layout : layouts)
            if (!looksLikeCover(names.value(layout))) {
                model.sub = layout;
                break;
            }
    if (model.sub.isEmpty())
        model.sub = layouts.first();

    // The first slide's layout comes before any name; without either, the cover shares the
    // surtitle layout.
    if (!used.isEmpty() && !used.first().isEmpty())
        model.cover = used.first();
    if (model.cover.isEmpty())
        for (const QString &layout : layouts)
            if (looksLikeCover(names.value(layout))) {
                model.cover = layout;
                break;
            }
    if (model.cover.isEmpty())
        model.cover = model.sub;

    // May stay empty, in which case the export uses the surtitle layout for grids.
    for (const QString &layout : layouts)
        if (names.value(layout).contains(u"grid", Qt::CaseInsensitive)) {
            model.grid = layout;
            break;
        }

    const PptxModel &builtIn = builtInModel();
    // Copied as XML text from the presentation; each piece that is absent is replaced on its own
    // by the built-in one.
    model.sldSz = firstAsEmptyElement(presentation, u"sldSz");
    if (model.sldSz.isEmpty())
        model.sldSz = builtIn.sldSz;
    model.notesSz = firstAsEmptyElement(presentation, u"notesSz");
    if (model.notesSz.isEmpty())
        model.notesSz = builtIn.notesSz;
    model.textStyle = firstElementText(presentation, u"defaultTextStyle");
    if (model.textStyle.isEmpty())
        model.textStyle = builtIn.textStyle;
    // Both paths come from the collected layouts, so their names are already in the table.
    model.coverName = names.value(model.cover);
    model.subName = names.value(model.sub);
    return model;
}

} // namespace ombrel::exchange
