#pragma once
// Versions of a script: plain copies in a "Versões" folder beside it, one per
// save whose text differs from the newest copy, plus labelled ones.
#include "script/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace ombrel::files {

struct ListingEntry;

struct VersionEntry {
    QString name;   // file name
    QString ref;    // full path
    qint64 time = 0; // modification time, ms
    qint64 size = 0;
    QString stamp;  // "2026-12-14 13h33m09s", empty when the name has none
    QString label;
};

// "2026-12-14 13h33m09s" in local time.
QString versionStamp(const QDateTime &time);
// Characters that no file system takes become "-"; at most 60 characters.
QString cleanVersionLabel(const QString &label);
// The tab name without ".txt"/".ombrel": names the folder and the files.
QString versionBaseName(const QString &tabName);
// "<base> <stamp>[ — <label>].<txt|ombrel>"; the extension follows the tab name.
QString versionFileName(const QString &tabName, const QString &stamp, const QString &label);

VersionEntry parseVersionEntry(const ListingEntry &entry);
// Newest first: stamps descending as text, then modification time; entries
// without a stamp last. Empty when there is no folder or it cannot be read.
QList<VersionEntry> listVersions(const QString &ref, const QString &tabName);

// Equal script texts for versions: a leading byte-order mark does not count.
bool sameVersionText(QStringView a, QStringView b);

// Stores `text` as a version of the script at `ref`. Without a label nothing
// is written when the newest version already holds the same text (then the
// result is an empty optional). Gives the file name written.
Result<std::optional<QString>> snapshot(const QString &ref, const QString &tabName, const QString &text,
                                        const QString &label = {},
                                        const QDateTime &time = QDateTime::currentDateTime());

// Before the first save with versions: keeps what was on disk, when it is not
// empty and differs from what is about to be written, as "versão inicial"
// one second before `now`. Failures are silently skipped: the save goes on.
void storeInitialVersion(const QString &ref, const QString &tabName, const QString &textToWrite,
                         const QDateTime &now = QDateTime::currentDateTime());

} // namespace ombrel::files
