/*
 * Turns the blocks of a parsed script into preview cards and works out which stretch of the card
 * list a new parse has replaced. `Cards::update` keeps the cards at both ends whose source still
 * matches, and takes those between from the cache or has them made. Cards are shared and constant
 * apart from their mutable stores, so a card that is kept also keeps its laid-out text. Card
 * numbers and block numbers differ, because some blocks get no card; `m_blocks` maps one to the
 * other and is valid only for the blocks of the last update. The free functions at the end step
 * through blocks directly, without cards.
 */
#include "editor/preview/Cards.h"

#include "script/Numbering.h"

#include <algorithm>

namespace ombrel::editor {

namespace {

using script::Block;
using script::Kind;

// Keeps neighbouring fields of a key apart: without it, code 1 with seq 23 and code 12 with seq 3
// would read the same.
constexpr QChar sep(0x1f);

bool shown(const Block &block, bool rev)
{
    if (block.head)
        return false;
    switch (block.kind) {
    case Kind::Sub:
    case Kind::Tira: return true;
    case Kind::Hidden:
    case Kind::Note: return rev;
    }
    return false;
}

// In `Focon` mode that number stands alone; otherwise the sequence number leads and the FOCON
// number goes beneath it. Without FOCON numbers there is no tip either.
void setNumber(Card &card, const Block &block, const CardView &view)
{
    if (!view.hasFocon) {
        card.number = script::displayNumber(block, script::NumMode::Seq);
        return;
    }
    const QString focon = script::displayNumber(block, script::NumMode::Focon);
    if (view.mode == script::NumMode::Focon) {
        card.number = focon;
        card.numberTip = QStringLiteral("Clique para mudar o número FOCON");
        return;
    }
    card.number = script::displayNumber(block, script::NumMode::Seq);
    card.secondNumber = focon;
    card.numberTip = QStringLiteral("Clique para mudar o número ")
                     + (view.hasScore ? QStringLiteral("de 5 em 5") : QStringLiteral("FOCON"));
}

} // namespace

// Two blocks with equal keys share one card, so whatever `makeCard` reads must be settled by what
// is added here. `text`, `hid` and `notes` are left out and have to follow from `raw` and the
// other fields. A new view setting that changes a card belongs here, and a new block field in
// `Card::Source` as well.
QString cardKey(const Block &block, const CardView &view)
{
    QString key;
    key.reserve(64 + block.raw.size() * 40);
    key += QChar(view.rev ? u'r' : u'f');
    key += QChar(view.mode == script::NumMode::Seq ? u's' : u'f');
    key += QChar(view.hasFocon ? u'1' : u'0');
    key += QChar(view.hasScore ? u'1' : u'0');
    key += QChar(u'0' + int(block.kind));
    key += QChar(block.head ? u'h' : u'-');
    key += QString::number(block.code.value_or(-1)) + sep;
    key += QString::number(block.seq.value_or(-1)) + sep;
    key += QString::number(block.err.size()) + sep;
    key += block.warn.join(sep) + sep + sep;
    key += block.raw.join(QChar(u'\n'));
    return key;
}

CardPtr makeCard(const Block &block, const CardView &view)
{
    if (!shown(block, view.rev))
        return nullptr;
    auto card = std::make_shared<Card>();
    card->key = cardKey(block, view);
    card->source = {block.kind, bool(block.head), block.code, block.seq, block.err.size(), block.warn, block.raw};
    switch (block.kind) {
    case Kind::Sub: card->kind = CardKind::Sub; card->lines = block.text; break;
    case Kind::Tira: card->kind = CardKind::Tira; break;
    case Kind::Hidden: card->kind = CardKind::Hidden; card->lines = block.hid; break;
    case Kind::Note: card->kind = CardKind::Note; break;
    }
    if (view.rev || block.kind == Kind::Note)
        card->notes = block.notes;
    if (block.kind != Kind::Note)
        setNumber(*card, block, view);
    card->errors = !block.err.isEmpty();
    // The code counts on `warn` listing the errors first: with one error and three entries, the
    // first gets the error sign and the other two the warning sign.
    for (qsizetype i = 0; i < block.warn.size(); ++i)
        card->messages << (i < block.err.size() ? QStringLiteral("✖ ") : QStringLiteral("⚠ ")) + block.warn[i];
    if (block.kind == Kind::Note && card->errors)
        card->errorText = QStringLiteral("✖ ") + block.err.join(QStringLiteral(" · "));
    return card;
}

// The view is not compared, so a match means something only while the view stays the same;
// `update` drops all cards when it changes.
bool Card::madeFrom(const script::Block &block) const
{
    if (!(source.kind == block.kind && source.head == bool(block.head) && source.code == block.code
          && source.seq == block.seq && source.errors == block.err.size() && source.raw == block.raw
          && source.warn == block.warn))
        return false;
    // A parse without the block cache (a file opened, the checks changed)
    // makes equal lists of its own: from now on the card holds those.
    if (source.raw.constData() != block.raw.constData())
        source.raw = block.raw;
    if (source.warn.constData() != block.warn.constData())
        source.warn = block.warn;
    return true;
}

Cards::Change Cards::update(const script::Blocks &blocks, const CardView &view)
{
    // Taken before a new view empties the list, because the change reported at the end must cover
    // all the cards that stood there.
    const std::size_t previous = m_cards.size();
    const bool newView = view != m_view;
    if (newView) {
        m_view = view;
        // Keys hold the view: nothing old can be reused.
        m_cache.clear();
        m_cards.clear();
    }
    // Cards still on show survive this, as `m_cards` holds them too; only those kept for reuse are
    // lost.
    if (m_cache.size() > cacheLimit)
        m_cache.clear();

    // The blocks that get cards, in order.
    std::vector<int> nextBlocks;
    nextBlocks.reserve(std::size_t(blocks.size()));
    for (qsizetype b = 0; b < blocks.size(); ++b)
        if (shown(blocks[b], view.rev))
            nextBlocks.push_back(int(b));
    const std::size_t oldCount = m_cards.size(), newCount = nextBlocks.size();

    // The unchanged run at each end is recognised by comparing the blocks
    // with what their cards were made from: typing costs no key building
    // outside the block being typed in.
    std::size_t head = 0;
    while (head < oldCount && head < newCount && m_cards[head]->madeFrom(blocks[nextBlocks[head]]))
        ++head;
    std::size_t tail = 0;
    // Limiting the tail to what the head left over keeps a card from being counted twice. If one
    // of two equal blocks is deleted, the head takes one card, the tail none, and one removal is
    // reported.
    while (tail < oldCount - head && tail < newCount - head
           && m_cards[oldCount - 1 - tail]->madeFrom(blocks[nextBlocks[newCount - 1 - tail]]))
        ++tail;

    std::vector<CardPtr> next;
    next.reserve(newCount);
    next.insert(next.end(), m_cards.begin(), m_cards.begin() + qsizetype(head));
    for (std::size_t i = head; i < newCount - tail; ++i) {
        const script::Block &block = blocks[nextBlocks[i]];
        // The lookup inserts an empty entry that is filled at once. `makeCard` cannot return null
        // here, since these blocks have already passed `shown` with the same view.
        CardPtr &cached = m_cache[cardKey(block, view)];
        if (!cached)
            cached = makeCard(block, view);
        next.push_back(cached);
    }
    next.insert(next.end(), m_cards.end() - qsizetype(tail), m_cards.end());
    // A block whose card comes back from the cache unchanged is no change.
    std::size_t first = head, lastNew = newCount - tail, lastOld = oldCount - tail;
    while (first < lastNew && first < lastOld && next[first] == m_cards[first])
        ++first;
    while (lastNew > first && lastOld > first && next[lastNew - 1] == m_cards[lastOld - 1])
        --lastNew, --lastOld;
    // Editing the fifth of ten cards gives a head of 4 and a tail of 5, so the change is {4, 1,
    // 1}. Equal cards are recognised by pointer, which works because the cache hands out the same
    // object for the same key.
    Change change{int(first), int(lastOld - first), int(lastNew - first)};
    if (newView)
        change = {0, int(previous), int(newCount)};

    // The old list may be replaced only now, after the comparisons above have used it.
    m_cards = std::move(next);
    m_blocks = std::move(nextBlocks);
    m_shortest = 0;
    for (const CardPtr &card : m_cards)
        if (card->kind == CardKind::Sub || card->kind == CardKind::Hidden) {
            // Zero stands for no surtitle found yet, and `slideRows` then falls back to 2.
            const int n = int(card->lines.size());
            m_shortest = m_shortest == 0 ? n : std::min(m_shortest, n);
        }
    return change;
}

// The view stays, so the next update reports all its cards as added and none as removed; whoever
// keeps sizes by card has to drop them along with this call.
void Cards::clear()
{
    m_cards.clear();
    m_blocks.clear();
    m_cache.clear();
    m_shortest = 0;
}

// Relies on `m_blocks` being in ascending order. With cards for blocks 1, 2 and 5, block 4 gives
// card 1 and block 0 gives -1.
int Cards::cardAtOrBefore(int block) const
{
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), block);
    return int(after - m_blocks.begin()) - 1;
}

int Cards::currentCard(const script::Blocks &blocks, int line) const
{
    const int block = script::blockAtOrAbove(line, blocks);
    if (block < 0 || blocks[block].head)
        return -1;
    return cardAtOrBefore(block);
}

int Cards::slideRows(int fits) const
{
    return std::max(2, std::min(fits, m_shortest));
}

namespace {

bool isEntry(const Block &block, bool rev, bool skipHidden)
{
    return block.kind == Kind::Sub || block.kind == Kind::Tira
           || (block.kind == Kind::Hidden && rev && !skipHidden);
}

} // namespace

// With entries at blocks 1, 3 and 6 and the cursor on block 4, `at` points to block 3. One step
// back becomes no step and lands on 3, while one step forward lands on 6. From block 3 itself a
// step back reaches 1.
int stepBlock(const script::Blocks &blocks, int current, int step, bool rev, bool skipHidden)
{
    QList<int> entries;
    int at = -1;
    for (qsizetype b = 0; b < blocks.size(); ++b)
        if (isEntry(blocks[b], rev, skipHidden)) {
            entries << int(b);
            if (b <= current)
                at = int(entries.size()) - 1;
        }
    if (entries.isEmpty())
        return -1;
    if (at < 0)
        return entries.first();
    // Between two entries (on a block the list skips), a step back reaches
    // the entry just above.
    if (entries[at] != current && step < 0)
        ++step;
    return entries[std::clamp(at + step, 0, int(entries.size()) - 1)];
}

// Hidden surtitles count here whenever `rev` is set, as there is no way to skip them. Returns -1
// when there is no entry.
int endBlock(const script::Blocks &blocks, bool last, bool rev)
{
    if (last) {
        for (qsizetype b = blocks.size() - 1; b >= 0; --b)
            if (isEntry(blocks[b], rev, false))
                return int(b);
        return -1;
    }
    for (qsizetype b = 0; b < blocks.size(); ++b)
        if (isEntry(blocks[b], rev, false))
            return int(b);
    return -1;
}

// A note gives no value rather than an empty string, so a caller can tell it from a surtitle
// without any text.
std::optional<QString> surtitleCopyText(const Block &block)
{
    switch (block.kind) {
    case Kind::Tira: return QStringLiteral("[TIRA]");
    case Kind::Hidden: return block.hid.join(QChar(u'\n'));
    case Kind::Sub: return block.text.join(QChar(u'\n'));
    case Kind::Note: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ombrel::editor
