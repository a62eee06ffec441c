#pragma once
// The one table of shortcuts: keys, what they do, the group the help shows
// them in, and the editor command they are bound to in the script editor.
#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::editor {

struct ShortcutRow {
    QString keys;          // "Mod-Shift-O", "↑ ↓ Enter"; Mod is Cmd on macOS, Ctrl elsewhere
    QString description;   // empty: the second key of the row before, not shown
    QString category;      // "Ficheiro", "Apresentação/Entrar e sair", …
    QString editorAction;  // "split", "bold", …; empty when the editor does not bind it
};

const QList<ShortcutRow> &shortcutRows();

// "Mod-Shift-B" as a key press here (Mod is Ctrl); none for key lists such
// as "↑ ↓ Enter".
std::optional<QKeyCombination> keyCombinationOf(const QString &keys);

} // namespace ombrel::editor
