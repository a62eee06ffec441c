#pragma once
// The shortcut table shown in the help: keys, what they do, and the group
// they belong to, in the order the help lists them.
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::app {

struct ShortcutRow {
    QString keys;          // "Mod-Shift-O", "↑ ↓ Enter"; Mod is Cmd on macOS, Ctrl elsewhere
    QString description;   // empty: the second key of the row before, not shown
    QString category;      // "Ficheiro", "Apresentação/Entrar e sair", …
};

const QList<ShortcutRow> &shortcutRows();

} // namespace ombrel::app
