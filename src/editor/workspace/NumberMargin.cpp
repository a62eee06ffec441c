#include "editor/workspace/NumberMargin.h"

#include "editor/text/EditorDocument.h"
#include "editor/translations/TranslationPass.h"
#include "script/Numbering.h"

#include <QSet>
#include <QSyntaxHighlighter>
#include <vector>

namespace ombrel::editor {

using script::Kind;

QString shownMessage(const QString &message)
{
    if (message.isEmpty())
        return message;
    return message.left(1).toUpper() + message.mid(1);
}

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
    auto next = blocks.cbegin();
    QTextBlock line = doc.doc().begin();
    for (int n = 0; line.isValid(); line = line.next(), ++n) {
        while (next != blocks.cend() && next->end < n)
            ++next;
        const script::Block *owner = next != blocks.cend() && next->start <= n ? &*next : nullptr;

        MarginMarker wanted;
        unsigned classes = 0;
        if (owner) {
            if (owner->start == n && owner->kind != Kind::Note)
                wanted = markers ? markers->of(*owner, next - blocks.cbegin(), file, marks.value(n))
                                 : numberMarker(*owner, file, marks.value(n));
            if (owner->errLines.contains(n))
                classes |= LnErr;
            if (owner->kind != Kind::Note) {
                // The parsed lines, not the document's: no copy of each line.
                const QString &text = owner->raw.at(n - owner->start);
                if (const QString *lang = translationLanguage(*owner, n)) {
                    // Text of its language, not a note; hidden with its surtitle.
                    if (owner->kind == Kind::Sub && owner->start != n)
                        wanted = languageMarkerOf(*lang, stale.contains(int(next - blocks.cbegin())));
                    else if (owner->kind == Kind::Hidden)
                        classes |= LnHiddenTranslation;
                } else if (text.startsWith(QLatin1Char('#')) && !text.startsWith(QLatin1String("#!"))) {
                    classes |= LnNote;
                }
            }
        }
        const LineData *now = LineData::peek(line);
        // Most lines carry data (the spell check's, at least): looked at, not copied.
        static const MarginMarker none;
        const MarginMarker &current = now ? now->markers[numberMargin] : none;
        const unsigned currentClasses = now ? now->classes : 0;
        if (!(current == wanted)) {
            LineData::of(line).markers[numberMargin] = wanted;
            ++result.markersChanged;
        }
        if (currentClasses != classes) {
            LineData::of(line).classes = classes;
            ++result.classesChanged;
            if (highlighter && restyle.size() <= restyledOneByOne)
                restyle.push_back(line);
        }
    }
    if (highlighter && restyle.size() > restyledOneByOne)
        highlighter->rehighlight();
    else if (highlighter)
        for (const QTextBlock &block : restyle)
            highlighter->rehighlightBlock(block);
    return result;
}

} // namespace ombrel::editor
