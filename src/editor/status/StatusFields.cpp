/*
 * Computes the status bar's texts from the blocks and the cursor position passed in, keeping
 * nothing between calls. The counts, the progress and the warnings each walk the whole block list,
 * while the position looks up a single block. Surtitles and TIRA blocks make up the progress;
 * hidden blocks appear only in the counts.
 */
#include "editor/status/StatusFields.h"

#include "script/Numbering.h"

namespace ombrel::editor {

using script::Kind;

QString countsText(const script::Blocks &blocks)
{
    int subs = 0, tiras = 0, hidden = 0, noted = 0;
    for (const script::Block &b : blocks) {
        // Each comparison adds 0 or 1. The notes are counted apart from the kind, so one block can
        // add to two of the figures.
        subs += b.kind == Kind::Sub;
        tiras += b.kind == Kind::Tira;
        hidden += b.kind == Kind::Hidden;
        noted += b.numbered() && !b.notes.isEmpty();
    }
    return QStringLiteral("%1 legendas · %2 TIRA · %3 escondidas · %4 com notas").arg(subs).arg(tiras).arg(hidden).arg(noted);
}

QString positionText(const script::Blocks &blocks, const script::FileState &file, int line, int column)
{
    QString text = QStringLiteral("linha %1, col %2").arg(line + 1).arg(column + 1);
    const int at = script::blockAt(line, blocks);
    // When no block is found for the line, or it carries no number, the text ends after line and
    // column.
    if (at < 0 || !blocks[at].numbered())
        return text;
    const script::Block &block = blocks[at];
    text += QStringLiteral(" · legenda ");
    // With FOCON numbering in use its number stands alone. Otherwise the sequential number leads,
    // and the FOCON one follows in brackets only if the file has such numbers.
    if (script::numberingInUse(file) == script::NumMode::Focon)
        return text + script::displayNumber(block, script::NumMode::Focon);
    text += script::displayNumber(block, script::NumMode::Seq);
    if (file.hasFocon)
        text += QStringLiteral(" (FOCON ") + script::displayNumber(block, script::NumMode::Focon) + QLatin1Char(')');
    return text;
}

Progress progressAt(const script::Blocks &blocks, int line)
{
    Progress p;
    for (const script::Block &b : blocks)
        if (b.kind == Kind::Sub || b.kind == Kind::Tira) {
            ++p.total;
            p.done += b.start <= line;
        }
    // Nothing to divide by; the texts stay empty and the caller can tell by the total of 0.
    if (p.total == 0)
        return p;
    if (p.done == 0) {
        p.percent = QStringLiteral("0%");
    } else if (p.done >= p.total) {
        p.percent = QStringLiteral("100%");
    } else {
        // Whole tenths, rounded down, so 100% shows only on the last slide.
        const long long tenths = std::max(1LL, (long long)p.done * 1000 / p.total);
        // 2 of 3 gives 666 tenths, shown as "66,6%". 1 of 2000 would give 0 tenths and is raised
        // to 1, so "0%" appears only before the first slide. The product is computed in long long
        // so that it cannot overflow an int.
        p.percent = QStringLiteral("%1,%2%").arg(tenths / 10).arg(tenths % 10);
    }
    p.text = QStringLiteral("%1 / %2 · ").arg(p.done).arg(p.total) + p.percent;
    p.tip = QStringLiteral("Slide %1 de %2 da versão final (legendas e TIRAs; escondidas e notas não contam). Faltam %3.")
                .arg(p.done).arg(p.total).arg(p.total - p.done);
    return p;
}

WarnCount warnCount(const script::Blocks &blocks)
{
    WarnCount c;
    // A block counts once however many messages it has, and an error hides its warnings from the
    // count.
    for (const script::Block &b : blocks) {
        if (!b.err.isEmpty())
            ++c.errors;
        else if (!b.warn.isEmpty())
            ++c.warnings;
    }
    if (c.errors == 0 && c.warnings == 0)
        return c;
    if (c.errors > 0)
        c.text = QStringLiteral("✖ %1 %2").arg(c.errors).arg(c.errors == 1 ? QStringLiteral("erro") : QStringLiteral("erros"));
    if (c.errors > 0 && c.warnings > 0)
        c.text += QStringLiteral(" · ");
    if (c.warnings > 0)
        c.text += QStringLiteral("⚠ %1 %2").arg(c.warnings).arg(c.warnings == 1 ? QStringLiteral("aviso") : QStringLiteral("avisos"));
    // One block with errors and two with warnings give "✖ 1 erro · ⚠ 2 avisos (F8)".
    c.text += QStringLiteral(" (F8)");
    return c;
}

} // namespace ombrel::editor
