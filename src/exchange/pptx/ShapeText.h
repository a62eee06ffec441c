#pragma once
// The text lines of the shapes (p:sp, also inside groups) of a slide or
// notes part: paragraphs, line breaks, runs and fields, bold and italic
// written back as markup.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel::exchange {

struct ShapeLines {
    QString placeholderType; // the p:ph type ("obj" when a p:ph has none); empty without p:ph
    QStringList lines;       // blank lines at both ends dropped, trailing white space removed
    QString language;        // the language its name carries ("Title 2 [en]"); empty: none
};

// Calls `shape` for every shape in document order. A malformed part gives
// the shapes read up to the fault.
void readShapes(const QByteArray &xml, const std::function<void(const ShapeLines &)> &shape);

// True when the first p:sld start tag has show "0" or "false".
bool isHiddenSlide(const QByteArray &xml);

} // namespace ombrel::exchange
