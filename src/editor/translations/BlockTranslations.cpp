/*
 * Both commands parse the text into blocks and build one replacement running from the start of the
 * first block touched to the end of the last. The other lines of a part come first and its
 * translation lines, grouped by language, follow them. Nothing is edited here: the caller gets a
 * plan with the edit and the new cursor, or std::nullopt when the command does not apply.
 */
#include "editor/translations/BlockTranslations.h"

#include "editor/commands/TextLines.h"
#include "script/Parser.h"
#include "script/Translations.h"
#include "script/Whitespace.h"

#include <cmath>

namespace ombrel::editor {

namespace {

// The raw translation lines of a block by language, in order of first appearance.
QList<std::pair<QString, QStringList>> translationRows(const QStringList &raw)
{
    QList<std::pair<QString, QStringList>> rows;
    for (const QString &line : raw)
        if (const auto tr = script::translationLine(line)) {
            // A search through a list rather than a sorted map: the order of first appearance is
            // the order in which the languages are written back.
            auto it = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first == tr->lang; });
            if (it == rows.end())
                rows.append({tr->lang, {line}});
            else
                it->second.append(line);
        }
    return rows;
}

// How many of a language's `lines` go to the first part. With equal counts the lines pair up one
// to one; otherwise 3 lines over 2 text lines, 1 of them in the first part, give 1.5, rounded to
// 2, and leave 1 for the second.
int firstShare(int lines, int textLines, int firstText)
{
    if (lines == textLines)
        return firstText;
    if (lines < 2)
        return lines;
    const int share = int(std::lround(double(lines) * firstText / std::max(1, textLines)));
    // With 2 lines over 5 text lines and 1 of those above, 0.4 rounds to 0 and is raised to 1. The
    // return for fewer than two lines keeps the upper bound from falling below the lower.
    return std::clamp(share, 1, lines - 1);
}

} // namespace

std::optional<EditPlan> splitWithTranslations(const QString &text, int cursor)
{
    const TextLines t(text);
    const int line = t.lineOf(cursor);
    if (script::lineClass(t.line(line)) != script::LineClass::Text)
        return std::nullopt;
    const script::Blocks blocks = script::parse(text);
    const int at = script::blockAt(line, blocks);
    if (at < 0 || blocks[at].kind != script::Kind::Sub || blocks[at].translations.isEmpty())
        return std::nullopt;
    const script::Block &b = blocks[at];
    // Regrouping would move a translation standing above the cursor's line to below the text, so
    // such a block is refused.
    for (const script::Translation &tr : b.translations)
        if (tr.lineNos.first() < line)
            return std::nullopt;

    const int col = cursor - t.start(line);
    const QString &here = t.line(line);
    const QString before = here.left(col), after = here.mid(col);
    QStringList first, second;
    int firstText = 0, textLines = 0;
    for (int n = b.start; n <= b.end; ++n) {
        const QString &l = t.line(n);
        if (script::isTranslationLine(l))
            continue;
        const bool isText = script::lineClass(l) == script::LineClass::Text;
        if (n < line) {
            first << l;
            firstText += isText;
            textLines += isText;
        } else if (n > line) {
            second << l;
            textLines += isText;
        } else if (script::isBlank(before)) {
            second << l;
            ++textLines;
        } else if (script::isBlank(after)) {
            first << l;
            ++firstText;
            ++textLines;
        } else {
            // A line cut in the middle counts as two text lines, one for each part: a single text
            // line with two translation lines then compares 2 with 2, and each part gets one.
            first << script::trimmedEnd(before).toString();
            second << script::trimmedStart(after).toString();
            ++firstText;
            textLines += 2;
        }
    }
    if (firstText == 0)
        return std::nullopt;
    QStringList firstTr, secondTr;
    for (const auto &[lang, rows] : translationRows(b.raw)) {
        const int k = firstShare(int(rows.size()), textLines, firstText);
        firstTr << rows.mid(0, k);
        secondTr << rows.mid(k);
    }
    if (second.isEmpty())
        second << QString();   // the empty line of a new surtitle, as the plain split gives
    const QString head = (first + firstTr).join(u'\n');
    const QString replacement = head + QStringLiteral("\n\n") + (second + secondTr).join(u'\n');
    EditPlan plan;
    const int from = t.start(b.start);
    plan.edits.append(narrowed(text, {from, t.end(b.end), replacement}));
    // A position in the text after the edit: past the head and the two line breaks, at the start
    // of the second part.
    plan.selections.append(Selection::at(from + int(head.size()) + 2));
    return plan;
}

std::optional<EditPlan> joinWithTranslations(const QString &text, int cursor)
{
    const TextLines t(text);
    const script::Blocks blocks = script::parse(text);
    const int at = script::blockAtOrAbove(t.lineOf(cursor), blocks);
    if (at < 0 || at + 1 >= blocks.size())
        return std::nullopt;
    const script::Block &a = blocks[at], &b = blocks[at + 1];
    if (a.translations.isEmpty() && b.translations.isEmpty())
        return std::nullopt;
    QStringList own;
    // Only lines of the two blocks are gathered, while the edit covers the whole span, so what
    // separated them disappears.
    for (const QString &l : a.raw + b.raw)
        if (!script::isTranslationLine(l))
            own << l;
    QList<std::pair<QString, QStringList>> rows = translationRows(a.raw);
    for (const auto &[lang, lines] : translationRows(b.raw)) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first == lang; });
        if (it == rows.end())
            rows.append({lang, lines});
        else
            it->second << lines;
    }
    QStringList joined = own;
    for (const auto &[lang, lines] : rows)
        joined << lines;
    const int from = t.start(a.start);
    EditPlan plan;
    plan.edits.append(narrowed(text, {from, t.end(b.end), joined.join(u'\n')}));
    // The cursor stays where it stood in the text of the first block, else
    // goes to where the two texts meet.
    const int line = t.lineOf(cursor);
    // `offset` counts the first block's kept lines with their line breaks, which open the joined
    // text unchanged. For "AB" and "CD" it ends at 6, so a cursor on a translation line or below
    // the block goes to 5, the end of "CD".
    int keep = -1;
    int offset = 0;
    for (int n = a.start; n <= a.end; ++n) {
        if (script::isTranslationLine(t.line(n)))
            continue;
        if (n == line)
            keep = offset + (cursor - t.start(n));
        offset += int(t.line(n).size()) + 1;
    }
    plan.selections.append(Selection::at(from + (keep >= 0 ? keep : std::max(0, offset - 1))));
    plan.status = QStringLiteral("Vadoduzi unidas");
    return plan;
}

} // namespace ombrel::editor
