#pragma once
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel::app {

// The fonts the application carries, embedded under ":/fonts/".
QStringList carriedFontFiles();

// Registers every carried font with the font database. Each file that cannot
// be loaded is passed to onFailure (its resource address); the rest still load.
// Returns the families registered.
QStringList registerCarriedFonts(const std::function<void(const QString &address)> &onFailure = {});
QStringList registerFonts(const QStringList &files, const std::function<void(const QString &address)> &onFailure);

inline const QString editorFamily = QStringLiteral("JetBrains Mono");
// Line spacing of the editor's letter, times its size.
inline constexpr double editorLineHeight = 1.55;

// The editor's letter at `pixelSize`, falling back to the system's monospace.
QFont editorFont(int pixelSize);

} // namespace ombrel::app
