/*
 * Converts the shape tree of an Office slide layout into a flat list of lines and rectangles, and
 * paints that list scaled into a target rectangle. readTree turns the XML into Nodes, and
 * Converter walks them from spTree down, carrying the transform that leads from the current group
 * to the slide. Items are appended in document order, which is also the painting order, so later
 * shapes cover earlier ones. gridPicture converts the built-in layout on first use and keeps it.
 */
#include "presentation/GridPicture.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

namespace ombrel::presentation {

namespace {

// EMU are the length unit of Office drawings, 12700 to a point, so one unit here is half a point.
constexpr double emuPerUnit = 6350;

// A small element tree: the layouts are small and read once.
struct Node {
    QString name; // local name
    QHash<QString, QString> attributes; // by local name
    // Owned through pointers, so moving a node into its parent leaves its address unchanged and
    // the raw pointer that readTree keeps stays valid.
    std::vector<std::unique_ptr<Node>> children;
    QString text;

    // Looks at direct children only and gives the first match; findFirst searches the whole
    // subtree.
    const Node *child(QStringView local) const
    {
        for (const auto &c : children)
            if (c->name == local)
                return c.get();
        return nullptr;
    }
    QString attr(QStringView local) const { return attributes.value(local.toString()); }
    // A missing attribute and one that is not a number both give no value, so callers pick the
    // default with value_or.
    std::optional<double> number(QStringView local) const
    {
        bool ok = false;
        const double d = attributes.value(local.toString()).toDouble(&ok);
        return ok ? std::optional(d) : std::nullopt;
    }
};

std::unique_ptr<Node> readTree(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    auto root = std::make_unique<Node>();
    // Holds the elements still open, innermost last, above a nameless root. The reader reports an
    // end only for an element it has started, so the root is never popped.
    std::vector<Node *> stack{root.get()};
    // A syntax error also makes atEnd true; the tree built up to that point is then returned.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<Node>();
            node->name = reader.name().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                node->attributes.insert(a.name().toString(), a.value().toString());
            Node *raw = node.get();
            stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, so they are appended.
            stack.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    return root;
}

// Searches depth first in document order, starting with the node itself. A null node gives null,
// so calls can be chained without a check.
const Node *findFirst(const Node *node, QStringView local)
{
    if (!node)
        return nullptr;
    if (node->name == local)
        return node;
    for (const auto &c : node->children)
        if (const Node *found = findFirst(c.get(), local))
            return found;
    return nullptr;
}

// Theme colours as the grid is meant to look; colour modifiers are ignored.
std::optional<QColor> colourOf(const Node *holder)
{
    // Callers pass the result of child() directly, so an absent holder simply means no colour.
    if (!holder)
        return std::nullopt;
    // The attribute holds the hex digits alone: "FF0000" becomes "#FF0000", as QColor reads it.
    if (const Node *rgb = holder->child(u"srgbClr"))
        return QColor(QLatin1Char('#') + rgb->attr(u"val"));
    if (const Node *scheme = holder->child(u"schemeClr")) {
        static const QHash<QString, QColor> themeColours{
            {QStringLiteral("accent1"), QColor(0x44, 0x72, 0xc4)},
            {QStringLiteral("tx1"), QColor(0, 0, 0)},
            {QStringLiteral("dk1"), QColor(0, 0, 0)},
            {QStringLiteral("lt1"), QColor(255, 255, 255)},
            {QStringLiteral("bg1"), QColor(255, 255, 255)}};
        // A scheme name outside the table gives no colour, which lets the caller fall back to the
        // shape's style.
        const auto it = themeColours.constFind(scheme->attr(u"val"));
        if (it != themeColours.constEnd())
            return *it;
    }
    return std::nullopt;
}

// Dash and gap lengths count in pen widths, as QPen takes them: "lgDash" with a pen of 2 units
// draws 16 and skips 6. An unknown preset gives an empty list, painted as a solid line.
QList<qreal> dashFor(const QString &preset)
{
    if (preset == QLatin1String("dash"))
        return {4, 3};
    if (preset == QLatin1String("lgDash"))
        return {8, 3};
    if (preset == QLatin1String("sysDash"))
        return {3, 1};
    if (preset == QLatin1String("sysDot"))
        return {1, 1};
    return {};
}

struct Converter {
    QList<GridItem> items;

    void walk(const Node &tree, const QTransform &toParent)
    {
        for (const auto &c : tree.children) {
            // Qt applies the left factor first: a point goes through this group's mapping, then
            // through those of the groups around it. Swapping the factors would misplace nested
            // groups.
            if (c->name == QLatin1String("grpSp"))
                walk(*c, groupTransform(*c) * toParent);
            else if (c->name == QLatin1String("sp"))
                shape(*c, toParent, GridItem::Rect);
            else if (c->name == QLatin1String("cxnSp"))
                shape(*c, toParent, GridItem::Line);
        }
    }

    // Maps the group's child coordinates to its parent's. With off 100, ext 200, chOff 50 and
    // chExt 100 the scale is 2 and the shift 0, so x = 60 lands at 120. Without an xfrm the
    // mapping is the identity.
    static QTransform groupTransform(const Node &group)
    {
        const Node *grpSpPr = group.child(u"grpSpPr");
        const Node *xfrm = grpSpPr ? grpSpPr->child(u"xfrm") : nullptr;
        if (!xfrm)
            return {};
        const auto point = [&](QStringView name, QStringView a, QStringView b) {
            const Node *n = xfrm->child(name);
            return QPointF(n ? n->number(a).value_or(0) : 0, n ? n->number(b).value_or(0) : 0);
        };
        const QPointF off = point(u"off", u"x", u"y");
        const QPointF ext = point(u"ext", u"cx", u"cy");
        const QPointF chOff = point(u"chOff", u"x", u"y");
        const QPointF chExt = point(u"chExt", u"cx", u"cy");
        // A child extent of zero would divide by zero, so that direction keeps its scale.
        const double sx = chExt.x() != 0 ? ext.x() / chExt.x() : 1;
        const double sy = chExt.y() != 0 ? ext.y() / chExt.y() : 1;
        // x' = off.x + (x - chOff.x) * sx
        return QTransform(sx, 0, 0, sy, off.x() - chOff.x() * sx, off.y() - chOff.y() * sy);
    }

    void shape(const Node &node, const QTransform &toSlide, GridItem::Kind kind)
    {
        const Node *spPr = node.child(u"spPr");
        const Node *xfrm = spPr ? spPr->child(u"xfrm") : nullptr;
        const Node *off = xfrm ? xfrm->child(u"off") : nullptr;
        // Without an offset of its own the shape has no position here, and it is left out.
        if (!off)
            return;
        const Node *ext = xfrm->child(u"ext");
        const QPointF a(off->number(u"x").value_or(0), off->number(u"y").value_or(0));
        const QPointF size(ext ? ext->number(u"cx").value_or(0) : 0,
                           ext ? ext->number(u"cy").value_or(0) : 0);
        const Node *style = node.child(u"style");

        GridItem item;
        item.kind = kind;
        // Group mappings come first, in EMU; the division into units comes last.
        const QTransform toUnits = toSlide * QTransform::fromScale(1 / emuPerUnit, 1 / emuPerUnit);
        if (kind == GridItem::Line) {
            // The offset and size only describe the enclosing box; the flips tell which diagonal
            // the line takes. At (0, 0) with size 100 by 50, flipH makes it run from (100, 0) to
            // (0, 50).
            double x1 = a.x(), x2 = a.x() + size.x(), y1 = a.y(), y2 = a.y() + size.y();
            if (xfrm->attr(u"flipH") == QLatin1String("1") || xfrm->attr(u"flipH") == QLatin1String("true"))
                std::swap(x1, x2);
            if (xfrm->attr(u"flipV") == QLatin1String("1") || xfrm->attr(u"flipV") == QLatin1String("true"))
                std::swap(y1, y2);
            item.line = toUnits.map(QLineF(x1, y1, x2, y2));
        } else {
            item.rect = toUnits.mapRect(QRectF(a, QSizeF(size.x(), size.y())));
        }

        const Node *ln = spPr->child(u"ln");
        // An explicit noFill suppresses the outline, style included. Otherwise the shape's own
        // colour wins over the style's lnRef, and with neither the item has no stroke.
        if (!(ln && ln->child(u"noFill"))) {
            std::optional<QColor> colour = ln ? colourOf(ln->child(u"solidFill")) : std::nullopt;
            if (!colour && style)
                colour = colourOf(style->child(u"lnRef"));
            if (colour) {
                item.stroke = colour;
                // A missing width counts as 12700 EMU, one point, so 2 units.
                item.strokeWidth = (ln ? ln->number(u"w").value_or(12700) : 12700) / emuPerUnit;
                const Node *dash = ln ? ln->child(u"prstDash") : nullptr;
                item.dash = dash ? dashFor(dash->attr(u"val")) : QList<qreal>();
            }
        }

        // Fills follow the same order as outlines: noFill, own colour, then the style's fillRef.
        // Lines never get one.
        if (kind == GridItem::Rect && !spPr->child(u"noFill")) {
            std::optional<QColor> fill = colourOf(spPr->child(u"solidFill"));
            if (!fill && style)
                fill = colourOf(style->child(u"fillRef"));
            if (fill) {
                item.fill = fill;
                // A black fill stands for the background: paint puts its `background` argument in
                // its place.
                item.fillIsBackground = *fill == QColor(0, 0, 0);
            }
        }

        if (const Node *body = node.child(u"txBody")) {
            // The first run sets size and colour for the whole item, while the text joins the runs
            // of all paragraphs with nothing between them.
            const Node *firstRun = findFirst(body, u"r");
            for (const auto &p : body->children)
                if (p->name == QLatin1String("p"))
                    for (const auto &r : p->children)
                        if (r->name == QLatin1String("r"))
                            if (const Node *t = r->child(u"t"))
                                item.text += t->text;
            const Node *rPr = firstRun ? firstRun->child(u"rPr") : nullptr;
            const double sz = rPr ? rPr->number(u"sz").value_or(1800) : 1800;
            // sz counts hundredths of a point: the default 1800 is 18 points, 228600 EMU, so 36
            // units.
            item.textSize = sz / 100 * 12700 / emuPerUnit;
            item.textColour = colourOf(rPr ? rPr->child(u"solidFill") : nullptr).value_or(Qt::white);
        }
        items.append(item);
    }
};

} // namespace

// A layout without an spTree gives a picture with no items.
GridPicture convertSlideLayout(const QByteArray &xml)
{
    const auto root = readTree(xml);
    Converter converter;
    if (const Node *tree = findFirst(root.get(), u"spTree"))
        converter.walk(*tree, QTransform());
    return GridPicture{converter.items};
}

const GridPicture &gridPicture()
{
    // Runs once per process. If the resource cannot be opened, the picture stays empty for the
    // whole run, as nothing tries again.
    static const GridPicture picture = [] {
        QFile file(QStringLiteral(":/presentation/gridLayout.xml"));
        if (!file.open(QIODevice::ReadOnly))
            return GridPicture{};
        return convertSlideLayout(file.readAll());
    }();
    return picture;
}

void GridPicture::paint(QPainter &painter, const QRectF &target, const QColor &background) const
{
    painter.save();
    painter.translate(target.topLeft());
    // From here on the painter works in item units, pen widths and letter sizes included. A target
    // of other proportions stretches the picture.
    painter.scale(target.width() / width, target.height() / height);
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("sans-serif")});
    for (const GridItem &item : items) {
        QPen pen(Qt::NoPen);
        if (item.stroke) {
            pen = QPen(*item.stroke, item.strokeWidth);
            // QPen's default square cap lengthens each dash by one pen width, which would close
            // the gaps of the 1 on, 1 off pattern.
            pen.setCapStyle(Qt::FlatCap);
            if (!item.dash.isEmpty())
                pen.setDashPattern(item.dash);
        }
        painter.setPen(pen);
        if (item.kind == GridItem::Line) {
            painter.drawLine(item.line);
            continue;
        }
        painter.setBrush(item.fill ? (item.fillIsBackground ? background : *item.fill) : QColor());
        // A brush made from an invalid QColor is still solid, so an item without a fill needs
        // NoBrush set explicitly.
        if (!item.fill)
            painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.rect);
        if (!item.text.isEmpty()) {
            // Rounds to the nearest pixel size, 35.6 to 36, and keeps it at 1 or more because
            // QFont rejects zero.
            font.setPixelSize(std::max(1, int(item.textSize + 0.5)));
            painter.setFont(font);
            // Text is drawn with the pen, so this replaces the outline's; the next item sets its
            // own before drawing.
            painter.setPen(item.textColour);
            // TextDontClip shows text larger than its rectangle in full, still centred on it.
            painter.drawText(item.rect, Qt::AlignCenter | Qt::TextDontClip, item.text);
        }
    }
    painter.restore();
}

} // namespace ombrel::presentation
