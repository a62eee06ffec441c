/*
 * Lays out the languages of one slide as text boxes for textSlideXml. The band and the look are
 * read from the model's layout and master XML and passed to the box builder, which picks each
 * language's lines and divides the band among them. A single language, or a slide that does not
 * stack, gives one box left to the title placeholder. In a stack the first box keeps the
 * placeholder, and the later ones are free text boxes carrying the look.
 */
#include "StackedBoxes.h"

#include "PartXml.h"
#include "exchange/package/XmlScan.h"

#include <QRegularExpression>

namespace ombrel::exchange {

using script::SlideItem;

namespace {

// Returns the place of the first title shape that has both a position and a size. The decision
// waits for the shape's end tag, where the depth falls back to 0, because the placeholder type and
// the numbers come from different children. Transforms outside a p:sp, such as a group's, are
// passed over.
std::optional<BoxPlace> titlePlaceIn(const QByteArray &xml)
{
    XmlScan scan(xml);
    bool title = false;
    int depth = 0; // inside a p:sp
    BoxPlace place;
    bool haveOff = false, haveExt = false;
    while (!scan.atEnd()) {
        scan.next();
        if (scan.isStart()) {
            if (scan.is(ns::Presentation, "sp") && depth == 0) {
                depth = 1;
                title = false;
                haveOff = haveExt = false;
                continue;
            }
            if (depth == 0)
                continue;
            ++depth;
            if (scan.is(ns::Presentation, "ph")) {
                title = scan.attribute(ns::None, "type") == u"title";
            } else if (scan.is(ns::Drawing, "off") && !haveOff) {
                place.x = scan.attribute(ns::None, "x").toLongLong(&haveOff);
                bool ok = false;
                place.y = scan.attribute(ns::None, "y").toLongLong(&ok);
                haveOff = haveOff && ok;
            } else if (scan.is(ns::Drawing, "ext") && !haveExt) {
                // DrawingML also uses a:ext for extension entries, which have no cx or cy. Those
                // fail to parse and leave haveExt false, so a later a:ext with real sizes is still
                // taken.
                place.cx = scan.attribute(ns::None, "cx").toLongLong(&haveExt);
                bool ok = false;
                place.cy = scan.attribute(ns::None, "cy").toLongLong(&ok);
                haveExt = haveExt && ok && place.cx > 0 && place.cy > 0;
            }
        } else if (scan.isEnd() && depth > 0) {
            if (--depth == 0 && title && haveOff && haveExt)
                return place;
        }
    }
    return std::nullopt;
}

} // namespace

QStringList linesInLanguage(const SlideItem &item, const QString &lang, const PptxOptions &options)
{
    if (item.kind != SlideItem::Sub)
        return {};
    // The script's own lines serve the own language and, for a frame, every language, before any
    // translation is looked at.
    if (lang == options.ownLanguage || item.frame)
        return item.lines;
    for (const script::Translation &translation : item.translations)
        if (translation.lang == lang)
            return translation.lines;
    // Reached when the item has no entry for this language: a pause keeps its dot, and other text
    // gives no lines rather than falling back to the own language.
    return item.isDot() ? item.lines : QStringList();
}

BoxPlace titleBand(const PptxModel &model)
{
    // The surtitle layout comes first, then the masters in order; a part that is absent or gives
    // no usable place passes the search on to the next.
    QStringList parts = {model.sub};
    for (const ModelMaster &master : model.masters)
        parts.append(master.path);
    for (const QString &path : parts)
        for (const auto &[file, bytes] : model.files)
            if (file == path)
                if (const auto place = titlePlaceIn(bytes))
                    return *place;
    return {0, 3980873, 12192000, 2761671}; // the built-in layouts' band
}

// The same letter, size, colour and shadow as the title; the layout may
// leave them to its master's title style.
QByteArray titleLook(const PptxModel &model)
{
    // The self-closing form is tried first. Its [^>]* cannot run past the opening tag, so an
    // element with children falls to the second form, which ends at the closing tag.
    static const QRegularExpression bodyPr(QStringLiteral("<a:bodyPr\\b[^>]*/>|<a:bodyPr\\b.*?</a:bodyPr>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lstStyle(QStringLiteral("<a:lstStyle\\b.*?</a:lstStyle>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression level1(QStringLiteral("<a:lvl1pPr\\b[^>]*/>|<a:lvl1pPr\\b.*?</a:lvl1pPr>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto part = [&](const QString &path) {
        for (const auto &[file, bytes] : model.files)
            if (file == path)
                return bytes;
        return QByteArray();
    };
    // Stands when the layout has no title shape, or one without a:bodyPr.
    QString body = QStringLiteral("<a:bodyPr wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"ctr\">"
                                  "<a:noAutofit/></a:bodyPr>");
    QString style;
    for (const QString &shape : elementTexts(part(model.sub), u"sp")) {
        if (!shape.contains(QStringLiteral("<p:ph type=\"title\"")))
            continue;
        if (const QRegularExpressionMatch m = bodyPr.match(shape); m.hasMatch())
            body = m.captured(0);
        // A list style without first-level properties says nothing about the title's letter, so it
        // is ignored and the master is asked below.
        if (const QRegularExpressionMatch m = lstStyle.match(shape); m.hasMatch() && level1.match(m.captured(0)).hasMatch())
            style = m.captured(0);
        break;
    }
    if (style.isEmpty() && !model.masters.isEmpty()) {
        const QString master = firstElementText(part(model.masters.first().path), u"titleStyle");
        if (const QRegularExpressionMatch m = level1.match(master); m.hasMatch())
            style = QStringLiteral("<a:lstStyle>") + m.captured(0) + QStringLiteral("</a:lstStyle>");
    }
    // The result always holds both elements and is never empty, which is what makes textSlideXml
    // write a free text box.
    if (style.isEmpty())
        style = QStringLiteral("<a:lstStyle/>");
    return (body + style).toUtf8();
}

QList<TextBox> boxesOf(const SlideItem &item, const PptxOptions &options, const BoxPlace &band, const QByteArray &look)
{
    const QStringList &languages = options.languages;
    if (languages.size() == 1 || item.kind != SlideItem::Sub || item.frame) {
        // One language alone is marked on every slide, so that the reader
        // knows the whole presentation is in it; on a stacked one only the
        // surtitles stack.
        const QString &lang = languages.size() == 1 ? languages.first() : options.ownLanguage;
        // Place and look stay unset, so the box is bound to the title placeholder.
        return {{linesInLanguage(item, lang, options), lang == options.ownLanguage ? QString() : lang, {}, false, {}}};
    }
    QList<TextBox> boxes;
    const qsizetype n = languages.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &lang = languages[i];
        TextBox box;
        box.lines = linesInLanguage(item, lang, options);
        box.lang = lang == options.ownLanguage ? QString() : lang;
        // Each height is the next box's top minus this one's, so rounding leaves no gap or
        // overlap. For a band 100 high and three languages, the tops are 0, 33 and 66 and the
        // heights 33, 33 and 34.
        const qint64 top = band.y + band.cy * i / n;
        box.place = BoxPlace{band.x, top, band.cx, band.y + band.cy * (i + 1) / n - top};
        if (i > 0) {
            box.italic = options.furtherLook.italic;
            box.colour = options.furtherLook.colour;
            box.look = look;
        }
        // A language without lines still gets its box, so the others keep their places from slide
        // to slide.
        boxes.append(box);
    }
    return boxes;
}

} // namespace ombrel::exchange
