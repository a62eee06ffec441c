#include "presentation/SurtitleText.h"

#include "script/Dashes.h"
#include "script/Markup.h"

namespace ombrel::presentation {

Row formatLine(const QString &line)
{
    Row row;
    for (const auto &run : script::fmt::analyse(script::normaliseDashes(line))->runs)
        row.append(Run{run.t, run.b, run.i});
    return row;
}

TextBlock formatSurtitle(const QStringList &lines)
{
    TextBlock block;
    block.reserve(lines.size());
    for (const QString &line : lines)
        block.append(formatLine(line));
    return block;
}

} // namespace ombrel::presentation
