#include "editor/workspace/NumberMargin.h"

#include "editor/text/EditorDocument.h"
#include "editor/translations/TranslationPass.h"
#include "script/Numbering.h"

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace ombrel::editor {

using script::Kind;

QString shownMessage(const QString &message)
{
    if (message.isEmpty())
        return message;
    return message.left(1).toUpper() + message.mid(1);
}

// An error takes precedence over warnings in the classes. The tooltip holds only warnings and
// waiting marks; an error shows through its class and the error flag.
MarginMarker numberMarker(const script::Block &block, const script::FileState &file, const QStringList &pendingMarks)
{
    MarginMarker m;
    m.classes = QStringLiteral("gnum");
    if (block.kind == Kind::Tira)
        m.classes += QStringLiteral(" t");
    if (!block.err.isEmpty())
        m.classes += QStringLiteral(" e");
    else if (!block.warn.isEmpty())
        m.classes += QStringLiteral(" w");
    if (block.kind == Kind::Hidden)
        m.classes += QStringLiteral(" h");

    if (!pendingMarks.isEmpty())
        m.text += QStringLiteral("◆ ");
    if (block.kind == Kind::Tira)
        m.text += QStringLiteral("■ ");
    if (script::marginShowsSeq(file))
        m.text += script::displayNumber(block, script::NumMode::Seq);
    else
        m.text += block.code ? QString::number(*block.code) : QStringLiteral("–");

    QStringList tips;
    for (const QString &message : block.warn)
        tips << shownMessage(message);
    if (!pendingMarks.isEmpty())
        tips << QStringLiteral("◆ Marca do ensaio: ") + pendingMarks.join(QStringLiteral(", "));
    m.tooltip = tips.join(QLatin1Char('\n'));
    m.error = !block.err.isEmpty();
    return m;
}

const MarginMarker &NumberMarkers::of(const script::Block &block, qsizetype index, const script::FileState &file,
                                      const QStringList &pendingMarks)
{
    if (std::size_t(index) >= m_made.size())
        m_made.resize(std::size_t(index) + 1);
    Made &m = m_made[std::size_t(index)];
    const bool seqShown = script::marginShowsSeq(file);
    // The lists mostly share their storage with the last pass's: compared in no time.
    if (m.marker.present() && m.kind == block.kind && m.code == block.code && m.seq == block.seq
        && m.seqShown == seqShown && m.err == block.err && m.warn == block.warn && m.marks == pendingMarks)
        return m.marker;
    m = {block.kind, block.err, block.warn, pendingMarks, block.code, block.seq, seqShown,
         numberMarker(block, file, pendingMarks)};
    return m.marker;
}

namespace {

// The language of a translation line of `block`, null for any other line:
// the parse found them, nothing is read again.
const QString *translationLanguage(const script::Block &block, int line)
{
    for (const script::Translation &t : block.translations)
        if (t.lineNos.contains(line))
            return &t.lang;
    return nullptr;
}

} // namespace

void NumberMarkers::edited(const EditorDocument &doc, const Change &change)
{
    const int lines = doc.lineCount();
    const int delta = lines - m_lineCount;
    m_lineCount = lines;
    const int first = doc.lineOf(change.from);
    const int last = doc.lineOf(change.from + change.added);
    if (!m_edited) {
        m_edited = true;
        m_editedFrom = first;
        m_editedTo = last;
    } else {
        // What was edited before below this edit moved with its lines.
        if (m_editedTo >= first)
            m_editedTo = std::max(first, m_editedTo + delta);
        m_editedFrom = std::min(m_editedFrom, first);
        m_editedTo = std::max(m_editedTo, last);
    }
    m_lineDelta += delta;
}

namespace {

// Line numbers the same relative to their block's start.
bool sameRelative(const QList<int> &a, int aStart, const QList<int> &b, int bStart)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] - aStart != b[i] - bStart)
            return false;
    return true;
}

// A marker kept from the last pass shares its strings: compared by identity first.
bool sameString(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameMarker(const MarginMarker &a, const MarginMarker &b)
{
    return a.error == b.error && sameString(a.text, b.text) && sameString(a.classes, b.classes)
           && sameString(a.tooltip, b.tooltip);
}

} // namespace

qsizetype NumberMarkers::unchanged(const script::Block &block, qsizetype index, qsizetype count,
                                  const MarginMarker &marker, bool stale) const
{
    // Blocks wholly above the edits are where they were; wholly below, they
    // moved by the lines the edits added, as did their records.
    qsizetype then = index;
    int by = 0;
    if (m_edited && block.end >= m_editedFrom) {
        if (block.start <= m_editedTo)
            return -1;
        then = index - (count - qsizetype(m_seen.size()));
        by = m_lineDelta;
    }
    if (then < 0 || std::size_t(then) >= m_seen.size())
        return -1;
    const Seen &seen = m_seen[std::size_t(then)];
    if (seen.start != block.start - by || seen.end != block.end - by || seen.kind != block.kind || seen.stale != stale
        || !(seen.raw == block.raw) || !sameRelative(seen.errLines, seen.start, block.errLines, block.start)
        || !sameMarker(seen.marker, marker) || seen.translations.size() != block.translations.size())
        return -1;
    for (qsizetype t = 0; t < block.translations.size(); ++t) {
        const script::Translation &x = seen.translations[t], &y = block.translations[t];
        if (x.lang != y.lang || !sameRelative(x.lineNos, seen.start, y.lineNos, block.start))
            return -1;
    }
    return then;
}

void NumberMarkers::passed(const script::Blocks &blocks, const std::vector<qsizetype> &matched,
                           const std::vector<const MarginMarker *> &blockMarkers, const QSet<int> &stale,
                           const QTextDocument &doc)
{
    std::vector<Seen> seen(std::size_t(blocks.size()));
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const script::Block &b = blocks[i];
        Seen &s = seen[std::size_t(i)];
        const qsizetype then = matched[std::size_t(i)];
        if (then >= 0 && m_seen[std::size_t(then)].start == b.start) {
            s = std::move(m_seen[std::size_t(then)]);
            continue;
        }
        s = {b.start, b.end, b.kind, stale.contains(int(i)), b.raw, b.errLines, b.translations, *blockMarkers[std::size_t(i)]};
    }
    m_seen = std::move(seen);
    m_doc = &doc;
    m_edited = false;
    m_lineDelta = 0;
    m_lineCount = doc.blockCount();
}

MarginPassResult marginPass(EditorDocument &doc, const script::Blocks &blocks, const script::FileState &file,
                            QSyntaxHighlighter *highlighter, const MarkedLines &marks,
                            const QList<int> &staleBlocks, NumberMarkers *markers)
{
    MarginPassResult result;
    // Restyling a line is one edit of the document, and each edit costs Qt
    // a pass over the whole document: past a few lines (a file just opened)
    // the whole text is restyled at once instead.
    constexpr int restyledOneByOne = 64;
    std::vector<QTextBlock> restyle;
    const QSet<int> stale(staleBlocks.cbegin(), staleBlocks.cend());
    // One marker per language and state, not one per translation line.
    QHash<QString, MarginMarker> ownLanguageMarkers[2];
    // Kept from the last pass, the markers compare with the lines' in no time.
    QHash<QString, MarginMarker> *languageMarkers = markers ? markers->languageMarkers : ownLanguageMarkers;
    auto languageMarkerOf = [languageMarkers](const QString &lang, bool stale) -> const MarginMarker & {
        auto &known = languageMarkers[stale ? 1 : 0];
        auto it = known.find(lang);
        if (it == known.end())
            it = known.insert(lang, languageMarker(lang, stale));
        return *it;
    };
    static const MarginMarker none;
    const int lineCount = doc.lineCount();
    const auto count = std::size_t(blocks.size());

    // Each block's marker first; they stay in place through the pass.
    std::vector<const MarginMarker *> blockMarkers(count, &none);
    std::vector<MarginMarker> own;
    if (markers)
        markers->reserve(blocks.size());
    else
        own.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const script::Block &b = blocks[qsizetype(i)];
        if (b.kind == Kind::Note)
            continue;
        if (markers) {
            blockMarkers[i] = &markers->of(b, qsizetype(i), file, marks.value(b.start));
        } else {
            own.push_back(numberMarker(b, file, marks.value(b.start)));
            blockMarkers[i] = &own.back();
        }
    }

    // The lines to visit: all of them, unless the last pass's records tell
    // which blocks stand as it left them and no edit touched their lines.
    const bool known = markers && markers->m_doc == &doc.doc() && markers->m_lineCount == lineCount;
    std::vector<qsizetype> matched(count, -1);
    std::vector<char> visit(std::size_t(lineCount), known ? 0 : 1);
    if (known) {
        auto mark = [&](int from, int to) {
            for (int n = std::max(0, from); n <= std::min(to, lineCount - 1); ++n)
                visit[std::size_t(n)] = 1;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const script::Block &b = blocks[qsizetype(i)];
            matched[i] = markers->unchanged(b, qsizetype(i), qsizetype(count), *blockMarkers[i], stale.contains(int(i)));
            if (matched[i] < 0)
                mark(b.start, b.end);
        }
        if (markers->m_edited)
            mark(markers->m_editedFrom, markers->m_editedTo);
    }

    auto next = blocks.cbegin();
    for (int n = 0; n < lineCount;) {
        if (!visit[std::size_t(n)]) {
            ++n;
            continue;
        }
        for (QTextBlock line = doc.doc().findBlockByNumber(n); line.isValid() && n < lineCount && visit[std::size_t(n)];
             line = line.next(), ++n) {
            ++result.linesVisited;
            while (next != blocks.cend() && next->end < n)
                ++next;
            const script::Block *owner = next != blocks.cend() && next->start <= n ? &*next : nullptr;
            const std::size_t index = std::size_t(next - blocks.cbegin());

            const MarginMarker *wanted = &none;
            unsigned classes = 0;
            if (owner) {
                if (owner->start == n)
                    wanted = blockMarkers[index];
                if (owner->errLines.contains(n))
                    classes |= LnErr;
                if (owner->kind != Kind::Note) {
                    // The parsed lines, not the document's: no copy of each line.
                    const QString &text = owner->raw.at(n - owner->start);
                    if (const QString *lang = translationLanguage(*owner, n)) {
                        // Text of its language, not a note; hidden with its surtitle.
                        if (owner->kind == Kind::Sub && owner->start != n)
                            wanted = &languageMarkerOf(*lang, stale.contains(int(index)));
                        else if (owner->kind == Kind::Hidden)
                            classes |= LnHiddenTranslation;
                    } else if (text.startsWith(QLatin1Char('#')) && !text.startsWith(QLatin1String("#!"))) {
                        classes |= LnNote;
                    }
                }
            }
            const LineData *now = LineData::peek(line);
            // Most lines carry data (the spell check's, at least): looked at, not copied.
            const MarginMarker &current = now ? now->markers[numberMargin] : none;
            const unsigned currentClasses = now ? now->classes : 0;
            if (!(current == *wanted)) {
                LineData::of(line).markers[numberMargin] = *wanted;
                ++result.markersChanged;
            }
            if (currentClasses != classes) {
                LineData::of(line).classes = classes;
                ++result.classesChanged;
                if (highlighter && restyle.size() <= restyledOneByOne)
                    restyle.push_back(line);
            }
        }
    }
    if (markers)
        markers->passed(blocks, matched, blockMarkers, stale, doc.doc());
    if (highlighter && restyle.size() > restyledOneByOne)
        highlighter->rehighlight();
    else if (highlighter)
        for (const QTextBlock &block : restyle)
            highlighter->rehighlightBlock(block);
    return result;
}

} // namespace ombrel::editor
