#pragma once
#include "services/theme/Palette.h"

#include <QPalette>
#include <QString>

namespace ombrel::app {

// The palette's colours as Qt's palette, for what the application's style
// does not draw itself (painted widgets, text documents, menus).
QPalette qtPalette(const Palette &palette);

// "@token" placeholders replaced by the palette's colours (#rrggbb or
// rgba(...) when translucent); a way for widgets to style themselves in tokens.
QString withTokens(QString css, const Palette &palette);

} // namespace ombrel::app
