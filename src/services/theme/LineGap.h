#pragma once
#include <QByteArray>

namespace ombrel::app {

// A TrueType/OpenType font whose line gap makes its line spacing `lineHeight`
// times the letter size, as CSS line-height does. Qt's plain-text editor
// ignores a paragraph's line height but lays lines out with the font's
// leading, so this is how the editor gets its airy lines. Bytes that are not
// such a font, or already taller, come back unchanged.
QByteArray withLineHeight(const QByteArray &font, double lineHeight);

} // namespace ombrel::app
