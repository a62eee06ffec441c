#pragma once
// The blocks with messages, as the warnings list shows them and F8 walks them.
#include "script/Block.h"
#include "script/FileState.h"

#include <QString>
#include <QStringList>

namespace ombrel::editor {

struct WarningEntry {
    int block = 0;
    QString number;     // in the numbering in use; "–" for none and for notes
    QString errors;     // "✖ …", empty when none
    QString warnings;   // "⚠ …", the messages that are not errors
    QStringList rows;   // the block's text (or raw) lines, at most three
};

QList<WarningEntry> warningEntries(const script::Blocks &blocks, script::NumMode mode);
// "3 legendas com avisos · medidas na projeção do perfil "Sala"".
QString warningSummary(int count, const QString &profile);

// The block F8 (`forward`) or Shift+F8 reaches from the cursor's line, or -1
// when no block has messages: the first starting below the line (else the
// first of all), or the last ending above it (else the last of all).
int nextWarning(const script::Blocks &blocks, int line, bool forward);
// "Aviso: " and the block's messages.
QString warningStatus(const script::Block &block);

} // namespace ombrel::editor
