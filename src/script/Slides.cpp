/*
 * Turns parsed blocks into slides with numbers. pptxItems makes the items; pptxLayout reduces them
 * to shapes, learns from frameNeeds which frame slides are missing, and places frames and items in
 * order through nextSlide. Each number depends on the one used just before, so the order of
 * placing decides the numbering. Numbers strictly increase, which lets indexOf use a binary
 * search.
 */
#include "script/Slides.h"
#include "script/Parser.h"
#include "script/Whitespace.h"
#include <algorithm>

namespace ombrel::script {

bool SlideItem::isDot() const
{
    return kind == Sub && lines.size() == 1 && trimmed(lines.first()) == u".";
}

QList<SlideItem> pptxItems(const Blocks &blocks, bool includeHidden, bool withFocon)
{
    QList<SlideItem> items;
    for (int i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks[i];
        if (!b.numbered())
            continue;
        SlideItem item;
        if (b.kind == Kind::Hidden) {
            // A hidden block is a tira only when that is its sole line; with a second line it is a
            // Sub.
            const bool tira = b.hid.size() == 1 && isTiraLine(b.hid.first());
            item.kind = tira ? SlideItem::Tira : SlideItem::Sub;
            item.lines = b.hid;
            item.hidden = true;
            // The item stays in the list even when its text is left out, so the slides after it
            // get the same numbers either way.
            item.empty = !includeHidden;
        } else {
            item.kind = b.kind == Kind::Tira ? SlideItem::Tira : SlideItem::Sub;
            item.lines = b.text;
        }
        if (withFocon)
            item.code = b.code;
        item.score = b.score;
        item.notes = b.notes;
        item.translations = b.translations;
        item.block = i;
        items.append(std::move(item));
    }
    return items;
}

namespace {

SlideItem frameSlide(SlideItem::Kind kind, const QString &line, QStringList notes)
{
    SlideItem item;
    item.kind = kind;
    item.lines = {line};
    item.notes = std::move(notes);
    item.frame = true;
    return item;
}

SlideItem gridSlide()
{
    SlideItem item;
    item.kind = SlideItem::Grid;
    item.hidden = true;
    item.frame = true;
    return item;
}

bool isFramePattern(const SlideShape &a, const SlideShape &b, const SlideShape &c)
{
    return a.kind == SlideItem::Tira && b.dot && c.kind == SlideItem::Tira;
}

SlideShape shapeOf(const SlideItem &item, NumMode mode)
{
    // Frame slides carry neither number, so nextSlide works theirs out.
    return {item.kind, item.hidden, item.isDot(), mode == NumMode::Focon ? item.code : item.score};
}

} // namespace

FrameNeeds frameNeeds(const QList<SlideShape> &shapes)
{
    QList<qsizetype> visible;
    for (qsizetype i = 0; i < shapes.size(); ++i)
        if (!shapes[i].hidden)
            visible.append(i);
    const qsizetype v = visible.size();
    if (v == 0)
        return {};
    // With exactly three visible items, the same three can both open and close the show; then only
    // the grid is added.
    const bool opens = v >= 3 && isFramePattern(shapes[visible[0]], shapes[visible[1]], shapes[visible[2]]);
    const bool closes = v >= 3 && isFramePattern(shapes[visible[v - 3]], shapes[visible[v - 2]], shapes[visible[v - 1]]);
    return {true, !opens, !closes};
}

int nextSlide(int used, const SlideShape &shape, NumMode mode)
{
    // A given number is kept unless it would not increase: 12 after slide 14 becomes 15.
    if (shape.number)
        return std::max(*shape.number, used + 1);
    if (mode == NumMode::Focon || shape.kind != SlideItem::Sub || shape.dot)
        return used + 1;
    // A surtitle without a number goes to the next multiple of 5 above `used`: 4 gives 5, 5 gives
    // 10, 7 gives 10.
    return (used / 5 + 1) * 5;
}

SlideLayout pptxLayout(QList<SlideItem> items, NumMode mode)
{
    QList<SlideShape> shapes;
    shapes.reserve(items.size());
    for (const SlideItem &item : std::as_const(items))
        shapes.append(shapeOf(item, mode));
    const FrameNeeds needs = frameNeeds(shapes);

    SlideLayout layout;
    // Room for three opening slides, the closing one and the grid.
    layout.slides.reserve(items.size() + 5);
    // Slide 1 is the cover, so an added opening takes 2, 3 and 4, and an unnumbered surtitle after
    // it in mode seq takes 5.
    int used = 1;
    auto place = [&](SlideItem item) {
        // The shape must be read before the item is moved into the list.
        used = nextSlide(used, shapeOf(item, mode), mode);
        layout.slides.append({used, std::move(item)});
    };
    const QString tira = QStringLiteral("[TIRA]");
    if (needs.opening) {
        QStringList notes;
        // The three opening slides repeat the notes of the first visible item, read here before
        // the items are moved away.
        for (const SlideItem &item : std::as_const(items))
            if (!item.hidden) {
                notes = item.notes;
                break;
            }
        place(frameSlide(SlideItem::Tira, tira, notes));
        place(frameSlide(SlideItem::Sub, QStringLiteral("."), notes));
        place(frameSlide(SlideItem::Tira, tira, notes));
    }
    for (SlideItem &item : items)
        place(std::move(item));
    if (needs.framed) {
        if (needs.closing)
            place(frameSlide(SlideItem::Tira, tira, {QStringLiteral("ÚLTIMO SLIDE")}));
        place(gridSlide());
    }
    layout.lastSlide = used;
    return layout;
}

int SlideLayout::indexOf(int number) const
{
    const auto it = std::lower_bound(slides.cbegin(), slides.cend(), number,
                                     [](const PlacedSlide &p, int n) { return p.number < n; });
    return it != slides.cend() && it->number == number ? int(it - slides.cbegin()) : -1;
}

} // namespace ombrel::script
