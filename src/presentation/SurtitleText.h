#pragma once
// A step's lines as they are drawn: dialogue dashes normalised, markup
// turned into bold and italic runs, one row per line.
#include "presentation/RowLayout.h"

#include <QStringList>

namespace ombrel::presentation {

using TextBlock = QList<Row>;

// The projection normalises dialogue dashes; the editor's preview shows the
// lines as written.
enum class DashForm { Normalised, AsWritten };

Row formatLine(const QString &line, DashForm dashes = DashForm::Normalised);
// A step without lines (a blank slide) gives an empty block.
TextBlock formatSurtitle(const QStringList &lines, DashForm dashes = DashForm::Normalised);

} // namespace ombrel::presentation
