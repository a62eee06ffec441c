#pragma once
// The help ("Atalhos e formato do ficheiro"), the version history and About,
// each a dialog of the window.
#include <QString>
#include <functional>

namespace ombrel::app {

struct Services;
struct ChangelogVersion;

// `openLog`: "Registo…" closes the help and opens the log panel.
void showHelp(Services &services, const QString &version, std::function<void()> openLog);
// All versions, or the news since the version seen before an update; nothing
// is shown when `versions` is empty.
void showChangelog(Services &services, const QList<ChangelogVersion> &versions, const QString &title);
void showAbout(Services &services, const QString &productName, const QString &version, const QString &comment);

// The help's text as HTML (for the dialog and for tests).
QString helpHtml(const QString &version, bool mac);
QString changelogHtml(const QList<ChangelogVersion> &versions);

} // namespace ombrel::app
