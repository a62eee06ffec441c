#pragma once
// A stored script made ready for the exports: its file state and its blocks
// with their FOCON, recorded and 5-by-5 numbers, as a tab holds them.
#include "script/Block.h"
#include "script/FileState.h"

#include <QString>
#include <QStringList>

namespace ombrel::exchange {

struct ExportSource {
    script::FileState tab;
    QString script;        // without meta lines and number tags
    script::Blocks blocks; // numbered
};

// `stored` is the decoded file text ("\n" line ends), `name` the tab's name.
ExportSource exportSource(const QString &stored, const QString &name, const QString &eol, bool bom);

// The cover lines of the header block (none without one), the version as
// versionOnCover gives it.
QStringList coverLinesOf(const script::Blocks &blocks);

// The version as the cover shows it: "v3" stays, "3" becomes "versão 3". The
// import finds a version by its "v" or by that label; a bare "3" would come
// back among the acts.
QString versionOnCover(const QString &version);

} // namespace ombrel::exchange
