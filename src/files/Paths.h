#pragma once
// Paths as text. A file reference may come from macOS ("/") or Windows ("\"),
// so the rules look at both separators whatever the running system.
#include <QString>
#include <QStringList>

namespace ombrel::files {

// The text after the last "/" or "\" (the whole path when it has none).
QString displayName(QStringView path);

// The text before the last "/" or "\"; empty when the path has none.
QString folderOf(QStringView path);

// True when the path holds a "/" or a "\".
bool hasFolder(QStringView path);

// "\" when the path holds a "\" and no "/", otherwise "/".
QChar separatorOf(QStringView path);

// `base` followed by each part, all joined with separatorOf(base).
QString joinPath(QStringView base, const QStringList &parts);

// The name without a final ".txt" or ".ombrel" (any letter case).
QString withoutScriptExtension(QStringView name);

} // namespace ombrel::files
