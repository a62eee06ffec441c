#pragma once
#include <QString>

namespace ombrel::files {

// "agora mesmo", "há 5 min", "há 1 hora", "há 3 horas", "ontem", "há 4 dias".
QString relativeTimeText(qint64 ageSeconds);

} // namespace ombrel::files
