#pragma once
// The scripts named at start are measured against the projection while the
// window that shows them is still being built: opening them then finds every
// line measured.
#include <QStringList>

namespace ombrel::presentation {
class Profiles;
}

namespace ombrel::app {

// Measured for the active profile of `profiles`.
void measureScriptsAhead(const QStringList &paths, const presentation::Profiles &profiles);

} // namespace ombrel::app
