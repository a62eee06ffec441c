#pragma once
// The preview's cards: one per shown block, in text order, built from the
// blocks of the last refresh and kept in a cache keyed by everything a card
// shows, so that a refresh after typing replaces only the cards that changed.
#include "presentation/SurtitlePaint.h"
#include "script/Block.h"
#include "script/FileState.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ombrel::editor {

enum class CardKind { Sub, Tira, Hidden, Note };

// What decides the cards besides the blocks themselves.
struct CardView {
    bool rev = false;                          // "Com notas": notes, hidden surtitles, note blocks
    script::NumMode mode = script::NumMode::Seq;
    bool hasFocon = false;
    bool hasScore = false;
    bool operator==(const CardView &) const = default;
};

// The slide's text as drawn, made on first paint and kept with the card:
// outlines centred on x = 0, the first row's top at y = 0.
struct CardText {
    presentation::SurtitleOutlines outlines;
    QList<QRectF> rowRects;
    int rows = 0;
    // The outlines filled once on the slide's ground: filling them is
    // costly, copying the picture is not. It is made again when the
    // fraction of a pixel the text stands on or the colours change.
    struct Picture {
        QImage image;
        QPoint at;          // of the image's corner, from the whole-pixel origin
        QPointF fraction;
        QRectF shown;       // the slide, in the text's coordinates
        QRgb ground = 0, ink = 0;
        qreal ratio = 1;
    };
    mutable Picture picture;
};

struct Card {
    CardKind kind = CardKind::Sub;
    QString number;            // the number element ("–" when none)
    QString secondNumber;      // the FOCON number under a 5-by-5 number
    QString numberTip;
    QStringList lines;         // text lines of a surtitle, hidden lines of a hidden one
    QStringList notes;         // shown in the "rev" view
    QStringList messages;      // the badge's tooltip, one per row with its sign
    bool errors = false;
    QString errorText;         // a note card's "✖ " line
    QString key;
    mutable std::shared_ptr<const CardText> text;

    // What the card was made from, to recognise its block after a reparse
    // without building the key. Found equal, it takes the block's lists:
    // they are shared with the next parse's, compared then by identity.
    struct Source {
        script::Kind kind = script::Kind::Note;
        bool head = false;
        std::optional<int> code, seq;
        qsizetype errors = 0;
        QStringList warn, raw;
    };
    mutable Source source;
    bool madeFrom(const script::Block &block) const;
};

using CardPtr = std::shared_ptr<const Card>;

// The card of `block`, or null when the view shows none (the header, note
// blocks and hidden surtitles outside the "rev" view).
CardPtr makeCard(const script::Block &block, const CardView &view);
QString cardKey(const script::Block &block, const CardView &view);

class Cards {
public:
    static constexpr int cacheLimit = 20000;

    // The replaced range of the last update: cards [first, first + added)
    // are new, standing where `removed` cards were.
    struct Change {
        int first = 0;
        int removed = 0;
        int added = 0;
        bool none() const { return removed == 0 && added == 0; }
    };

    Change update(const script::Blocks &blocks, const CardView &view);
    // Forget every card (the letter changed: their text must be laid out again).
    void clear();

    int count() const { return int(m_cards.size()); }
    const Card &card(int i) const { return *m_cards[std::size_t(i)]; }
    int blockOf(int card) const { return m_blocks[std::size_t(card)]; }
    const CardView &view() const { return m_view; }

    // The card marked current with the cursor on `line`: the card of the last
    // block starting at or above it, or the nearest card above; -1 in the header
    // or above every card.
    int currentCard(const script::Blocks &blocks, int line) const;
    // The card of the last block at or before `block`, or -1.
    int cardAtOrBefore(int block) const;

    // The line count a slide is at least as tall as: the larger of 2 and the
    // smaller of `fits` and the line count of the shortest surtitle.
    int slideRows(int fits) const;

private:
    std::vector<CardPtr> m_cards;
    std::vector<int> m_blocks;
    QHash<QString, CardPtr> m_cache;
    CardView m_view;
    int m_shortest = 0;
};

// Keyboard navigation in the preview, as the operator's list: the surtitles
// and [TIRA]s, plus hidden surtitles in the "rev" view unless `skipHidden`.
// The block reached from the block holding the cursor (`current`, -1 above
// all) by `step` entries, clamped to the list; before the first entry any
// move reaches the first. -1 when the list is empty.
int stepBlock(const script::Blocks &blocks, int current, int step, bool rev, bool skipHidden);
// The first or last entry's block.
int endBlock(const script::Blocks &blocks, bool last, bool rev);

// What copying a surtitle puts on the clipboard: none for a note block.
std::optional<QString> surtitleCopyText(const script::Block &block);

} // namespace ombrel::editor
