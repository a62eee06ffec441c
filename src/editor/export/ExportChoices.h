#pragma once
// The five ways a script leaves the application from the export dialog:
// their keys as the settings keep them, titles, explanations and buttons.
#include "script/FileState.h"

#include <QList>
#include <QString>

namespace ombrel::editor {

enum class ExportKind { Final, Num, NumDocx, Pptx, Print };

struct ExportChoice {
    ExportKind kind = ExportKind::Final;
    QString key;          // "final", "num", "numdocx", "pptx", "print"
    QString title;
    QString explanation;
};

// In dialog order; the numbered text names the numbering in use.
QList<ExportChoice> exportChoices(script::NumMode inUse);

// The stored key's choice; the first one for an unknown or missing key.
ExportKind exportKindOf(const QString &key);
QString exportKey(ExportKind kind);

// "Imprimir…", "Seguinte…" or "Exportar…".
QString exportButtonText(ExportKind kind);

// Only the numbered lists may leave out the [TIRA]s.
bool tiraChoiceShown(ExportKind kind);

// The text and Word exports come in one language at a time; the PowerPoint
// chooses its languages in its own dialog, the printout is the preview's.
bool languageChoiceShown(ExportKind kind);

} // namespace ombrel::editor
