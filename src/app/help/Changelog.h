#pragma once
// The version history the application carries: its versions, newest first,
// each with its headings, lists and paragraphs, and the text marks inside a
// line (bold, italic, code).
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::app {

struct ChangelogBlock {
    enum Kind { Heading, List, Paragraph } kind = Paragraph;
    QStringList lines;   // one per list item; one for the others
};

struct ChangelogVersion {
    QString version;
    QString date;        // "2026-12-15", empty when none
    QList<ChangelogBlock> blocks;
};

QList<ChangelogVersion> parseChangelog(const QString &text);
// The application's own history.
QList<ChangelogVersion> carriedChangelog();

// Dotted versions by their first three numbers (missing: 0).
bool versionNewer(const QString &candidate, const QString &than);
// Only the versions newer than `seen`.
QList<ChangelogVersion> newerThan(const QList<ChangelogVersion> &versions, const QString &seen);

// A line of the history as HTML, its text escaped, with its marks.
QString inlineHtml(const QString &line);

} // namespace ombrel::app
