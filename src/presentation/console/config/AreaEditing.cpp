/*
 * Does the arithmetic of editing the surtitle area, whose l, r, t and b are margins in percent
 * from the edges of the picture. gripAt() tells what a pointer position takes hold of and
 * dragArea() applies the movement to the area as it was when the drag began. The rest centres the
 * area and converts margins and letter size to and from typed text.
 */
#include "presentation/console/config/AreaEditing.h"

#include <algorithm>
#include <cmath>

namespace ombrel::presentation {

namespace {

double half(double v) { return std::round(v * 2) / 2; }
double hundredths(double v) { return std::round(v * 100) / 100; }

// A corner answers for two sides, so dragArea() can treat each side on its own.
bool has(Grip grip, char side)
{
    switch (grip) {
    case Grip::Move: return false;
    case Grip::N: return side == 'n';
    case Grip::S: return side == 's';
    case Grip::E: return side == 'e';
    case Grip::W: return side == 'w';
    case Grip::NE: return side == 'n' || side == 'e';
    case Grip::NW: return side == 'n' || side == 'w';
    case Grip::SE: return side == 's' || side == 'e';
    case Grip::SW: return side == 's' || side == 'w';
    }
    return false;
}

std::optional<double> number(const QString &typed)
{
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

std::optional<Area> dragArea(const Area &start, Grip grip, double dx, double dy)
{
    Area a = start;
    if (grip == Grip::Move) {
        // Stops the area at the picture's edge. What one margin gains the other loses, so the size
        // is kept: l 10, r 10 and dx 30 give l 20, r 0.
        dx = std::clamp(dx, -start.l, start.r);
        dy = std::clamp(dy, -start.t, start.b);
        a.l = start.l + dx;
        a.r = start.r - dx;
        a.t = start.t + dy;
        a.b = start.b - dy;
    } else {
        // The opposite margin stays put and limits this one. With b 60, t 10 and dy 40 the top
        // stops at 35, which leaves the minimum span of 5.
        if (has(grip, 'w'))
            a.l = std::max(0.0, std::min({sideMarginMax, 100 - a.r - areaMinSpan, start.l + dx}));
        if (has(grip, 'e'))
            a.r = std::max(0.0, std::min({sideMarginMax, 100 - a.l - areaMinSpan, start.r - dx}));
        if (has(grip, 'n'))
            a.t = std::max(0.0, std::min({heightMarginMax, 100 - a.b - areaMinSpan, start.t + dy}));
        if (has(grip, 's'))
            a.b = std::max(0.0, std::min({heightMarginMax, 100 - a.t - areaMinSpan, start.b - dy}));
    }
    a.l = half(a.l);
    a.r = half(a.r);
    a.t = half(a.t);
    a.b = half(a.b);
    // A move can still pass a limit: l 40, r 30 and dx 20 would give l 60, over 45.
    if (a.l > sideMarginMax || a.r > sideMarginMax || a.t > heightMarginMax || a.b > heightMarginMax)
        return std::nullopt;
    return a;
}

std::optional<Grip> gripAt(const QRectF &rect, const QPointF &p, double reach)
{
    const QRectF outer = rect.adjusted(-reach, -reach, reach, reach);
    if (!outer.contains(p))
        return std::nullopt;
    // Left wins over right and top over bottom, which decides the grip when the area is narrower
    // than twice the reach.
    const bool w = p.x() <= rect.left() + reach;
    const bool e = !w && p.x() >= rect.right() - reach;
    const bool n = p.y() <= rect.top() + reach;
    const bool s = !n && p.y() >= rect.bottom() - reach;
    if (n)
        return w ? Grip::NW : e ? Grip::NE : Grip::N;
    if (s)
        return w ? Grip::SW : e ? Grip::SE : Grip::S;
    if (w)
        return Grip::W;
    if (e)
        return Grip::E;
    return Grip::Move;
}

// Margins of 10 and 25 both become 17.5, so the width stays the same but for rounding.
Area centredHorizontally(Area area)
{
    area.l = area.r = hundredths((area.l + area.r) / 2);
    return area;
}

Area centredVertically(Area area)
{
    area.t = area.b = hundredths((area.t + area.b) / 2);
    return area;
}

double readMargin(const QString &typed, double current, double max)
{
    const auto d = number(typed);
    return d ? std::clamp(*d, 0.0, max) : current;
}

double readSize(const QString &typed)
{
    const auto d = number(typed);
    return (d ? std::clamp(*d, sizeMinPercent, sizeMaxPercent) : 100.0) / 100;
}

QString marginText(double margin)
{
    const double v = hundredths(margin);
    // The last digit is tested on a rounded integer because most decimal fractions have no exact
    // binary form: 12.25 gives 1225 and two decimals, 12.5 gives 1250 and one.
    const qint64 cents = std::llround(std::abs(v) * 100);
    return QString::number(v, 'f', cents % 10 != 0 ? 2 : 1);
}

// Rounds instead of truncating, as 1.15 * 100 comes out just under 115.
int sizePercent(double s) { return int(std::lround(s * 100)); }

} // namespace ombrel::presentation
