#pragma once
// The preview panel's head: "Preview", or the header block's values.
#include "script/Block.h"

#include <QString>

namespace ombrel::editor {

struct PanelHead {
    QString title;   // rich text: the title value in bold, then the others after " · "
    QString tip;     // "Cabeçalho do ficheiro" and one "Label: value" line per field
};

PanelHead panelHead(const script::Blocks &blocks);

} // namespace ombrel::editor
