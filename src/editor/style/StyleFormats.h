#pragma once
// The looks of the styles of the "legendas" mode, made from theme colours.
#include <QColor>
#include <QTextCharFormat>

namespace ombrel::editor {

struct EditorPalette {
    QColor fg, mut, cmt, hid, note, warn, warnbg, err, acc, accfg, accsoft, cur, slidebg, slidefg;
    bool dark = false;
};

// Plain defaults for when no theme has been applied yet (tests, benchmarks).
EditorPalette defaultEditorPalette(bool dark = false);

struct StyleFormats {
    QTextCharFormat cabec, hidden, comment, noteLine, tira, strong, em, mark, bad, over, errLine, langMark;
    static StyleFormats make(const EditorPalette &palette);
};

} // namespace ombrel::editor
