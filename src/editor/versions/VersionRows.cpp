/*
 * Turns a version's stamp, or failing that its modification time, into a time to reckon with, a
 * time to show and a name.
 */
#include "editor/versions/VersionRows.h"

namespace ombrel::editor {

QString stampAsTime(const QString &stamp)
{
    QString out = stamp;
    out.replace(QLatin1Char('h'), QLatin1Char(':')).replace(QLatin1Char('m'), QLatin1Char(':'));
    if (out.endsWith(QLatin1Char('s')))
        out.chop(1);
    return out;
}

QDateTime rowTime(const VersionRow &row)
{
    if (!row.stamp.isEmpty()) {
        const QDateTime t = QDateTime::fromString(row.stamp, QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss's'"));
        // A stamp that does not parse falls back to the modification time here, while rowWhen
        // shows a non-empty stamp whatever it holds.
        if (t.isValid())
            return t;
    }
    return QDateTime::fromMSecsSinceEpoch(row.mtime);
}

QString rowWhen(const VersionRow &row)
{
    if (!row.stamp.isEmpty())
        return stampAsTime(row.stamp);
    return QDateTime::fromMSecsSinceEpoch(row.mtime).toString(QStringLiteral("dd/MM/yyyy, HH:mm:ss"));
}

QString rowName(const VersionRow &row)
{
    return row.label.isEmpty() ? row.stamp : row.label;
}

} // namespace ombrel::editor
