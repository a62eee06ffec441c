#pragma once
// A script seen in all its languages or in one at a time: the translation
// lines of the other languages folded away (the own text always shows), and
// the language mark painted in the number margin.
#include "editor/style/StyleFormats.h"
#include "editor/text/LineData.h"

#include <QString>
#include <QStringView>

class QPainter;
class QFont;
class QTextDocument;

namespace ombrel::editor {

struct MarginPaint;

// Whether a view of `view` shows `line`: every line when `view` is empty
// (all languages); otherwise text, notes and the translation lines of
// `view` only (none when `view` is the own language).
bool lineShown(QStringView line, QStringView view);

// Folds the lines of `doc` for `view`; gives the number of lines whose
// visibility changed (their layout is marked for redrawing).
int applyLanguageView(QTextDocument &doc, const QString &view);

// The small language mark of a translation line, right-aligned in the
// number margin; a warning dot before it when the translation awaits its text.
void paintLanguageMark(QPainter &p, const MarginMarker &marker, const MarginPaint &where,
                       const EditorPalette &palette, const QFont &editorFont);

} // namespace ombrel::editor
