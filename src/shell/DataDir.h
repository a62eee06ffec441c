#pragma once
#include <QString>

namespace ombrel::shell {

// The folder of a portable installation's data: "ombrel-dados" beside the
// executable, when it exists. Always empty on macOS.
QString portableDataDir();
// The same for an executable in `exeDir`.
QString portableDataDirBeside(const QString &exeDir);

// Where the settings store and every other per-user file of this run live:
// $OMBREL_DATA_DIR when set (tests and scripted runs), else the portable
// folder, else the user's application-data folder for the edition.
QString dataDir(const QString &editionFolder);

} // namespace ombrel::shell
