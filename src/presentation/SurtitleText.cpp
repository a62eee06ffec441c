/*
 * Turns script lines into rows of styled runs, one row per line in the same order, so a line's
 * index is also its row's index.
 */
#include "presentation/SurtitleText.h"

#include "script/Dashes.h"
#include "script/Markup.h"

namespace ombrel::presentation {

Row formatLine(const QString &line, DashForm dashes)
{
    Row row;
    // Dashes are changed before the markup is analysed, so the runs already hold the final text.
    const QString shown = dashes == DashForm::Normalised ? script::normaliseDashes(line) : line;
    for (const auto &run : script::fmt::analyse(shown)->runs)
        row.append(Run{run.t, run.b, run.i});
    return row;
}

TextBlock formatSurtitle(const QStringList &lines, DashForm dashes)
{
    TextBlock block;
    block.reserve(lines.size());
    for (const QString &line : lines)
        block.append(formatLine(line, dashes));
    return block;
}

} // namespace ombrel::presentation
