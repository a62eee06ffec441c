/*
 * Turns an age in seconds into a Portuguese phrase, rounding down: 7199 still gives "há 1 hora",
 * 172799 still "ontem", and a negative age "agora mesmo".
 */
#include "files/RelativeTime.h"

namespace ombrel::files {

QString relativeTimeText(qint64 age)
{
    if (age < 60)
        return QStringLiteral("agora mesmo");
    if (age < 3600)
        return QStringLiteral("há %1 min").arg(age / 60);
    if (age < 86400) {
        const qint64 hours = age / 3600;
        return QStringLiteral("há %1 hora").arg(hours) + (hours > 1 ? QStringLiteral("s") : QString());
    }
    const qint64 days = age / 86400;
    return days == 1 ? QStringLiteral("ontem") : QStringLiteral("há %1 dias").arg(days);
}

} // namespace ombrel::files
