#pragma once
// Slide items and their slide numbers: shared by the 5-by-5 numbering, the
// presentation console and the PowerPoint writer.
#include "script/Block.h"
#include "script/FileState.h"

namespace ombrel::script {

struct SlideItem {
    enum Kind { Sub, Tira, Grid };
    Kind kind = Sub;
    QStringList lines;          // text lines (hidden lines for a hidden block)
    bool hidden = false;
    bool empty = false;         // a hidden surtitle left out: its slide stays blank
    std::optional<int> code;    // only when the items were asked with FOCON numbers
    std::optional<int> score;
    QStringList notes;
    QList<Translation> translations; // the block's, for exports in other languages
    int block = -1;             // index of its block; -1 for frame slides
    bool frame = false;         // opening, closing and grid slides added by the layout

    // A one-line "." surtitle: a pause slide numbered like a blank slide.
    bool isDot() const;
};

// One item per `sub`, `tira` and `hidden` block, in text order.
QList<SlideItem> pptxItems(const Blocks &blocks, bool includeHidden, bool withFocon);

struct PlacedSlide {
    int number = 0;
    SlideItem item;
};

// The slide list from slide 1 (the cover) to `lastSlide`. Slides between
// placed ones are empty slots. Kept sparse: a FOCON number in the millions
// must not cost millions of entries.
struct SlideLayout {
    QList<PlacedSlide> slides;   // by increasing number, all above 1
    int lastSlide = 1;
    // Index into `slides` of slide `number`, or -1 (the cover or an empty slot).
    int indexOf(int number) const;
};

// What slide numbering needs of an item.
struct SlideShape {
    SlideItem::Kind kind = SlideItem::Sub;
    bool hidden = false;
    bool dot = false;
    std::optional<int> number;   // FOCON number (mode focon) or recorded number (mode seq)
};

// The frame slides a list of items gets: none without a visible item; else
// the grid, the opening unless the visible items start [TIRA] · "." ·
// [TIRA], the closing [TIRA] unless they end so.
struct FrameNeeds {
    bool framed = false;
    bool opening = false;
    bool closing = false;
};
FrameNeeds frameNeeds(const QList<SlideShape> &shapes);

// The slide after `used` for an item.
int nextSlide(int used, const SlideShape &shape, NumMode mode);

// Adds the opening [TIRA] · "." · [TIRA] unless the visible items already
// start so, the closing [TIRA] unless they already end so, the hidden grid
// slide, and numbers every item.
SlideLayout pptxLayout(QList<SlideItem> items, NumMode mode);

} // namespace ombrel::script
