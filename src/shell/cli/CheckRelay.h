#pragma once
// `ombrel check` runs in `ombrel-check`, the one build of the tool that links
// Qt Gui for measuring (see CMakeLists.txt): what both say of it, and the
// hand-over.
#include <QString>

namespace ombrel::cli {

inline QString checkSynopsis() { return QStringLiteral("check FICHEIRO [--profile PERFIL.json]"); }
inline QString checkSummary()
{
    return QStringLiteral("verifica se as legendas cabem na projeção e se a marcação está certa");
}

// Replaces this process with `ombrel-check` given the same arguments, found
// beside this program or where it is installed; returns only when neither
// could be started.
void handOverCheck(char **argv);

} // namespace ombrel::cli
