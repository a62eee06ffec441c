/*
 * Converts the main window's place to and from its JSON record and decides where the window may
 * appear. fromJson feeds restoreOnto at start, while recordToStore builds the next record from the
 * window state and the previous record. Nothing here touches a real window or the store; the
 * functions work on the values passed in.
 */
#include "services/WindowPlace.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ombrel::app {

// All four numbers are required, but a missing or non-boolean "max" just counts as false.
std::optional<StoredGeometry> StoredGeometry::fromJson(const Json &v)
{
    if (!v.is_object())
        return std::nullopt;
    auto num = [&v](const char *key) -> std::optional<double> {
        auto it = v.find(key);
        if (it == v.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    auto x = num("x"), y = num("y"), w = num("w"), h = num("h");
    if (!x || !y || !w || !h)
        return std::nullopt;
    StoredGeometry g{*x, *y, *w, *h, false};
    auto m = v.find("max");
    g.max = m != v.end() && m->is_boolean() && m->get<bool>();
    return g;
}

Json StoredGeometry::toJson() const
{
    Json j = Json::object();
    j["x"] = x;
    j["y"] = y;
    j["w"] = w;
    j["h"] = h;
    j["max"] = max;
    return j;
}

std::optional<RestoredGeometry> restoreOnto(const std::optional<StoredGeometry> &stored,
                                            const std::vector<QRect> &monitors)
{
    // Written as !(w > 0) so that NaN is refused as well.
    if (!stored || !(stored->w > 0) || !(stored->h > 0))
        return std::nullopt;
    // With a monitor at 0,0, x = -50 still passes, as 10 lies on it, but y = -20 gives -5 and
    // fails.
    const double px = stored->x + 60, py = stored->y + 15;
    for (const QRect &m : monitors) {
        if (px >= m.x() && px < m.x() + m.width() && py >= m.y() && py < m.y() + m.height()) {
            RestoredGeometry r;
            r.position = QPoint(int(std::lround(stored->x)), int(std::lround(stored->y)));
            r.size = QSize(int(std::lround(std::min<double>(stored->w, m.width()))),
                           int(std::lround(std::min<double>(stored->h, m.height()))));
            r.maximise = stored->max;
            return r;
        }
    }
    return std::nullopt;
}

QRect keptInside(const QRect &current, const QRect &available)
{
    if (available.isEmpty())
        return current;
    // Cutting the size first keeps both clamp ranges valid. On a screen 1280 wide starting at 0, a
    // window 800 wide at 700 moves to 480.
    QRect r(current.topLeft(), current.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() + 1 - r.height()));
    return r;
}

std::optional<Json> recordToStore(const WindowState &state, const Json &previous)
{
    // Tested before maximised, so a window that is both minimised and maximised stores nothing.
    if (state.minimised || state.fullscreen)
        return std::nullopt;
    if (state.maximised) {
        // fromJson refuses null, so this record restores nothing at the next start.
        if (!previous.is_object())
            return Json(nullptr);
        Json kept = previous;
        kept["max"] = true;
        return kept;
    }
    Json j = Json::object();
    j["x"] = state.outerPosition.x();
    j["y"] = state.outerPosition.y();
    j["w"] = state.innerSize.width();
    j["h"] = state.innerSize.height();
    j["max"] = false;
    return j;
}

} // namespace ombrel::app
