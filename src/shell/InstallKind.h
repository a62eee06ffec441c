#pragma once
// How this copy of the program came to be on the computer. A copy installed
// by the system's package manager is updated by it: the program never
// replaces its own executable then, or the package database would no longer
// match what is on disk.
#include <QString>

namespace ombrel::shell {

// True when a Debian package lists `executable` among its files
// (`dpkgInfo`: the package database's folder of file lists).
bool installedByPackage(const QString &executable, const QString &dpkgInfo = QStringLiteral("/var/lib/dpkg/info"));
// The same for the running program.
bool runningFromPackage();

// What the update check says instead of offering to install.
QString packagedUpdateMessage();

} // namespace ombrel::shell
