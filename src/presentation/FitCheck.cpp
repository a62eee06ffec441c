/*
 * Compares a surtitle's lines with what a MeasuringBox says the area holds, and words the
 * differences as warnings. FitCheck passes the text of Sub blocks through this and adds the result
 * to the warnings the block already has.
 */
#include "presentation/FitCheck.h"

#include "presentation/MeasuringBox.h"
#include "script/Markup.h"

namespace ombrel::presentation {

QString tooManyLinesWarning(int lines, int fit)
{
    return QStringLiteral("%1 linhas (cabem %2)").arg(lines).arg(fit);
}

QString tooWideWarning(int excess)
{
    return QStringLiteral("linha larga demais (%1 %2 a mais)")
        .arg(excess)
        .arg(excess > 1 ? QStringLiteral("caracteres") : QStringLiteral("caracter"));
}

QStringList fitWarnings(const QStringList &lines, MeasuringBox &box, const Area &area,
                        const SurtitleLetter &letter)
{
    QStringList warnings;
    const int fit = box.maxLines(area, letter);
    if (lines.size() > fit)
        warnings.append(tooManyLinesWarning(int(lines.size()), fit));
    // lineFit must give one entry per line, as both lists share an index below. An entry without a
    // value adds nothing.
    const QList<LineFit> fits = box.lineFit(area, letter, lines);
    qsizetype excess = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (fits[i])
            excess = std::max(excess, script::fmt::plain(lines[i]).size() - *fits[i]);
    // Only the worst line is reported: excesses of 2 and 5 give a single warning with 5.
    if (excess > 0)
        warnings.append(tooWideWarning(int(excess)));
    return warnings;
}

void FitCheck::check(script::Block &block) const
{
    if (block.kind != script::Kind::Sub)
        return;
    block.warn.append(fitWarnings(block.text, m_box, m_area, m_letter));
}

} // namespace ombrel::presentation
