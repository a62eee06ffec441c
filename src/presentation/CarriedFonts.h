#pragma once

namespace ombrel::presentation {

// Registers the fonts the application carries (the ":/fonts/" resources) with
// the font database. Idempotent; needs a QGuiApplication. Lets headless tests
// and the command-line tool measure with the same letters as the windows.
void registerCarriedFonts();

} // namespace ombrel::presentation
