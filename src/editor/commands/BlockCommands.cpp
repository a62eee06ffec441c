/*
 * Works out block commands on a script as plans, without touching the document. The functions
 * share no state: they take offsets from TextLines and blocks from a fresh parse, then describe
 * replacements, cursor and status message. Blocks are kept apart by blank lines, so much of the
 * work is adding or removing exactly the right number of line breaks. splitHere() and joinNext()
 * first offer the job to the translation versions, deleteLine() hands over to deleteBlock() when
 * no text would remain, and moveBlock() relies on movePair() to choose the blocks.
 */
#include "editor/commands/BlockCommands.h"

#include "editor/commands/TextLines.h"
#include "editor/translations/BlockTranslations.h"
#include "script/Header.h"
#include "script/Parser.h"
#include "script/Whitespace.h"

namespace ombrel::editor {

using script::Block;
using script::Kind;

namespace {

QString tr8(const char *s) { return QString::fromUtf8(s); }

// Lines starting with "#!" are hidden text, not notes, so deleteLine() counts them as text.
bool isNoteLine(const QString &line)
{
    return line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1String("#!"));
}

// `after` is a position in the resulting text, so narrowing the replacement does not affect it. If
// nothing is left to change, the plan has no edit but still moves the cursor and shows the status.
EditPlan single(const QString &text, Replacement r, Selection after, const QString &status = {})
{
    EditPlan p;
    const Replacement n = narrowed(text, r);
    if (n.from != n.to || !n.text.isEmpty())
        p.edits.append(n);
    p.selections.append(after);
    p.status = status;
    return p;
}

} // namespace

EditPlan splitHere(const QString &original, Selection sel)
{
    EditPlan plan;
    QString text = original;
    int cursor = sel.position;
    // The selected text goes in an edit of its own. Everything below is measured in the shortened
    // `text`, as edits apply one after another.
    if (!sel.empty()) {
        plan.edits.append({sel.start(), sel.end(), QString()});
        text.remove(sel.start(), sel.end() - sel.start());
        cursor = sel.start();
    }
    if (auto shared = splitWithTranslations(text, cursor)) {
        plan.edits.append(shared->edits);
        plan.selections = shared->selections;
        return plan;
    }
    const TextLines t(text);
    const int line = t.lineOf(cursor);
    const int col = cursor - t.start(line);
    const QString &l = t.line(line);
    const QString before = l.left(col), after = l.mid(col);
    Replacement r;
    int target = 0;
    // Nothing but white space before the cursor: a break at the line start pushes the whole line
    // down. In "A\nB" with the cursor at 2, this gives "A\n\nB" and the cursor at 3, before B.
    if (script::isBlank(before)) {
        r = {t.start(line), t.start(line), QStringLiteral("\n")};
        target = t.start(line) + 1;
    } else if (script::isBlank(after)) {
        // With a blank line or the end of the text below, two breaks make an empty line to write
        // in, with a blank one above it. "A\n\nB" split at 1 becomes "A\n\n\n\nB" with the cursor
        // at 3, on the middle of three empty lines.
        if (t.blank(line + 1)) {
            r = {t.end(line), t.end(line), QStringLiteral("\n\n")};
            target = t.end(line) + 2;
        } else {
            // Text follows directly, so one break is enough to part it, and `target` is the start
            // of that next line.
            r = {t.end(line), t.end(line), QStringLiteral("\n")};
            target = t.end(line) + 2;
        }
    } else {
        // White space around the cut is dropped on both sides: "foo bar" split at 3 becomes
        // "foo\n\nbar", with the cursor at 0 + 3 + 2 = 5, before "bar".
        const QString head = script::trimmedEnd(before).toString();
        const QString tail = script::trimmedStart(after).toString();
        r = {t.start(line), t.end(line), head + QStringLiteral("\n\n") + tail};
        target = t.start(line) + int(head.size()) + 2;
    }
    const Replacement n = narrowed(text, r);
    plan.edits.append(n);
    plan.selections.append(Selection::at(target));
    return plan;
}

EditPlan insertTira(const QString &text, int cursor)
{
    const TextLines t(text);
    const int line = t.lineOf(cursor);
    const script::Blocks blocks = script::parse(text);
    const int at = script::blockAt(line, blocks);
    const QString tira = QStringLiteral("[TIRA]");
    if (at < 0) {
        const QString before = line > 0 && !t.blank(line - 1) ? QStringLiteral("\n") : QString();
        const QString after = line + 1 < t.count() && !t.blank(line + 1) ? QStringLiteral("\n") : QString();
        const Replacement r{t.start(line), t.end(line), before + tira + after};
        return single(text, r, Selection::at(t.start(line) + int(before.size() + tira.size())), tr8("TIRA inserida"));
    }
    // Inside a block, the [TIRA] goes after the block's last line, so the block is not cut in two.
    const int end = t.end(blocks[at].end);
    return single(text, {end, end, QStringLiteral("\n\n") + tira}, Selection::at(end + 2 + int(tira.size())),
                  tr8("TIRA inserida"));
}

EditPlan toggleHide(const QString &text, Selection sel)
{
    const TextLines t(text);
    const int first = t.lineOf(sel.start()), last = t.lineOf(sel.end());
    const script::Blocks blocks = script::parse(text);
    QList<int> touched;
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i].end >= first && blocks[i].start <= last)
            touched.append(i);
    if (touched.isEmpty())
        return EditPlan::say(tr8("Ponha o cursor numa legenda"));
    // One visible block among those touched is enough to hide them all; they are shown again when
    // none is a Sub or a Tira.
    bool hide = false;
    for (int i : touched)
        hide = hide || blocks[i].kind == Kind::Sub || blocks[i].kind == Kind::Tira;

    EditPlan plan;
    // Bottom up, so that earlier positions stay valid.
    int shift = 0;   // change of length before the cursor
    for (int k = int(touched.size()) - 1; k >= 0; --k) {
        const Block &b = blocks[touched[k]];
        for (int line = b.end; line >= b.start; --line) {
            const QString &l = t.line(line);
            // Notes and lines already hidden start with "#" and stay as they are, so no line gets
            // a second marker.
            if (hide && !l.startsWith(QLatin1Char('#'))) {
                plan.edits.append({t.start(line), t.start(line), QStringLiteral("#! ")});
                if (t.start(line) <= sel.position)
                    shift += 3;
            } else if (!hide && l.startsWith(QLatin1String("#!"))) {
                // One white character after "#!" goes with the marker; further ones belong to the
                // text and stay.
                const int cut = l.size() > 2 && script::isWhite(l.at(2)) ? 3 : 2;
                plan.edits.append({t.start(line), t.start(line) + cut, QString()});
                // A cursor inside the marker moves back just to the line start: at column 1 of "#!
                // x" the cut is 3, but the shift is -1.
                if (t.start(line) < sel.position)
                    shift -= std::min(cut, sel.position - t.start(line));
            }
        }
    }
    plan.status = hide ? tr8("Legenda escondida") : tr8("Legenda visível");
    const QString after = applied(text, plan.edits);
    if (touched.size() == 1 && sel.empty()) {
        // On to the next surtitle or blank slide.
        const script::Blocks now = script::parse(after);
        const TextLines ta(after);
        // The edits add no line breaks, so this line number from the old parse still fits the new
        // text.
        const int endLine = blocks[touched[0]].end;
        for (const Block &b : now)
            if (b.start > endLine && (b.kind == Kind::Sub || b.kind == Kind::Tira)) {
                plan.selections.append(Selection::at(ta.start(b.start)));
                break;
            }
    }
    // Several blocks were touched, text was selected or no visible block follows: the cursor stays
    // in its place in the text, moved by the length change before it.
    if (plan.selections.isEmpty())
        plan.selections.append({sel.anchor + (sel.anchor >= sel.position ? shift : 0), sel.position + shift});
    return plan;
}

EditPlan addNote(const QString &text, int cursor)
{
    const TextLines t(text);
    const int line = t.lineOf(cursor);
    const script::Blocks blocks = script::parse(text);
    int target = script::blockAt(line, blocks);
    // A header takes no note, so the cursor there counts as outside a block.
    if (target >= 0 && blocks[target].head)
        target = -1;
    if (target < 0) {
        // The search runs upwards from the last block, so it stops at the nearest numbered one
        // above the cursor; if there is none, the next loop finds the first one below.
        for (int i = int(blocks.size()) - 1; i >= 0 && target < 0; --i)
            if (blocks[i].numbered() && blocks[i].end < line)
                target = i;
        for (int i = 0; i < blocks.size() && target < 0; ++i)
            if (blocks[i].numbered() && blocks[i].start > line)
                target = i;
    }
    if (target < 0)
        return EditPlan::say(tr8("Escreva primeiro uma legenda: as notas ficam coladas a uma legenda"));
    const int end = t.end(blocks[target].end);
    return single(text, {end, end, QStringLiteral("\n# ")}, Selection::at(end + 3));
}

EditPlan joinNext(const QString &text, int cursor)
{
    const TextLines t(text);
    const script::Blocks blocks = script::parse(text);
    const int at = script::blockAtOrAbove(t.lineOf(cursor), blocks);
    if (at < 0 || at + 1 >= blocks.size())
        return EditPlan::say(tr8("Não há legenda seguinte"));
    // This comes after the check for a following block, so the translations are asked only when
    // there is something to join.
    if (auto gathered = joinWithTranslations(text, cursor))
        return *gathered;
    const int from = t.end(blocks[at].end), to = t.start(blocks[at + 1].start);
    // The whole gap shrinks to one break: in "A\n\nB" the range 1 to 3 becomes "\n", giving
    // "A\nB". Clearing the selections then leaves the editor's own cursor and selection in force.
    EditPlan plan = single(text, {from, to, QStringLiteral("\n")}, Selection::at(cursor));
    plan.selections.clear();
    plan.status = tr8("Vadoduzi unidas");
    return plan;
}

// `startLine` must be exactly a block's first line; any other gives an empty plan. The blank lines
// on both sides go with the block, so that no double gap stays behind.
EditPlan deleteBlock(const QString &text, int startLine)
{
    const TextLines t(text);
    const script::Blocks blocks = script::parse(text);
    int at = -1;
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i].start == startLine)
            at = i;
    if (at < 0)
        return {};
    const Block &b = blocks[at];
    const QString status = b.kind == Kind::Tira ? tr8("TIRA retirada") : tr8("Legenda apagada");
    int above = b.start - 1, below = b.end + 1;
    while (above >= 0 && t.blank(above))
        --above;
    while (below < t.count() && t.blank(below))
        ++below;
    const bool hasAbove = above >= 0, hasBelow = below < t.count();
    if (hasAbove && hasBelow) {
        // Deleting B from "A\n\nB\n\nC" replaces 1 to 6 with "\n\n", giving "A\n\nC" and the
        // cursor at 3, before C.
        const int from = t.end(above), to = t.start(below);
        return single(text, {from, to, QStringLiteral("\n\n")}, Selection::at(from + 2), status);
    }
    if (hasAbove) {
        const int from = t.end(above);
        return single(text, {from, int(text.size()), QString()}, Selection::at(from), status);
    }
    if (hasBelow)
        return single(text, {0, t.start(below), QString()}, Selection::at(0), status);
    return single(text, {0, int(text.size()), QString()}, Selection::at(0), status);
}

EditPlan deleteLine(const QString &text, int cursor)
{
    const TextLines t(text);
    const int line = t.lineOf(cursor), col = cursor - t.start(line);
    const script::Blocks blocks = script::parse(text);
    const int at = script::blockAt(line, blocks);
    if (at < 0)
        return EditPlan::passOn();
    const Block &b = blocks[at];
    int textLines = 0;
    for (int l = b.start; l <= b.end; ++l)
        if (!isNoteLine(t.line(l)))
            ++textLines;
    const bool single = b.start == b.end;
    // Removing the last text line would leave notes without a surtitle, so the whole block goes;
    // for a Tira, removing any line that is not a note does the same. A note in a longer block is
    // removed alone.
    if (single || (!isNoteLine(t.line(line)) && (b.kind == Kind::Tira || textLines <= 1)))
        return deleteBlock(text, b.start);
    EditPlan plan;
    // The next line moves up into this place, and the column is cut to its length: column 5 over a
    // line of 3 characters becomes 3.
    if (line < b.end) {
        plan.edits.append({t.start(line), t.start(line + 1), QString()});
        plan.selections.append(Selection::at(t.start(line) + std::min(col, int(t.line(line + 1).size()))));
    } else {
        // On the block's last line, the break before it is taken instead of the one after, which
        // still parts the block from what follows.
        plan.edits.append({t.end(line - 1), t.end(line), QString()});
        plan.selections.append(Selection::at(t.start(line - 1) + std::min(col, int(t.line(line - 1).size()))));
    }
    return plan;
}

EditPlan insertHeader(const QString &text)
{
    const script::Blocks blocks = script::parse(text);
    const TextLines t(text);
    if (!blocks.isEmpty() && blocks.first().head) {
        EditPlan p = EditPlan::say(tr8("O ficheiro já tem cabeçalho"));
        p.selections.append(Selection::at(t.end(blocks.first().start)));
        return p;
    }
    const QString head = script::headerTemplate();
    EditPlan p;
    p.edits.append({0, 0, head});
    // The cursor goes to the end of the template's first line; the template must hold a line
    // break, since indexOf() would otherwise give -1.
    p.selections.append(Selection::at(int(head.indexOf(QLatin1Char('\n')))));
    p.status = tr8("Cabeçalho inserido: preencha os dados da capa");
    return p;
}

// `outside` tells a cursor in no block from a block with no neighbour that way; in both cases the
// indexes stay -1.
MovePair movePair(const QString &text, int cursor, bool up)
{
    const TextLines t(text);
    const script::Blocks blocks = script::parse(text);
    const int at = script::blockAt(t.lineOf(cursor), blocks);
    MovePair pair;
    if (at < 0) {
        pair.outside = true;
        return pair;
    }
    const int other = up ? at - 1 : at + 1;
    if (other < 0 || other >= blocks.size())
        return pair;
    pair.upper = std::min(at, other);
    pair.lower = std::max(at, other);
    return pair;
}

EditPlan moveBlock(const QString &text, int cursor, bool up)
{
    const MovePair pair = movePair(text, cursor, up);
    if (pair.outside)
        return EditPlan::passOn();
    // At the first or last block the plan is empty but does not fall through, so the key has no
    // default effect.
    if (pair.upper < 0)
        return {};
    const TextLines t(text);
    const script::Blocks blocks = script::parse(text);
    const Block &a = blocks[pair.upper], &b = blocks[pair.lower];
    const int from = t.start(a.start), to = t.end(b.end);
    const QString upperText = text.mid(from, t.end(a.end) - from);
    // The gap stays in the middle with its own blank lines, so the text keeps its length and
    // everything outside the range stays in place.
    const QString between = text.mid(t.end(a.end), t.start(b.start) - t.end(a.end));
    const QString lowerText = text.mid(t.start(b.start), to - t.start(b.start));

    const int line = t.lineOf(cursor);
    const bool inUpper = line <= a.end;
    const int offset = line - (inUpper ? a.start : b.start);
    const int col = cursor - t.start(line);

    EditPlan plan;
    plan.edits.append({from, to, lowerText + between + upperText});
    const QString after = applied(text, plan.edits);
    const TextLines ta(after);
    // Where the cursor's block now starts.
    const int lowerLines = b.end - b.start + 1;
    const int betweenLines = b.start - a.end - 1;
    const int newStart = inUpper ? a.start + lowerLines + betweenLines : a.start;
    plan.selections.append(Selection::at(ta.position(newStart + offset, col)));
    return plan;
}

} // namespace ombrel::editor
