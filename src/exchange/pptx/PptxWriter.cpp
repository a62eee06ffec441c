/*
 * Turns a script's slide list into a PowerPoint package, returned as bytes or written straight to
 * a device. Both public functions run fillPackage and differ only in how the finished package
 * leaves. fillPackage picks the model, asks for the slide numbering, has the four parts of each
 * slide built in runs of 64, and adds those runs in slide order. The model's parts, the
 * presentation-wide parts and the content types follow. Part names, relationship ids and content
 * types all rest on the same slide count, so a change to one usually touches the others.
 */
#include "PptxWriter.h"

#include "PresentationParts.h"
#include "SlideXml.h"
#include "StackedBoxes.h"
#include "exchange/package/OpcTypes.h"
#include "exchange/package/OrderedWork.h"
#include "exchange/package/PackageWriter.h"
#include "exchange/package/Relationships.h"
#include "exchange/package/RelationshipsXml.h"
#include "files/FileErrors.h"
#include "script/Whitespace.h"

#include <QFileDevice>
#include <QIODevice>
#include <QSet>
#include <cerrno>
#include <vector>

namespace ombrel::exchange {

namespace {

using script::SlideItem;

// The folder of presentation.xml, from which the targets of its relationships are reckoned.
const QString Ppt = QStringLiteral("ppt");
// Building the slides takes about as long as compressing them; more builders
// than this would only take cores from the compression.
constexpr int MaxBuilders = 3;

QString rid(int n) { return QStringLiteral("rId") + QString::number(n); }

// Under FOCON numbering every FOCON number is noted, also on its own slide:
// the import takes FOCON numbers from these notes only, and a number left out
// would come back as a made-up one between its neighbours.
QStringList notesOf(const SlideItem &item, const PptxOptions &options)
{
    // The FOCON line goes first, and only when the item has a code. Blank notes are dropped, so an
    // item with neither gives an empty list.
    QStringList notes;
    if (item.code && (options.foconNotes || options.numbering == script::NumMode::Focon))
        notes.append(QStringLiteral("FOCON ") + QString::number(*item.code));
    for (const QString &note : item.notes)
        if (!script::isBlank(note))
            notes.append(note);
    return notes;
}

// Adds every part of the presentation to `package`; the number of slides.
Result<int> fillPackage(PackageWriter &package, const QList<SlideItem> &items, const QStringList &coverLines,
                        const PptxOptions &options)
{
    // The caller's model is borrowed, not copied, so it has to outlive the export.
    const PptxModel &model = options.model ? *options.model : builtInModel();
    const script::SlideLayout layout = script::pptxLayout(items, options.numbering);
    const int n = layout.lastSlide;
    // Checked before the arrays below are sized by n, so a stray huge number costs no memory.
    if (n > MaxSlides)
        return fail(QStringLiteral("o PowerPoint teria %1 slides (no máximo %2): veja os números FOCON")
                        .arg(n)
                        .arg(MaxSlides));

    // A model without a notes master borrows the built-in one, since every slide gets a notes page
    // that must point at a master. Its parts are added further down.
    const bool ownNotesMaster = model.notesMaster.isEmpty();
    const QString notesMaster = ownNotesMaster ? builtInModel().notesMaster : model.notesMaster;

    // Relationship targets are relative to the folder of the part that owns them: layouts are seen
    // from ppt/slides, the notes master from ppt/notesSlides. They are the same for each slide, so
    // they are worked out once.
    const QString slides = QStringLiteral("ppt/slides");
    const QString coverTarget = relativeTarget(slides, model.cover);
    const QString subTarget = relativeTarget(slides, model.sub);
    // Grid slides fall back to the surtitle layout when the model has no grid layout.
    const QString gridTarget = model.grid.isEmpty() ? subTarget : relativeTarget(slides, model.grid);
    const QString notesMasterTarget = relativeTarget(QStringLiteral("ppt/notesSlides"), notesMaster);
    // Built once and shared by reference. The run builder below recognises it by its data pointer,
    // so it must be handed on without being modified or rebuilt.
    const QByteArray emptyHiddenSlide = textSlideXml(QStringList(), true); // the many unused numbers
    // With own language "pt", an empty list or {"pt"} gives ownText. {"en"} gives oneTranslation,
    // with a band but no look. {"pt", "en"} is stacked and needs both band and look.
    const bool ownText = options.languages.isEmpty()
                         || (options.languages.size() == 1 && options.languages.first() == options.ownLanguage);
    const BoxPlace band = ownText ? BoxPlace{} : titleBand(model);
    const bool oneTranslation = !ownText && options.languages.size() == 1;
    const QByteArray look = ownText || options.languages.size() < 2 ? QByteArray() : titleLook(model);
    // Where each slide number's item is, then every slide's parts built on
    // worker threads and added here in order: the slides are the bulk of the
    // work, and each depends on its own number alone.
    std::vector<const SlideItem *> itemAt(size_t(n) + 1, nullptr);
    // One pass is enough because layout.slides is expected in rising number order without repeats.
    // Items numbered 2 and 5 with n = 5 leave 1, 3 and 4 null, and those become empty hidden
    // slides. The pointers lead into layout, which lives until the function returns.
    qsizetype placed = 0;
    for (int k = 1; k <= n; ++k)
        if (placed < layout.slides.size() && layout.slides[placed].number == k)
            itemAt[size_t(k)] = &layout.slides[placed++].item;
    struct SlideParts {
        QByteArray slide, slideRels, notes, notesRels;
        // In the order of the fields above: slide, slideRels, notes, notesRels. The run builder
        // fills them and add reads them by these same indexes.
        ZipWriter::Fingerprint keys[4];
        bool hidden = false;
    };
    // Sized in full beforehand, so each worker writes only its own elements and nothing moves
    // while others are writing.
    std::vector<SlideParts> built(static_cast<size_t>(n));
    // Fills built[index] for slide index + 1 and touches no other element, which is what lets it
    // run on several threads at once. Everything else it captures is only read.
    const auto buildOne = [&](int index) {
        const int k = index + 1;
        const SlideItem *item = itemAt[size_t(k)];
        // Slide 1 is the cover and is never counted as empty. For later slides a false value also
        // guarantees that item is not null, which the lines below rely on when they dereference
        // it.
        const bool empty = k > 1 && (!item || item->empty);
        const bool grid = item && !empty && item->kind == SlideItem::Grid;
        const QString &layoutTarget = k == 1 ? coverTarget : grid ? gridTarget : subTarget;
        QStringList lines;
        if (k == 1)
            lines = coverLines;
        else if (!empty && item->kind == SlideItem::Sub)
            lines = item->lines;
        // The cover, unused numbers and grid slides are hidden whatever the item says; only a
        // surtitle slide follows its own flag.
        const bool isHidden = k == 1 || empty || grid || item->hidden;
        QStringList notes = (k == 1 || empty || grid) ? QStringList() : notesOf(*item, options);
        // The cover otherwise has no notes, so this replaces an empty list.
        if (k == 1 && oneTranslation)
            notes = {languageNote(options.languages.first())};
        const bool inLanguages = !ownText && k > 1 && !empty;
        SlideParts &parts = built[size_t(index)];
        parts.hidden = isHidden;
        // The order of the cases matters: a grid slide stays a grid in any language, and
        // translated boxes come before the plain text. A cover without lines also ends up as the
        // shared empty slide.
        parts.slide = grid                          ? gridSlideXml()
                      : inLanguages                 ? textSlideXml(boxesOf(*item, options, band, look), isHidden)
                      : lines.isEmpty() && isHidden ? emptyHiddenSlide
                                                    : textSlideXml(lines, isHidden);
        parts.slideRels = slideRelationshipsXml(layoutTarget, k);
        parts.notes = notesSlideXml(k, notes);
        parts.notesRels = notesRelationshipsXml(notesMasterTarget, k);
    };
    // A run's parts are laid end to end in one block of its own and added as
    // views into it: one allocation a run in place of four a slide, all let
    // go at once at the end.
    constexpr int SlidesPerRun = 64;
    // Rounded up so that a short last run has its block: 130 slides give (130 + 63) / 64 = 3
    // blocks, the third for two slides.
    std::vector<QByteArray> runBlocks(static_cast<size_t>((n + SlidesPerRun - 1) / SlidesPerRun));
    // Works in two passes. The first appends the parts to the block and notes where each starts;
    // the second turns them into views. Views cannot be made in the first pass, because a block
    // that outgrows its reserve moves its data and would leave them dangling.
    const auto build = [&](int begin, int end) {
        QByteArray block;
        block.reserve(qsizetype(end - begin) * 4096);
        std::vector<qsizetype> at;
        at.reserve(size_t(end - begin) * 4 + 1);
        for (int index = begin; index < end; ++index) {
            buildOne(index);
            SlideParts &parts = built[size_t(index)];
            for (QByteArray *part : {&parts.slide, &parts.slideRels, &parts.notes, &parts.notesRels}) {
                // Noted for the shared slide too, though it adds no bytes, so that four offsets
                // per slide keep their places for the second pass.
                at.push_back(block.size());
                if (part->constData() != emptyHiddenSlide.constData()) // shared already
                    block.append(*part);
            }
        }
        // The end of the last part, so that each part's length is the next offset minus its own.
        at.push_back(block.size());
        size_t next = 0;
        for (int index = begin; index < end; ++index) {
            SlideParts &parts = built[size_t(index)];
            for (QByteArray *part : {&parts.slide, &parts.slideRels, &parts.notes, &parts.notesRels}) {
                // After the increment, at[next] is where the following part starts. Offsets 0, 900
                // and 1300 give a first part of 900 bytes and a second of 400.
                const qsizetype from = at[next++];
                if (part->constData() != emptyHiddenSlide.constData())
                    *part = QByteArray::fromRawData(block.constData() + from, at[next] - from);
            }
            // Taken here, on the building thread, so that the ordered adding step does not have to
            // read through the bytes.
            parts.keys[0] = ZipWriter::fingerprintOf(parts.slide);
            parts.keys[1] = ZipWriter::fingerprintOf(parts.slideRels);
            parts.keys[2] = ZipWriter::fingerprintOf(parts.notes);
            parts.keys[3] = ZipWriter::fingerprintOf(parts.notesRels);
        }
        // Shares the block's data rather than copying it, so the views stay valid once the local
        // goes. The index is right only if begin is a multiple of SlidesPerRun.
        runBlocks[size_t(begin / SlidesPerRun)] = block;
    };
    int hidden = 0;
    const auto add = [&](int index) {
        // The first slide of a run hands over the block before any of its views is added, since
        // the views own no bytes themselves.
        if (index % SlidesPerRun == 0)
            package.keep(runBlocks[size_t(index / SlidesPerRun)]);
        SlideParts &parts = built[size_t(index)];
        const QString number = QString::number(index + 1);
        const QString slide = QStringLiteral("ppt/slides/slide") + number + QStringLiteral(".xml");
        const QString notesSlide = QStringLiteral("ppt/notesSlides/notesSlide") + number + QStringLiteral(".xml");
        // Counted in this ordered step and not by the builders, which would need a lock for it.
        // The total goes into docProps/app.xml.
        hidden += parts.hidden ? 1 : 0;
        package.add(slide, parts.slide, parts.keys[0]);
        package.add(QStringLiteral("ppt/slides/_rels/slide") + number + QStringLiteral(".xml.rels"), parts.slideRels,
                    parts.keys[1]);
        package.add(notesSlide, parts.notes, parts.keys[2]);
        package.add(QStringLiteral("ppt/notesSlides/_rels/notesSlide") + number + QStringLiteral(".xml.rels"),
                    parts.notesRels, parts.keys[3]);
        parts = SlideParts(); // the package holds them now
    };
    package.reserve(4 * qsizetype(n) + model.files.size() + 16);
    // A negative setting picks a count of at most three builders for this machine; an explicit one
    // is passed on as it is.
    inOrder(n, options.workers < 0 ? defaultWorkers(MaxBuilders) : options.workers, SlidesPerRun, build, add);

    // A model part that would take the place of a generated part is left out.
    static const QSet<QString> generated = {
        QStringLiteral("ppt/presentation.xml"), QStringLiteral("ppt/_rels/presentation.xml.rels"),
        QStringLiteral("ppt/presProps.xml"), QStringLiteral("ppt/viewProps.xml"), QStringLiteral("ppt/tableStyles.xml"),
        QStringLiteral("docProps/core.xml"), QStringLiteral("docProps/app.xml"), QStringLiteral("_rels/.rels")};
    // Holds only the parts that add accepted, with a leading slash as the content types name them.
    // Types are then kept for these alone, so no override names a model part that was left out.
    QSet<QString> modelParts;
    for (const auto &[path, bytes] : model.files)
        if (!generated.contains(path) && package.add(path, bytes))
            modelParts.insert(u'/' + path);
    QList<QPair<QString, QString>> modelTypes;
    for (const auto &type : model.types)
        if (modelParts.contains(type.first))
            modelTypes.append(type);
    QList<QPair<QString, QString>> addedTypes;
    if (ownNotesMaster) {
        const PptxModel &builtIn = builtInModel();
        for (const QString &path : {builtIn.notesMaster, relationshipsPartOf(builtIn.notesMaster),
                                    QStringLiteral("ppt/theme/theme2.xml")}) {
            // A path the model already fills is left to the model, together with its type.
            if (model.hasFile(path))
                continue;
            package.add(path, builtInPart(path));
            for (const auto &type : builtIn.types)
                if (type.first == u'/' + path)
                    addedTypes.append(type);
        }
    }

    // The ids run on without gaps and must agree with those presentationXml writes. With one
    // master and three slides, rId1 is the master, rId2 to rId4 the slides, rId5 the notes master
    // and rId9 the table styles.
    const int m = int(model.masters.size());
    QList<RelationshipOut> presentationRels;
    for (int i = 0; i < m; ++i)
        presentationRels.append({rid(i + 1), opc::relType(u"slideMaster"), relativeTarget(Ppt, model.masters[i].path)});
    for (int k = 1; k <= n; ++k)
        presentationRels.append({rid(m + k), opc::relType(u"slide"), QStringLiteral("slides/slide%1.xml").arg(k)});
    presentationRels.append({rid(m + n + 1), opc::relType(u"notesMaster"), relativeTarget(Ppt, notesMaster)});
    presentationRels.append({rid(m + n + 2), opc::relType(u"presProps"), QStringLiteral("presProps.xml")});
    presentationRels.append({rid(m + n + 3), opc::relType(u"viewProps"), QStringLiteral("viewProps.xml")});
    presentationRels.append({rid(m + n + 4), opc::relType(u"theme"), relativeTarget(Ppt, model.theme)});
    presentationRels.append({rid(m + n + 5), opc::relType(u"tableStyles"), QStringLiteral("tableStyles.xml")});

    package.add(QStringLiteral("ppt/presentation.xml"), presentationXml(model, n));
    package.add(QStringLiteral("ppt/_rels/presentation.xml.rels"), relationshipsXml(presentationRels));
    package.add(QStringLiteral("ppt/presProps.xml"), presPropsXml());
    package.add(QStringLiteral("ppt/viewProps.xml"), viewPropsXml());
    package.add(QStringLiteral("ppt/tableStyles.xml"), tableStylesXml());
    package.add(QStringLiteral("docProps/core.xml"), corePropertiesXml(options.title, options.stamp, true));
    package.add(QStringLiteral("docProps/app.xml"), appPropertiesXml(n, hidden));
    package.add(QStringLiteral("_rels/.rels"),
                relationshipsXml({{rid(1), opc::relType(u"officeDocument"), QStringLiteral("ppt/presentation.xml")},
                                  {rid(2), opc::CorePropertiesRel, QStringLiteral("docProps/core.xml")},
                                  {rid(3), opc::relType(u"extended-properties"), QStringLiteral("docProps/app.xml")}}));

    package.types.defaults = {{QStringLiteral("rels"), opc::RelsType}, {QStringLiteral("xml"), opc::XmlType}};
    package.types.defaults += model.defaults;
    package.types.numbered = {{QStringLiteral("/ppt/slides/slide"), QStringLiteral(".xml"), opc::presentationType(u"slide")},
                              {QStringLiteral("/ppt/notesSlides/notesSlide"), QStringLiteral(".xml"),
                               opc::presentationType(u"notesSlide")}};
    package.types.numberedCount = n;
    package.types.overrides = modelTypes + addedTypes;
    package.types.overrides += {{QStringLiteral("/ppt/presentation.xml"), opc::presentationType(u"presentation.main")},
                                {QStringLiteral("/ppt/presProps.xml"), opc::presentationType(u"presProps")},
                                {QStringLiteral("/ppt/viewProps.xml"), opc::presentationType(u"viewProps")},
                                {QStringLiteral("/ppt/tableStyles.xml"), opc::presentationType(u"tableStyles")},
                                {QStringLiteral("/docProps/core.xml"), opc::CoreType},
                                {QStringLiteral("/docProps/app.xml"), opc::AppType}};
    return n;
}

} // namespace

// Holds the whole package in memory. An error from fillPackage is passed on before anything is
// zipped.
Result<BuiltPptx> buildPptx(const QList<SlideItem> &items, const QStringList &coverLines, const PptxOptions &options)
{
    PackageWriter package(options.workers);
    const Result<int> slides = fillPackage(package, items, coverLines, options);
    if (!slides)
        return fail(slides.error());
    return BuiltPptx{package.zip(options.stamp), *slides};
}

Result<int> writePptx(const QList<SlideItem> &items, const QStringList &coverLines, const PptxOptions &options,
                      QIODevice &device)
{
    PackageWriter package(options.workers);
    const Result<int> slides = fillPackage(package, items, coverLines, options);
    // Cleared first, so that a value left by an earlier call is not taken for the reason of a
    // failed write. It is copied straight after the failure, because later calls may change it.
    errno = 0;
    if (slides && !package.zipTo(device, options.stamp)) {
        const int code = errno;
        // Only a file device has a name and an error to tell; other devices get the general
        // message.
        if (const auto *file = qobject_cast<const QFileDevice *>(&device))
            return fail(files::fileFailure(file->fileName(), files::deviceReason(file->error(), code)));
        return fail(QStringLiteral("não foi possível gravar a apresentação"));
    }
    // Also carries fillPackage's error, in which case nothing has been written to the device.
    return slides;
}

} // namespace ombrel::exchange
