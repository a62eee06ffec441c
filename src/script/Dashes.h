#pragma once
// Dialogue dashes as the audience sees them: "-Vem!" becomes "– Vem!".
// Applied, before the markup analysis, to projected, measured, console and
// slide lines; never to what the editor, cards or text exports show.
#include <QString>

namespace ombrel::script {

QString normaliseDashes(const QString &line);

} // namespace ombrel::script
