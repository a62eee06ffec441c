#pragma once
// The lines of the versions list: when, label and stamp of each version.
#include <QDateTime>
#include <QString>

namespace ombrel::editor {

struct VersionRow {
    QString name;    // file name, the entry's tooltip
    QString stamp;   // "2026-12-14 13h33m09s", or empty
    QString label;
    qint64 mtime = 0;   // modification time, ms
};

// "2026-12-14 13h33m09s" -> "2026-12-14 13:33:09".
QString stampAsTime(const QString &stamp);
// The local time written in the stamp; without one, the modification time.
QDateTime rowTime(const VersionRow &row);
// The stamp as a time, or the modification time as "14/12/2026, 13:33:09".
QString rowWhen(const VersionRow &row);
// The label, or the stamp when there is none: how messages name a version.
QString rowName(const VersionRow &row);

} // namespace ombrel::editor
