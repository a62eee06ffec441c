/*
 * Reads accelerators written as text, such as "CmdOrCtrl+Shift+S", and either compares them with a
 * key press or turns them into a QKeySequence. Both public functions go through parse(), so they
 * accept the same spellings.
 */
#include "editor/actions/Accelerator.h"

#include <QStringList>

namespace ombrel::editor {

namespace {

struct Parsed {
    bool ok = false;
    bool cmd = false, ctrl = false, shift = false, alt = false;
    int key = 0;
};

// Gives the Qt key code, or 0 for an unknown name. "Enter" becomes Key_Return, the code to which
// matchesAccelerator() also brings the keypad's Enter.
int keyOf(const QString &name)
{
    if (name == QLatin1String("/"))
        return Qt::Key_Slash;
    if (name == QLatin1String(","))
        return Qt::Key_Comma;
    if (name == QLatin1String("Left"))
        return Qt::Key_Left;
    if (name == QLatin1String("Right"))
        return Qt::Key_Right;
    if (name == QLatin1String("Up"))
        return Qt::Key_Up;
    if (name == QLatin1String("Down"))
        return Qt::Key_Down;
    if (name == QLatin1String("Enter"))
        return Qt::Key_Return;
    if (name == QLatin1String("Backspace"))
        return Qt::Key_Backspace;
    if (name == QLatin1String("Tab"))
        return Qt::Key_Tab;
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        // Qt's codes for A to Z and 0 to 9 equal their character codes, so "s" gives 83, which is
        // Key_S.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return c.unicode();
    }
    const QKeySequence seq(name);
    return seq.isEmpty() ? 0 : seq[0].key();
}

// The last part is the key, those before it modifiers in exact spelling. `ok` stays false for an
// empty text, an unknown modifier or an unknown key. "Ctrl++" fails too, since the split leaves an
// empty last part.
Parsed parse(const QString &accelerator)
{
    Parsed p;
    const QStringList parts = accelerator.split(QLatin1Char('+'));
    if (parts.isEmpty() || parts.last().isEmpty())
        return p;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString &m = parts[i];
        if (m == QLatin1String("CmdOrCtrl"))
            p.cmd = true;
        else if (m == QLatin1String("Ctrl"))
            p.ctrl = true;
        else if (m == QLatin1String("Shift"))
            p.shift = true;
        else if (m == QLatin1String("Alt"))
            p.alt = true;
        else
            return p;
    }
    p.key = keyOf(parts.last());
    p.ok = p.key != 0;
    return p;
}

} // namespace

bool matchesAccelerator(const KeyPress &press, const QString &accelerator, bool mac)
{
    const Parsed p = parse(accelerator);
    if (!p.ok)
        return false;
    // Qt reports ⌘ as Control and the Control key as Meta on macOS.
    const bool cmdDown = mac && press.modifiers.testFlag(Qt::ControlModifier);
    const bool ctrlDown = mac ? press.modifiers.testFlag(Qt::MetaModifier) : press.modifiers.testFlag(Qt::ControlModifier);
    const bool wantCmd = mac && p.cmd;
    // Off macOS CmdOrCtrl means Control, so "CmdOrCtrl+S" wants Control there and ⌘ on a Mac.
    const bool wantCtrl = p.ctrl || (!mac && p.cmd);
    // Modifiers must match exactly: Ctrl+Shift+S does not trigger "Ctrl+S".
    if (cmdDown != wantCmd || ctrlDown != wantCtrl || press.modifiers.testFlag(Qt::ShiftModifier) != p.shift
        || press.modifiers.testFlag(Qt::AltModifier) != p.alt)
        return false;
    int key = press.key;
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Qt reports Shift+Tab as Key_Backtab; Shift itself was already compared above.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return key == p.key;
}

// Text that does not parse gives an empty sequence. CmdOrCtrl needs no platform test here, because
// Qt reads ControlModifier as ⌘ on macOS.
QKeySequence toKeySequence(const QString &accelerator)
{
    const Parsed p = parse(accelerator);
    if (!p.ok)
        return {};
    Qt::KeyboardModifiers m;
    if (p.cmd || p.ctrl)
        m |= Qt::ControlModifier;
    if (p.shift)
        m |= Qt::ShiftModifier;
    if (p.alt)
        m |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(m, Qt::Key(p.key)));
}

} // namespace ombrel::editor
