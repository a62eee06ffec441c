#pragma once
// The texts of the status bar's script fields, from the blocks of the last
// refresh and the cursor.
#include "script/Block.h"
#include "script/FileState.h"

#include <QString>

namespace ombrel::editor {

// "12 legendas · 1 TIRA · 2 escondidas · 3 com notas".
QString countsText(const script::Blocks &blocks);

// "linha 4, col 7 · legenda 15 (FOCON 3)"; `line` and `column` from 0.
QString positionText(const script::Blocks &blocks, const script::FileState &file, int line, int column);

// Progress through the final version: of the surtitles and [TIRA]s, those
// starting at or above the cursor's line.
struct Progress {
    int done = 0;
    int total = 0;
    QString percent;   // "0%", "33,3%", "100%"
    QString text;      // "12 / 40 · 30%"
    QString tip;
};
Progress progressAt(const script::Blocks &blocks, int line);

// "✖ 2 erros · ⚠ 1 aviso (F8)", empty when nothing is wrong.
struct WarnCount {
    int errors = 0;     // blocks with errors
    int warnings = 0;   // blocks with warnings and no error
    QString text;
};
WarnCount warnCount(const script::Blocks &blocks);

} // namespace ombrel::editor
