#include "script/Parser.h"
#include "script/BlockCache.h"
#include "script/BlockChecks.h"
#include "script/Whitespace.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace ombrel::script {

namespace {

// The rest of a note or hidden line after its prefix and at most one
// whitespace character; the whole line when nothing needs cutting.
QString afterPrefix(const QString &line, qsizetype prefix)
{
    if (prefix < line.size() && isWhite(line[prefix]))
        ++prefix;
    return line.sliced(prefix);
}

QString withoutTrailingWhite(const QString &line)
{
    const qsizetype n = trimmedEnd(line).size();
    return n == line.size() ? line : line.first(n);
}

void addTranslationLine(Block &b, TranslationLine line, int lineNo)
{
    for (Translation &t : b.translations)
        if (t.lang == line.lang) {
            t.lines.append(std::move(line.text));
            t.lineNos.append(lineNo);
            return;
        }
    b.translations.append({line.lang, {std::move(line.text)}, {lineNo}});
}

} // namespace

bool isTiraLine(QStringView line)
{
    return trimmed(line).compare(u"[TIRA]", Qt::CaseInsensitive) == 0;
}

LineClass lineClass(QStringView line)
{
    // The size test comes first because a lone "#" has no second character; it counts as a note.
    if (line.startsWith(u'#'))
        return line.size() > 1 && line[1] == u'!' ? LineClass::Hidden : LineClass::Note;
    return LineClass::Text;
}

Block classify(int start, QStringList raw)
{
    Block b;
    b.start = start;
    b.end = start + int(raw.size()) - 1;
    for (int i = 0; i < raw.size(); ++i) {
        const QString &line = raw.at(i);
        switch (lineClass(line)) {
        case LineClass::Hidden: b.hid.append(afterPrefix(line, 2)); break;
        case LineClass::Note:
            if (auto tr = translationLine(line))
                addTranslationLine(b, std::move(*tr), start + i);
            else
                b.notes.append(afterPrefix(line, 1));
            break;
        case LineClass::Text: b.text.append(withoutTrailingWhite(line)); break;
        }
    }
    b.raw = std::move(raw);
    if (b.text.size() == 1 && isTiraLine(b.text.first()))
        b.kind = Kind::Tira;
    else if (!b.text.isEmpty())
        b.kind = Kind::Sub;
    else if (!b.hid.isEmpty())
        b.kind = Kind::Hidden;
    else
        b.kind = Kind::Note;
    return b;
}

namespace {

bool isHeader(const Block &b)
{
    for (const QString &line : b.raw)
        if (!line.startsWith(u"#="))
            return false;
    return true;
}

// A block classified and checked, as parse gives it. Only the first block of
// a script can be its header.
Block built(int start, QStringList raw, const BlockCheck *extra, bool first)
{
    Block b = classify(start, std::move(raw));
    if (b.kind == Kind::Sub) {
        checkMarkup(b);
        if (extra)
            extra->check(b);
    }
    if (first && isHeader(b)) {
        b.notes.clear();
        b.head = headerFields(b.raw);
    }
    if (b.kind == Kind::Note && !b.head)
        markLooseNote(b);
    if (!b.err.isEmpty())
        b.warn = b.err + b.warn;
    return b;
}

// A cached block moved to the line it starts at now.
void moveTo(Block &b, int start)
{
    const int by = start - b.start;
    if (by == 0)
        return;
    b.start += by;
    b.end += by;
    for (int &line : b.errLines)
        line += by;
    if (!b.errAt.isEmpty()) {
        QMap<int, QString> moved;
        for (auto it = b.errAt.cbegin(); it != b.errAt.cend(); ++it)
            moved.insert(moved.cend(), it.key() + by, it.value());
        b.errAt = std::move(moved);
    }
    for (Translation &t : b.translations)
        for (int &line : t.lineNos)
            line += by;
}

// How many characters `a` and `b` share at their start.
qsizetype sharedPrefix(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *x = a.constData(), *y = b.constData();
    if (x == y)
        return n;
    // Whole runs by memcmp, the differing run character by character.
    constexpr qsizetype run = 1024;
    qsizetype i = 0;
    while (i + run <= n && std::memcmp(x + i, y + i, run * sizeof(QChar)) == 0)
        i += run;
    while (i < n && x[i] == y[i])
        ++i;
    return i;
}

// How many characters `a` and `b` share at their end, at most `limit`.
qsizetype sharedSuffix(const QString &a, const QString &b, qsizetype limit)
{
    const QChar *x = a.constData() + a.size(), *y = b.constData() + b.size();
    constexpr qsizetype run = 1024;
    qsizetype i = 0;
    while (i + run <= limit && std::memcmp(x - i - run, y - i - run, run * sizeof(QChar)) == 0)
        i += run;
    while (i < limit && x[-i - 1] == y[-i - 1])
        ++i;
    return i;
}

} // namespace

Blocks parse(const QString &script, const BlockCheck *extra, BlockCache *cache)
{
    // The blocks' extents first: a line number and the text they cover.
    struct Span {
        int start;
        qsizetype from, to;
    };
    std::vector<Span> spans;
    {
        int lineNo = 0;
        qsizetype from = 0;
        const qsizetype n = script.size();
        bool open = false;
        while (from <= n) {
            qsizetype to = script.indexOf(u'\n', from);
            if (to < 0)
                to = n;
            if (isBlank(QStringView(script).sliced(from, to - from))) {
                open = false;
            } else {
                if (!open)
                    spans.push_back({lineNo, from, to});
                open = true;
                spans.back().to = to;
            }
            from = to + 1;
            ++lineNo;
        }
    }
    auto linesOf = [&script](const Span &s) { return QStringView(script).sliced(s.from, s.to - s.from); };
    const qsizetype count = qsizetype(spans.size());

    Blocks blocks;
    blocks.reserve(count);
    if (!cache) {
        for (qsizetype i = 0; i < count; ++i)
            blocks.append(built(spans[i].start, linesOf(spans[i]).toString().split(u'\n'), extra, i == 0));
        return blocks;
    }

    if (cache->m_check != extra) {
        cache->clear();
        cache->m_check = extra;
    }
    QList<BlockCache::Entry> &old = cache->m_entries;
    if (count == 0) {
        cache->m_script = script;
        old.clear();
        cache->m_reused = 0;
        return blocks;
    }
    const qsizetype oldCount = old.size();
    // An edit leaves the text before and after it as it was: what the two
    // scripts share at each end is found once, and a block lying wholly in
    // it needs no comparison of its own.
    const QString was = std::exchange(cache->m_script, script);
    const qsizetype n = script.size(), wasN = was.size();
    const qsizetype prefix = sharedPrefix(script, was);
    const qsizetype suffix = sharedSuffix(script, was, std::min(n, wasN) - prefix);
    auto same = [&](qsizetype now, qsizetype before) {
        const BlockCache::Entry &e = old[before];
        if (e.lines.isNull())
            return false;
        const Span &s = spans[now];
        const qsizetype length = s.to - s.from;
        if (length != e.lines.size())
            return false;
        if ((s.from == e.from && s.to <= prefix) || (n - s.from == wasN - e.from && n - s.from <= suffix))
            return true;
        return linesOf(s) == e.lines;
    };
    // Typing changes a block or a few: the unchanged runs at both ends are
    // found by comparing the text in place, the rest by looking the lines up.
    qsizetype head = 1;
    while (head < count && head < oldCount && same(head, head))
        ++head;
    qsizetype tail = 0;
    while (tail < count - head && tail < oldCount - head && same(count - 1 - tail, oldCount - 1 - tail))
        ++tail;
    QHash<QStringView, qsizetype> moved;   // the old middle's entries by their lines
    if (count - tail > head && oldCount - tail > head)
        for (qsizetype j = head; j < oldCount - tail; ++j)
            if (!old[j].lines.isNull())
                moved.insert(old[j].lines, j);

    cache->m_reused = 0;
    // The middle's entries, reused or built; taken before any entry moves.
    QList<BlockCache::Entry> middle;
    middle.reserve(count - tail - head);
    for (qsizetype i = head; i < count - tail; ++i) {
        const Span &s = spans[i];
        if (auto it = moved.constFind(linesOf(s)); it != moved.cend()) {
            middle.append(old[*it]);
            ++cache->m_reused;
            moveTo(middle.back().block, s.start);
        } else {
            QString lines = linesOf(s).toString();
            Block b = built(s.start, lines.split(u'\n'), extra, false);
            middle.append({std::move(lines), s.from, std::move(b), {}, {}, {}, {}, {}});
        }
        middle.back().from = s.from;
    }
    BlockCache::Entry first{QString(), 0, built(spans[0].start, linesOf(spans[0]).toString().split(u'\n'), extra, true),
                            {}, {}, {}, {}, {}};
    auto kept = [&](BlockCache::Entry &e, qsizetype i) {
        ++cache->m_reused;
        moveTo(e.block, spans[i].start);
        e.from = spans[i].from;
    };
    if (count == oldCount) {
        // As many blocks as before (typing): the entries change in place,
        // and the cache's list is neither built again nor moved.
        old[0] = std::move(first);
        for (qsizetype i = 1; i < head; ++i)
            kept(old[i], i);
        for (qsizetype i = head; i < count - tail; ++i)
            old[i] = std::move(middle[i - head]);
        for (qsizetype i = count - tail; i < count; ++i)
            kept(old[i], i);
    } else {
        QList<BlockCache::Entry> entries;
        entries.reserve(count);
        entries.append(std::move(first));
        for (qsizetype i = 1; i < head; ++i) {
            entries.append(std::move(old[i]));
            kept(entries.back(), i);
        }
        for (BlockCache::Entry &e : middle)
            entries.append(std::move(e));
        for (qsizetype i = count - tail; i < count; ++i) {
            entries.append(std::move(old[oldCount - count + i]));
            kept(entries.back(), i);
        }
        // Only this parse's blocks stay: the cache never outgrows the script.
        old = std::move(entries);
    }
    for (const BlockCache::Entry &e : std::as_const(old))
        blocks.append(e.block);
    return blocks;
}

} // namespace ombrel::script
