/*
 * Registers the fonts from a static initialiser, which C++ runs once even when threads race.
 */
#include "presentation/CarriedFonts.h"

#include "services/theme/Fonts.h"

namespace ombrel::presentation {

void ensureCarriedFonts()
{
    static const bool done = [] {
        app::registerCarriedFonts();
        return true;
    }();
    (void)done;
}

} // namespace ombrel::presentation
