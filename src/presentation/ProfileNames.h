#pragma once
// Profile names as the user types them, and what an imported file proposes.
#include "services/Json.h"

#include <QString>
#include <QStringList>

namespace ombrel::presentation {

struct ProfileFile;

// Trimmed, every run of whitespace one space.
QString collapsedName(const QString &typed);

// The name already taken by `name` ignoring letter case: "Predefinição" or a
// stored name in its stored spelling; empty when the name is free.
QString takenName(const QString &name, const QStringList &stored);

// Who configured an imported configuration file, on which screen, with what
// notes: up to three lines, empty when the file has no `origem.app`.
QString importInformation(const Json &origin);

// `nome`, else `origem.sala`, else the file name without ".json"; collapsed;
// "Importado" when nothing is left.
QString importProposal(const ProfileFile &file, const QString &fileName);

} // namespace ombrel::presentation
