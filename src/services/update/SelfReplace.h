#pragma once
// Puts a new program in place of the running one: the new file written
// beside it, the running one kept as ".old", the new one renamed into its
// place. Each rename is atomic; a failure at any step leaves the program
// that was there.
#include "script/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ombrel::app {

// "ombrel-vadoduzi" → "ombrel-vadoduzi.new"; "x.exe" → "x.new".
QString siblingWithExtension(const QString &executable, const QString &extension);

Status replaceExecutable(const QString &executable, QByteArrayView bytes);

// The ".old" left by the last update, removed at start.
void removeOldExecutable(const QString &executable);

} // namespace ombrel::app
