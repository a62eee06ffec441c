#include "script/Slides.h"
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
            const bool tira = b.hid.size() == 1 && trimmed(b.hid.first()).compare(u"[TIRA]", Qt::CaseInsensitive) == 0;
            item.kind = tira ? SlideItem::Tira : SlideItem::Sub;
            item.lines = b.hid;
            item.hidden = true;
            item.empty = !includeHidden;
        } else {
            item.kind = b.kind == Kind::Tira ? SlideItem::Tira : SlideItem::Sub;
            item.lines = b.text;
        }
        if (withFocon)
            item.code = b.code;
        item.score = b.score;
        item.notes = b.notes;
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

bool isFramePattern(const SlideItem &a, const SlideItem &b, const SlideItem &c)
{
    return a.kind == SlideItem::Tira && b.isDot() && c.kind == SlideItem::Tira;
}

} // namespace

SlideLayout pptxLayout(QList<SlideItem> items, NumMode mode)
{
    QList<int> visible;
    for (int i = 0; i < items.size(); ++i)
        if (!items[i].hidden)
            visible.append(i);

    if (!visible.isEmpty()) {
        const qsizetype v = visible.size();
        const bool opens = v >= 3 && isFramePattern(items[visible[0]], items[visible[1]], items[visible[2]]);
        const bool closes = v >= 3 && isFramePattern(items[visible[v - 3]], items[visible[v - 2]], items[visible[v - 1]]);
        const QStringList notes = items[visible[0]].notes;
        const QString tira = QStringLiteral("[TIRA]");
        if (!closes)
            items.append(frameSlide(SlideItem::Tira, tira, {QStringLiteral("ÚLTIMO SLIDE")}));
        items.append(gridSlide());
        if (!opens)
            items = QList<SlideItem>{frameSlide(SlideItem::Tira, tira, notes),
                                     frameSlide(SlideItem::Sub, QStringLiteral("."), notes),
                                     frameSlide(SlideItem::Tira, tira, notes)} + items;
    }

    SlideLayout layout;
    int used = 1;
    for (SlideItem &item : items) {
        int s;
        if (mode == NumMode::Focon && item.code)
            s = std::max(*item.code, used + 1);
        else if (mode == NumMode::Seq && item.score)
            s = std::max(*item.score, used + 1);
        else if (mode == NumMode::Focon || item.kind != SlideItem::Sub || item.isDot())
            s = used + 1;
        else
            s = (used / 5 + 1) * 5;
        used = s;
        layout.slides.append({s, std::move(item)});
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
