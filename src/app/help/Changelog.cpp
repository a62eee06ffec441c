/*
 * Reads the history text line by line into versions with typed blocks, picks the versions above a
 * given number, and turns one line's marks into HTML. Block lines stay as raw text after parsing,
 * so a caller must pass them through inlineHtml before showing them. The order of the text is kept
 * throughout; nothing is sorted.
 */
#include "app/help/Changelog.h"

#include <QFile>
#include <QRegularExpression>

namespace ombrel::app {

QList<ChangelogVersion> parseChangelog(const QString &text)
{
    // A date counts only at the end of the line: "## [1.4.0] - 2026-12-15" gives "1.4.0" and that
    // date, and without one the second capture is empty.
    static const QRegularExpression heading(
        QStringLiteral("^## \\[([^\\]]+)\\].*?(\\d{4}-\\d{2}-\\d{2})?\\s*$"));
    QList<ChangelogVersion> out;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (const auto m = heading.match(line); m.hasMatch()) {
            out.append(ChangelogVersion{m.captured(1).trimmed(), m.captured(2), {}});
            continue;
        }
        if (out.isEmpty() || line.isEmpty())
            continue;
        QList<ChangelogBlock> &blocks = out.last().blocks;
        if (line.startsWith(QLatin1String("### "))) {
            blocks.append(ChangelogBlock{ChangelogBlock::Heading, {line.mid(4).trimmed()}});
        } else if (line.startsWith(QLatin1String("- "))) {
            // Blank lines were skipped above, so items parted by one still join the same list.
            if (blocks.isEmpty() || blocks.last().kind != ChangelogBlock::List)
                blocks.append(ChangelogBlock{ChangelogBlock::List, {}});
            blocks.last().lines << line.mid(2).trimmed();
        } else {
            blocks.append(ChangelogBlock{ChangelogBlock::Paragraph, {line}});
        }
    }
    return out;
}

QList<ChangelogVersion> carriedChangelog()
{
    QFile file(QStringLiteral(":/text/historico.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseChangelog(QString::fromUtf8(file.readAll()));
}

bool versionNewer(const QString &candidate, const QString &than)
{
    const QStringList a = candidate.split(QLatin1Char('.')), b = than.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        // A missing or non-numeric part counts as 0, and parts compare as numbers, so 1.10 is
        // newer than 1.9.
        const int x = a.value(i).toInt(), y = b.value(i).toInt();
        if (x != y)
            return x > y;
    }
    return false;
}

QList<ChangelogVersion> newerThan(const QList<ChangelogVersion> &versions, const QString &seen)
{
    QList<ChangelogVersion> out;
    for (const ChangelogVersion &v : versions)
        if (versionNewer(v.version, seen))
            out << v;
    return out;
}

QString inlineHtml(const QString &line)
{
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    static const QRegularExpression italic(QStringLiteral("(?<![\\w*])\\*([^*]+?)\\*(?![\\w*])"));
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    // Escaping comes first, or it would turn the tags added below into visible text.
    QString html = line.toHtmlEscaped();
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    html.replace(italic, QStringLiteral("<i>\\1</i>"));
    html.replace(code, QStringLiteral("<code>\\1</code>"));
    return html;
}

} // namespace ombrel::app
