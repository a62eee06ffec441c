/*
 * Keeps copies of a script as files whose names carry a time stamp and an optional label, and
 * reads both back from the names alone. snapshot composes a name and writes the copy; listVersions
 * parses and sorts the folder's listing. Both snapshot and storeInitialVersion consult that list
 * to decide whether to write. storeInitialVersion must run before the script is overwritten, since
 * it takes the old text from disk.
 */
#include "files/Versions.h"

#include "files/FS.h"
#include "files/Paths.h"

#include <QRegularExpression>
#include <algorithm>

namespace ombrel::files {

namespace {

// The pattern in parseVersionEntry spells out the same separator, so change both together or
// labels are no longer read back.
const QString labelSeparator = QStringLiteral(" \u2014 ");

QStringView withoutBom(QStringView s)
{
    return s.startsWith(QChar(0xFEFF)) ? s.sliced(1) : s;
}

bool isTxt(const QString &tabName)
{
    return tabName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

} // namespace

QString versionStamp(const QDateTime &time)
{
    // Fields run from year to second with fixed widths, so comparing stamps as text orders them by
    // local time. The letters h, m and s avoid colons, which Windows file names cannot hold.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss's'"));
}

QString cleanVersionLabel(const QString &label)
{
    QString out = label;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
            c = QLatin1Char('-');
            break;
        default:
            break;
        }
    }
    // Characters were replaced one for one, so the length is still that of the input: "Ato 1/2"
    // has become "Ato 1-2".
    return out.left(60);
}

QString versionBaseName(const QString &tabName)
{
    return withoutScriptExtension(tabName);
}

QString versionFileName(const QString &tabName, const QString &stamp, const QString &label)
{
    QString name = versionBaseName(tabName) + QLatin1Char(' ') + stamp;
    if (!label.isEmpty())
        name += labelSeparator + cleanVersionLabel(label);
    return name + (isTxt(tabName) ? QLatin1String(".txt") : QLatin1String(".ombrel"));
}

VersionEntry parseVersionEntry(const ListingEntry &entry)
{
    // Anchored only at the end, so the base name may hold anything before the space. "Ato1
    // 2026-12-14 13h33m09s — ensaio.txt" gives the stamp and the label "ensaio"; without the dash
    // part the label stays empty.
    static const QRegularExpression pattern(QStringLiteral(
        " (\\d{4}-\\d{2}-\\d{2} \\d{2}h\\d{2}m\\d{2}s)(?: \u2014 (.*))?\\.(?:txt|ombrel)$"),
        QRegularExpression::CaseInsensitiveOption);
    VersionEntry v{entry.name, entry.ref, entry.time, entry.size, {}, {}};
    const auto m = pattern.match(entry.name);
    if (m.hasMatch()) {
        v.stamp = m.captured(1);
        v.label = m.captured(2);
    }
    return v;
}

QList<VersionEntry> listVersions(const QString &ref, const QString &tabName)
{
    if (!FS::versionsReady(ref))
        return {};
    const auto folder = FS::verDir(ref, versionBaseName(tabName), false);
    if (!folder.ok() || !folder.value())
        return {};
    const auto listing = FS::list(*folder.value());
    if (!listing.ok())
        return {};
    QList<VersionEntry> out;
    for (const ListingEntry &e : listing.value())
        out << parseVersionEntry(e);
    std::stable_sort(out.begin(), out.end(), [](const VersionEntry &a, const VersionEntry &b) {
        // When just one of the two has a stamp, that one goes first.
        if (a.stamp.isEmpty() != b.stamp.isEmpty())
            return b.stamp.isEmpty();
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        return a.time > b.time;
    });
    return out;
}

bool sameVersionText(QStringView a, QStringView b)
{
    return withoutBom(a) == withoutBom(b);
}

Result<std::optional<QString>> snapshot(const QString &ref, const QString &tabName, const QString &text,
                                        const QString &label, const QDateTime &time)
{
    // Versions that are not ready count as success without a name, the same answer as for
    // unchanged text.
    if (!FS::versionsReady(ref))
        return std::optional<QString>();
    const auto folder = FS::verDir(ref, versionBaseName(tabName), true);
    if (!folder.ok())
        return fail(folder.error());
    if (!folder.value())
        return fail(QStringLiteral("não foi possível criar a pasta Versões"));
    // Only the newest copy is compared, so a return to an older text is stored again. If that copy
    // cannot be read, the text is written as if it differed.
    if (label.isEmpty()) {
        const QList<VersionEntry> existing = listVersions(ref, tabName);
        if (!existing.isEmpty()) {
            const auto newest = FS::readText(existing.first().ref);
            if (newest.ok() && sameVersionText(newest.value(), text))
                return std::optional<QString>();
        }
    }
    const QString name = versionFileName(tabName, versionStamp(time), label);
    const Status written = FS::writeIn(*folder.value(), name, text);
    if (!written.ok())
        return fail(written.error());
    return std::optional<QString>(name);
}

void storeInitialVersion(const QString &ref, const QString &tabName, const QString &textToWrite,
                         const QDateTime &now)
{
    if (!FS::versionsReady(ref) || !listVersions(ref, tabName).isEmpty())
        return;
    const auto onDisk = FS::readText(ref);
    if (!onDisk.ok() || onDisk.value().isEmpty() || sameVersionText(onDisk.value(), textToWrite))
        return;
    // The label makes snapshot skip its comparison, and the second less sorts this copy below one
    // stamped `now` by the same save: 13h33m08s under 13h33m09s.
    snapshot(ref, tabName, onDisk.value(), QStringLiteral("versão inicial"), now.addSecs(-1));
}

} // namespace ombrel::files
