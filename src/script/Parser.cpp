#include "script/Parser.h"
#include "script/BlockCache.h"
#include "script/BlockChecks.h"
#include "script/Whitespace.h"

#include <QHash>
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
    const qsizetype oldCount = old.size();
    auto same = [&](qsizetype now, qsizetype before) {
        return !old[before].lines.isNull() && linesOf(spans[now]) == old[before].lines;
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

    QList<BlockCache::Entry> entries;
    entries.reserve(count);
    cache->m_reused = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const Span &s = spans[i];
        if (i == 0) {
            entries.append({QString(), built(s.start, linesOf(s).toString().split(u'\n'), extra, true), {}, {}, {}, {}, {}});
            continue;
        }
        if (i < head) {
            entries.append(std::move(old[i]));
        } else if (i >= count - tail) {
            entries.append(std::move(old[oldCount - count + i]));
        } else if (auto it = moved.constFind(linesOf(s)); it != moved.cend()) {
            entries.append(old[*it]);
        } else {
            QString lines = linesOf(s).toString();
            Block b = built(s.start, lines.split(u'\n'), extra, false);
            entries.append({std::move(lines), std::move(b), {}, {}, {}, {}, {}});
            continue;
        }
        ++cache->m_reused;
        moveTo(entries.back().block, s.start);
    }
    for (const BlockCache::Entry &e : std::as_const(entries))
        blocks.append(e.block);
    // Only this parse's blocks stay: the cache never outgrows the script.
    cache->m_entries = std::move(entries);
    return blocks;
}

} // namespace ombrel::script
