/*
 * Orders take-overs by time, then by name, and carries them as JSON.
 */
#include "remote/follow/TakeOver.h"

namespace ombrel::remote::follow {

bool newer(const Epoch &a, const Epoch &than)
{
    if (a.at != than.at)
        return a.at > than.at;
    return a.by > than.by;
}

Epoch takeOverEpoch(const Epoch &main, qint64 nowMs, const QString &by)
{
    // If the main one's is at 5000 and this clock says 4000, the result is 5001, so newer() still
    // prefers it.
    return {qMax(nowMs, main.at + 1), by};
}

QJsonObject epochJson(const Epoch &epoch)
{
    return {{QStringLiteral("at"), double(epoch.at)}, {QStringLiteral("by"), epoch.by}};
}

Epoch epochFromJson(const QJsonObject &o)
{
    return {qint64(o.value(QStringLiteral("at")).toDouble()), o.value(QStringLiteral("by")).toString()};
}

} // namespace ombrel::remote::follow
