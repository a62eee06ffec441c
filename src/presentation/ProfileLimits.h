#pragma once
// What the configuration panel lets a profile hold: the ranges of the area,
// the letter weights, the contour's thickness. Typed values are held to them,
// and profile files from elsewhere are brought back within them.

namespace ombrel::presentation {

constexpr double sideMarginMax = 45;   // left and right, % of the width
constexpr double heightMarginMax = 90; // top and bottom, % of the height
constexpr double areaMinSpan = 5;      // the area stays at least this wide and high
constexpr double sizeMinPercent = 30;
constexpr double sizeMaxPercent = 250;
constexpr int weightsOffered[] = {400, 500, 600};
constexpr int outlineWidthMin = 1;
constexpr int outlineWidthMax = 20;

} // namespace ombrel::presentation
