#pragma once

namespace ombrel::presentation {

// Registers the carried fonts once per process (later calls do nothing), so
// that headless tests and the command-line tool measure with the same letters
// as the windows. Needs a QGuiApplication.
void ensureCarriedFonts();

} // namespace ombrel::presentation
