#pragma once
// A step's lines as they are drawn: dialogue dashes normalised, markup
// turned into bold and italic runs, one row per line.
#include "presentation/RowLayout.h"

#include <QStringList>

namespace ombrel::presentation {

using TextBlock = QList<Row>;

Row formatLine(const QString &line);
// A step without lines (a blank slide) gives an empty block.
TextBlock formatSurtitle(const QStringList &lines);

} // namespace ombrel::presentation
