#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/Slides.h"
#include "script/Whitespace.h"
#include <QMap>
#include <QSet>
#include <algorithm>

namespace ombrel::script {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Past the largest number a tag can carry, new blocks repeat it: a higher
// number would be written as a tag that reads back as a note line.
int clampNumber(qint64 n)
{
    return int(std::clamp<qint64>(n, 0, maxNumber));
}

// Which entries keep their values: the longest strictly increasing
// subsequence, by patience sorting.
QList<bool> keptValues(const QList<std::optional<int>> &values)
{
    const qsizetype n = values.size();
    QList<qsizetype> tails;
    QList<qsizetype> previous(n, -1);
    for (qsizetype i = 0; i < n; ++i) {
        if (!values[i])
            continue;
        const int v = *values[i];
        const auto it = std::lower_bound(tails.begin(), tails.end(), v,
                                         [&](qsizetype t, int x) { return *values[t] < x; });
        if (it != tails.end() && *values[*it] == v)
            continue;
        const qsizetype pos = it - tails.begin();
        previous[i] = pos > 0 ? tails[pos - 1] : -1;
        if (pos == tails.size())
            tails.append(i);
        else
            tails[pos] = i;
    }
    QList<bool> kept;
    kept.resize(n);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

} // namespace

NumberPlan planNumbers(const QList<std::optional<int>> &values)
{
    NumberPlan plan;
    plan.kept = keptValues(values);
    const qsizetype n = values.size();
    plan.numbers.resize(n);

    std::optional<qint64> given;   // the number just given to the previous entry
    qsizetype i = 0;
    // No number is free before a kept 0: the entries in front of it would
    // repeat 0, and once written and read again the first of them would keep
    // it. So the first entry takes 0 at once and the 0 is numbered after it.
    const qsizetype firstKept = plan.kept.indexOf(true);
    if (firstKept > 0 && *values[firstKept] == 0) {
        plan.kept[firstKept] = false;
        plan.numbers[0] = 0;
        given = 0;
        i = 1;
    }
    while (i < n) {
        if (plan.kept[i]) {
            plan.numbers[i] = *values[i];
            given = *values[i];
            ++i;
            continue;
        }
        qsizetype runEnd = i;
        while (runEnd < n && !plan.kept[runEnd])
            ++runEnd;
        // F, the value of the kept entry after the run, if any.
        const bool bounded = runEnd < n;
        const qint64 next = bounded ? qint64(*values[runEnd]) : 0;
        const qint64 length = runEnd - i;
        const qint64 base = given ? *given : (bounded ? 0 : 5);
        for (qint64 k = 1; k <= length; ++k, ++i) {
            qint64 candidate = bounded ? base + floorDiv((next - base) * k, length + 1) : base + 5 * k;
            if (given && candidate <= *given)
                candidate = *given;
            if (bounded && candidate >= next)
                candidate = given ? *given : base;
            plan.numbers[i] = clampNumber(candidate);
            given = plan.numbers[i];
        }
    }
    return plan;
}

void assignNumbers(AnchorStore &store, Blocks &blocks, NumSort sort)
{
    struct Entry {
        qsizetype block;
        std::optional<Anchor> anchor;
        std::optional<int> stored;   // the line's number as last assigned
    };
    QList<Entry> entries;
    QList<std::optional<int>> values;
    entries.reserve(blocks.size());
    values.reserve(blocks.size());
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks[i];
        if (!b.numbered())
            continue;
        const auto anchor = chooseAnchor(store.anchorsOn(sort, b.start, b.end));
        const std::optional<int> stored = store.lineNumber(sort, b.start);
        entries.append({i, anchor, stored});
        values.append(anchor ? std::optional<int>(anchor->value) : stored);
    }

    const NumberPlan plan = planNumbers(values);
    QSet<int> taken;
    for (qsizetype j = 0; j < entries.size(); ++j) {
        Block &b = blocks[entries[j].block];
        const int number = plan.numbers[j];
        (sort == NumSort::Focon ? b.code : b.score) = number;
        if (entries[j].stored != number)
            store.setLineNumber(sort, b.start, number);
        const auto &anchor = entries[j].anchor;
        if (anchor && !taken.contains(anchor->id)) {
            taken.insert(anchor->id);
            if (!plan.kept[j])
                store.setAnchorValue(sort, anchor->id, number);
        } else {
            store.addAnchor(sort, b.start, number);
        }
    }
}

void restoreNumbers(AnchorStore &store, const Blocks &blocks, NumSort sort, const QList<LineNumber> &wanted)
{
    if (wanted.isEmpty())
        return;
    QMap<int, int> byLine;
    for (const LineNumber &n : wanted)
        byLine.insert(n.line, n.value);
    // The numbers of the blocks that stay, in text order.
    QList<std::pair<int, std::optional<int>>> numbered;   // block start, number
    for (const Block &b : blocks) {
        if (!b.numbered())
            continue;
        if (byLine.contains(b.start)) {
            numbered.append({b.start, std::nullopt});
            continue;
        }
        const auto anchor = chooseAnchor(store.anchorsOn(sort, b.start, b.end));
        numbered.append({b.start, anchor ? std::optional<int>(anchor->value) : store.lineNumber(sort, b.start)});
    }
    for (qsizetype i = 0; i < numbered.size(); ++i) {
        const auto it = byLine.constFind(numbered[i].first);
        if (it == byLine.constEnd())
            continue;
        const int value = *it;
        std::optional<int> below, above;
        for (qsizetype j = i - 1; j >= 0 && !below; --j)
            below = numbered[j].second;
        for (qsizetype j = i + 1; j < numbered.size() && !above; ++j)
            above = numbered[j].second;
        if ((below && *below >= value) || (above && *above <= value))
            continue;
        store.addAnchor(sort, numbered[i].first, value);
        numbered[i].second = value;
    }
}

void computeSeq(Blocks &blocks, bool hasScore)
{
    for (Block &b : blocks)
        b.seq = hasScore && b.numbered() ? b.score : std::nullopt;
    if (hasScore)
        return;
    // The slide layout of the items with hidden surtitles, without building
    // the items: this runs at every reparse.
    QList<SlideShape> shapes;
    QList<qsizetype> owners;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks[i];
        if (!b.numbered())
            continue;
        const QStringList &lines = b.kind == Kind::Hidden ? b.hid : b.text;
        const bool tira = b.kind == Kind::Tira
                          || (b.kind == Kind::Hidden && lines.size() == 1 && isTiraLine(lines.first()));
        SlideShape shape;
        shape.kind = tira ? SlideItem::Tira : SlideItem::Sub;
        shape.hidden = b.kind == Kind::Hidden;
        shape.dot = !tira && lines.size() == 1 && trimmed(lines.first()) == u".";
        shape.number = b.score;
        shapes.append(shape);
        owners.append(i);
    }
    int used = frameNeeds(shapes).opening ? 4 : 1;   // the cover, then [TIRA] · "." · [TIRA]
    for (qsizetype j = 0; j < shapes.size(); ++j) {
        used = nextSlide(used, shapes[j], NumMode::Seq);
        blocks[owners[j]].seq = used;
    }
}

void refreshNumbers(AnchorStore &store, Blocks &blocks, const FileState &tab)
{
    assignNumbers(store, blocks, NumSort::Focon);
    if (tab.hasScore)
        assignNumbers(store, blocks, NumSort::Score);
    computeSeq(blocks, tab.hasScore);
}

std::optional<int> numberIn(const Block &block, NumMode mode)
{
    return mode == NumMode::Seq ? block.seq : block.code;
}

QString displayNumber(const Block &block, NumMode mode)
{
    const auto n = numberIn(block, mode);
    return n ? QString::number(*n) : QStringLiteral("–");
}

} // namespace ombrel::script
