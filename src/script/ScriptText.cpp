/*
 * Turns stored text into the script the editor holds, and back. Reading peels off the leading meta
 * lines, then drops the tag lines and ties their numbers to the script line that follows;
 * addTagAnchors turns those pairs into anchors. Writing brings the numbers up to date from the
 * anchors and puts tags back in front of numbered blocks, with a guard against the first script
 * line being read as part of the meta section. adoptLoadedScript sets up the tab from a loaded
 * script and raises an older format.
 */
#include "script/ScriptText.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/Whitespace.h"
#include <QStringList>
#include <algorithm>
#include <limits>

namespace ombrel::script {

namespace {

// Gives a number from 0 to maxNumber. A line refused here stays in the script, where its "#" makes
// it a note.
std::optional<int> tagNumber(QStringView line, QStringView prefix)
{
    if (!line.startsWith(prefix))
        return std::nullopt;
    const QStringView digits = trimmed(line.sliced(prefix.size()));
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Tested at every digit, so a long run of digits stops before value can overflow.
        if (value > maxNumber)
            return std::nullopt;
    }
    return int(value);
}

// The views point into text, which must outlive them. The result has at least one line, and a
// final line end gives an empty last one: a text of "A" and a line end becomes "A" and "".
QList<QStringView> splitLines(const QString &text)
{
    QList<QStringView> lines;
    qsizetype from = 0;
    while (true) {
        const qsizetype to = text.indexOf(u'\n', from);
        if (to < 0) {
            lines.append(QStringView(text).sliced(from));
            return lines;
        }
        lines.append(QStringView(text).sliced(from, to - from));
        from = to + 1;
    }
}

} // namespace

std::optional<int> foconTag(QStringView line) { return tagNumber(line, u"#@"); }
std::optional<int> scoreTag(QStringView line) { return tagNumber(line, u"#%"); }

LoadedScript readScriptText(const QString &stored)
{
    LoadedScript out;
    const QList<QStringView> lines = splitLines(stored);
    qsizetype taken = 0;
    MetaList meta;
    while (taken < lines.size()) {
        const auto pair = metaLine(lines[taken]);
        if (!pair)
            break;
        meta.append(*pair);
        ++taken;
    }
    if (taken > 0) {
        // One blank line belongs to the meta section; a second one is already script.
        if (taken < lines.size() && isBlank(lines[taken]))
            ++taken;
        QStringList metaLines;
        for (qsizetype i = 0; i < taken; ++i)
            metaLines.append(lines[i].toString());
        out.metaRaw = metaLines.join(u'\n');
        // join leaves out the last line end, so it is added back when script lines follow. metaRaw
        // is then exactly the start of stored.
        if (taken < lines.size())
            out.metaRaw += u'\n';
        out.meta = std::move(meta);
    }

    int focon = -1;   // pending numbers; tags are never negative
    int score = -1;
    int scriptLine = 0;
    out.text.reserve(stored.size() - out.metaRaw.size());
    for (qsizetype i = taken; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (const auto n = foconTag(line)) {
            focon = *n;
            continue;
        }
        if (const auto n = scoreTag(line)) {
            score = *n;
            continue;
        }
        if (!isBlank(line)) {
            if (focon >= 0)
                out.focon.append({scriptLine, focon});
            if (score >= 0)
                out.score.append({scriptLine, score});
        }
        focon = score = -1;
        if (scriptLine > 0)
            out.text += u'\n';
        out.text += line;
        ++scriptLine;
    }
    return out;
}

void addTagAnchors(AnchorStore &store, const LoadedScript &loaded)
{
    for (const LineNumber &n : loaded.focon)
        store.addAnchor(NumSort::Focon, n.line, n.value);
    for (const LineNumber &n : loaded.score)
        store.addAnchor(NumSort::Score, n.line, n.value);
}

// A meta section read from a file that ended on its last meta line has no
// line end: without one the first script line would join the last property.
static QString metaBefore(const QString &metaRaw, const QString &script)
{
    if (!metaRaw.isEmpty() && !script.isEmpty() && !metaRaw.endsWith(u'\n'))
        return metaRaw + u'\n';
    return metaRaw;
}

static QString tagLine(NumSort sort, int number)
{
    return (sort == NumSort::Focon ? QStringLiteral("#@") : QStringLiteral("#%")) + QString::number(number)
           + u'\n';
}

// Read again, the first script line would join a meta section that has no
// blank line of its own (or start one) when it is blank or has the form of a
// meta line. A tag line in front keeps it out: the line's own tag, or before
// a blank line any tag, which that blank line drops. The section's blank line
// serves for a meta-form line without a tag. `meta` is what stands before
// the script; `tagged`: tags are written before the first line already.
static QString keepOutOfMeta(const FileState &tab, QStringView meta, const QString &script,
                             const AnchorStore &anchors, bool tagged)
{
    if (script.isEmpty() || tagged)
        return {};
    const qsizetype firstEnd = script.indexOf(u'\n');
    const QStringView first = QStringView(script).first(firstEnd < 0 ? script.size() : firstEnd);
    const bool metaForm = metaLine(first).has_value();
    if (meta.isEmpty()) {
        if (!metaForm)
            return {};
    } else {
        // For a section of one property and a blank line, chopping the final line end leaves an
        // empty last line, which shows that the section is already closed.
        const QStringView lines = meta.chopped(1);   // ends in a line end before a script
        if (isBlank(lines.sliced(lines.lastIndexOf(u'\n') + 1)))
            return {};
        if (isBlank(first))
            return tagLine(NumSort::Focon, 0);
        if (!metaForm)
            return {};
    }
    for (const NumSort sort : {NumSort::Focon, NumSort::Score}) {
        if (!(sort == NumSort::Focon ? tab.hasFocon : tab.hasScore))
            continue;
        if (const auto own = chooseAnchor(anchors.anchorsOn(sort, 0, 0)))
            return tagLine(sort, own->value);
    }
    return meta.isEmpty() ? QString() : QStringLiteral("\n");
}

QString withNums(const FileState &tab, const QString &script, AnchorStore &anchors)
{
    QString out = metaBefore(tab.metaRaw, script);
    if (!tab.hasFocon && !tab.hasScore)
        return out + keepOutOfMeta(tab, out, script, anchors, false) + script;
    Blocks blocks = parse(script);
    // Fills code in the blocks, which the loop below writes as tags, and also updates the anchors,
    // so producing the stored text can change the store.
    if (tab.hasFocon)
        assignNumbers(anchors, blocks, NumSort::Focon);
    if (tab.hasScore)
        assignNumbers(anchors, blocks, NumSort::Score);

    const bool tagged = !blocks.isEmpty() && blocks.first().start == 0 && blocks.first().numbered();
    out += keepOutOfMeta(tab, out, script, anchors, tagged);
    out.reserve(out.size() + script.size() + blocks.size() * 12);
    const QList<QStringView> lines = splitLines(script);
    qsizetype next = 0;   // next block that may start at the current line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blocks and lines both run in text order, so one forward pass finds each start. Blocks
        // without a number get no tag.
        while (next < blocks.size() && blocks[next].start < i)
            ++next;
        if (next < blocks.size() && blocks[next].start == i && blocks[next].numbered()) {
            const Block &b = blocks[next];
            if (tab.hasFocon && b.code)
                out += tagLine(NumSort::Focon, *b.code);
            if (tab.hasScore && b.score)
                out += tagLine(NumSort::Score, *b.score);
        }
        out += lines[i];
        // The last line gets no line end, so that reading the result does not add an empty line to
        // the script.
        if (i + 1 < lines.size())
            out += u'\n';
    }
    return out;
}

int formatVersion(const FileState &tab)
{
    const auto value = getMeta(tab, u"Formato");
    if (!value)
        return 1;
    const QStringView digits = trimmed(*value);
    if (digits.isEmpty())
        return 1;
    qint64 v = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 1;
        // Capping at the int limit keeps the next multiplication within qint64, and a very long
        // number still counts as a newer format.
        v = std::min<qint64>(v * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    return v == 0 ? 1 : int(v);
}

QString adoptLoadedScript(FileState &tab, const LoadedScript &loaded, bool fresh, bool quiet)
{
    tab.meta = loaded.meta.value_or(MetaList{});
    tab.metaRaw = loaded.metaRaw;
    tab.metaSaved = loaded.metaRaw;
    tab.hasFocon = !loaded.focon.isEmpty();
    tab.hasScore = !loaded.score.isEmpty();

    const QString quoted = u'"' + tab.name + u'"';
    const int version = formatVersion(tab);
    if (version > currentFormat)
        return quoted + QStringLiteral(" foi gravado por uma versão mais recente da app (formato ")
               + QString::number(version) + QStringLiteral("): pode haver coisas que esta versão não conhece");
    if (version == currentFormat)
        return {};
    // A .txt file with neither a meta section nor FOCON tags is left as it is, so opening it does
    // not give it properties.
    const bool plainText = !fresh && tab.name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
                           && !loaded.meta && !tab.hasFocon;
    if (plainText)
        return {};
    setMeta(tab, QStringLiteral("Formato"), QString::number(currentFormat));
    setMeta(tab, QStringLiteral("Numeração"), tab.hasFocon ? QStringLiteral("FOCON") : QStringLiteral("5 em 5"));
    // A fresh script counts its new properties as saved already; otherwise metaSaved keeps the
    // loaded text and the conversion waits for a save.
    if (fresh) {
        tab.metaSaved = tab.metaRaw;
        return {};
    }
    // quiet hides only this message: the conversion has been made, and the newer-format message
    // above is given regardless.
    if (quiet)
        return {};
    return quoted + QStringLiteral(" foi convertido para o formato atual (") + QString::number(currentFormat)
           + QStringLiteral("). Só fica gravado quando guardar.");
}

} // namespace ombrel::script
