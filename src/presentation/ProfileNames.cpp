/*
 * Cleans and compares profile names, and puts into words what an imported file says about itself.
 * importProposal takes the first source that still has text after collapsing, and
 * importInformation builds its lines from `origem`, leaving out what is absent. Both read the JSON
 * through small helpers that answer with empty text for a value of the wrong type, so a file
 * edited by hand can still be described.
 */
#include "presentation/ProfileNames.h"

#include "presentation/Profile.h"
#include "presentation/ProfileFile.h"

#include <QDateTime>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ombrel::presentation {

namespace {

QString textOf(const Json &record, const char *key)
{
    if (record.is_object())
        if (const auto it = record.find(key); it != record.end() && it->is_string())
            return QString::fromStdString(it->get<std::string>());
    return {};
}

// Null counts as absent, unlike a key with empty text.
bool has(const Json &record, const char *key)
{
    if (!record.is_object())
        return false;
    const auto it = record.find(key);
    return it != record.end() && !it->is_null();
}

QString shortDate(const QString &iso)
{
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Shown in local time, so a UTC stamp near midnight can give the neighbouring day; text that
    // does not parse is shown as it is.
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : iso;
}

QString numberText(const Json &v)
{
    // Unsigned is asked first because is_number_integer is true for it as well, and values above
    // the signed 64-bit range would not fit the next branch.
    if (v.is_number_unsigned())
        return QString::number(v.get<quint64>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number())
        return QString::number(v.get<double>());
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

} // namespace

QString collapsedName(const QString &typed)
{
    return typed.simplified();
}

// `name` should be collapsed already: two spaces where the stored name has one make a different
// name. With "Principal" stored, "PRINCIPAL" returns "Principal".
QString takenName(const QString &name, const QStringList &stored)
{
    if (name.compare(builtInProfileName, Qt::CaseInsensitive) == 0)
        return builtInProfileName;
    for (const QString &s : stored)
        if (name.compare(s, Qt::CaseInsensitive) == 0)
            return s;
    return {};
}

QString importInformation(const Json &origin)
{
    if (!has(origin, "app"))
        return {};
    QStringList lines;
    QString first = QStringLiteral("Configurado no ") + textOf(origin, "app");
    if (has(origin, "tecnico") && !textOf(origin, "tecnico").isEmpty())
        first += QStringLiteral(" por ") + textOf(origin, "tecnico");
    if (has(origin, "data"))
        first += QStringLiteral(" a ") + shortDate(textOf(origin, "data"));
    lines.append(first + QLatin1Char('.'));
    const Json screen = origin.is_object() ? origin.value("ecra", Json()) : Json();
    // `largura` decides whether the line appears; with 1920 alone it reads "Ecrã: ? (1920×?)."
    if (has(screen, "largura")) {
        const QString name = textOf(screen, "nome");
        // A file written by hand may give one side only.
        const auto side = [&](const char *key) {
            const QString n = numberText(screen.value(key, Json()));
            return n.isEmpty() ? QStringLiteral("?") : n;
        };
        // The three-argument arg() fills the places in one pass, so a "%2" inside a monitor name
        // stays as text.
        lines.append(QStringLiteral("Ecrã: %1 (%2×%3).")
                         .arg(name.isEmpty() ? QStringLiteral("?") : name, side("largura"), side("altura")));
    }
    if (has(origin, "notas") && !textOf(origin, "notas").isEmpty())
        lines.append(QStringLiteral("Notas: ") + textOf(origin, "notas"));
    return lines.join(QLatin1Char('\n'));
}

QString importProposal(const ProfileFile &file, const QString &fileName)
{
    QString proposal = collapsedName(file.name);
    if (proposal.isEmpty() && file.origin)
        proposal = collapsedName(textOf(*file.origin, "sala"));
    if (proposal.isEmpty()) {
        static const QRegularExpression json(QStringLiteral("\\.json$"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Removes from a copy: "sala norte.JSON" gives "sala norte", while ".json" alone leaves
        // nothing and ends as "Importado".
        proposal = collapsedName(QString(fileName).remove(json));
    }
    return proposal.isEmpty() ? QStringLiteral("Importado") : proposal;
}

} // namespace ombrel::presentation
