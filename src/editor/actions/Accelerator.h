#pragma once
// Accelerators written "CmdOrCtrl+Shift+S": matching a key press against one,
// and the same as a Qt key sequence for the menus.
#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

namespace ombrel::editor {

struct KeyPress {
    int key = 0;                          // Qt::Key of the physical key
    Qt::KeyboardModifiers modifiers;      // as Qt reports them
    static KeyPress of(QKeyCombination c) { return {int(c.key()), c.keyboardModifiers()}; }
};

// The modifiers of the press must equal the accelerator's exactly; "CmdOrCtrl"
// is ⌘ on macOS (`mac`), Ctrl elsewhere.
bool matchesAccelerator(const KeyPress &press, const QString &accelerator, bool mac = false);

// The accelerator as a Qt shortcut (empty when it cannot be one).
QKeySequence toKeySequence(const QString &accelerator);

} // namespace ombrel::editor
