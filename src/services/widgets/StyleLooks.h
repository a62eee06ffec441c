#pragma once
#include "services/theme/Palette.h"

#include <QColor>

class QWidget;

// The vocabulary through which widgets choose their look: class, object
// name ("paneHead", "statusBar", "dialogCard", "tabClose"…) and properties
// ("primary", "danger", "big", "muted", "active"). The application's style
// reads it here; widgets never carry colours of their own.
namespace ombrel::app::look {

bool named(const QWidget *w, const char *name);
bool flagged(const QWidget *w, const char *property);
// The multi-line text fields (editor, text boxes); the log's body among them
// has a look of its own.
bool isTextField(const QWidget *w);
bool isLogBody(const QWidget *w);

struct Button {
    int padX = 14, padY = 5, minWidth = 0, minHeight = 20, radius = 6;
    bool alignLeft = false;
};
Button button(const QWidget *w);

enum class ToolKind { Plain, TabClose, Chip };
ToolKind toolKind(const QWidget *w);
struct Tool {
    int padX, padY, edgeWidth;
    qreal radius;
};
Tool tool(ToolKind kind);

// The panels painted behind their contents, by object name.
struct Panel {
    QColor fill;
    QColor edge;
    qreal radius = 0;
    bool topLine = false, bottomLine = false, frame = false;
};
bool hasPanel(const QWidget *w);
Panel panel(const QWidget *w, const Palette &t);

// The letters and colours a widget is given when polished, and again at each
// change of theme.
void dress(QWidget *w, const Palette &t);

} // namespace ombrel::app::look
