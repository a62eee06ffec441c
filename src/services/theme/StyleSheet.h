#pragma once
#include "services/theme/Palette.h"

#include <QPalette>
#include <QString>

namespace ombrel::app {

// The one style sheet of the whole application, built from the palette's
// tokens. Widgets choose their look through object names and properties
// ("primary", "danger", "muted", "kind"), never through colours of their own.
QString appStyleSheet(const Palette &palette);

// The same colours as Qt's palette, for what style sheets do not reach
// (painted widgets, text documents, native parts of controls).
QPalette qtPalette(const Palette &palette);

// "@token" placeholders replaced by the palette's colours (#rrggbb or
// rgba(...) when translucent); a way for widgets to style themselves in tokens.
QString withTokens(QString css, const Palette &palette);

} // namespace ombrel::app
