/*
 * Rewrites shortcut names as display text by a fixed series of replacements. displayAccelerator
 * only translates its notation into the dashed one and leaves the rest to displayKeys, so a change
 * to the symbols there affects both.
 */
#include "services/KeyNotation.h"

#include <QStringList>

namespace ombrel::app {

namespace {

// Replaces one occurrence at most and leaves the string alone when there is none.
void replaceFirst(QString &s, const QString &from, const QString &to)
{
    const qsizetype at = s.indexOf(from);
    if (at >= 0)
        s.replace(at, from.size(), to);
}

} // namespace

QString displayKeys(const QString &shortcut, bool mac)
{
    QString s = shortcut;
    // Modifiers are matched together with their dash, so on macOS the symbol also swallows the
    // separator.
    replaceFirst(s, QStringLiteral("Cmd-"), mac ? QStringLiteral("⌘") : QStringLiteral("Cmd+"));
    replaceFirst(s, QStringLiteral("Ctrl-"), QStringLiteral("Ctrl+"));
    replaceFirst(s, QStringLiteral("Shift-"), mac ? QStringLiteral("⇧") : QStringLiteral("Shift+"));
    replaceFirst(s, QStringLiteral("Alt-"), mac ? QStringLiteral("⌥") : QStringLiteral("Alt+"));
    replaceFirst(s, QStringLiteral("Up"), QStringLiteral("↑"));
    replaceFirst(s, QStringLiteral("Down"), QStringLiteral("↓"));
    replaceFirst(s, QStringLiteral("Left"), QStringLiteral("←"));
    replaceFirst(s, QStringLiteral("Right"), QStringLiteral("→"));
    if (mac)
        replaceFirst(s, QStringLiteral("Backspace"), QStringLiteral("⌫"));
    return s;
}

// "CmdOrCtrl+Shift+S" becomes "Cmd-Shift-S" and then "⌘⇧S" on macOS, elsewhere "Ctrl-Shift-S" and
// then "Ctrl+Shift+S".
QString displayAccelerator(const QString &accelerator, bool mac)
{
    QStringList parts = accelerator.split(QLatin1Char('+'));
    for (QString &p : parts) {
        if (p == QLatin1String("CmdOrCtrl"))
            p = mac ? QStringLiteral("Cmd") : QStringLiteral("Ctrl");
    }
    // "CmdOrCtrl+," has an empty last part after splitting at '+'s; "+" as a key never occurs.
    return displayKeys(parts.join(QLatin1Char('-')), mac);
}

} // namespace ombrel::app
