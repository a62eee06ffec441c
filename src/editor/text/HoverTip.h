#pragma once
#include <QRect>
#include <QString>

namespace ombrel::editor {

// What the editor says about the place under the pointer; the window's
// tooltip shows it. An empty text says nothing.
struct HoverTip {
    QString text;
    bool error = false; // an error, else a warning
    QRect area;         // the text or marker it is about, in the asking widget's coordinates
};

} // namespace ombrel::editor
