/*
 * Turns the bytes of a profile or configuration file into a ProfileFile, and builds the records,
 * text and names for writing such files. Reading passes a chain of gates (size, JSON syntax, kind,
 * version); the first to refuse ends it with a message worded for the given reader, and only then
 * is the profile repaired and copied out. Writing goes in layers: a configuration record is a
 * profile record with `origem` added, and profileFileText turns either into text.
 */
#include "presentation/ProfileFile.h"

#include "presentation/Profile.h"
#include "presentation/ProfileRepair.h"
#include "services/JsonRead.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ombrel::presentation {

namespace {

constexpr int knownVersion = 2;

// The pointer looks into `record` and is good only while that object lives unchanged. Null stands
// for both a missing key and a record that is not an object, so callers need one test.
const Json *member(const Json &record, const char *key)
{
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

QString notJsonMessage(ProfileReader reader)
{
    return reader == ProfileReader::Import
        ? QStringLiteral("Este ficheiro não é um perfil da projeção.")
        : QStringLiteral("Este ficheiro não é uma configuração da projeção.");
}

QString wrongKindMessage(ProfileReader reader)
{
    return reader == ProfileReader::Import
        ? QStringLiteral("Este ficheiro não é um perfil da projeção do Ombrel Vadoduzi.")
        : QStringLiteral("Este ficheiro não é uma configuração da projeção do Ombrel.");
}

QString futureMessage(ProfileReader reader)
{
    return reader == ProfileReader::Import
        ? QStringLiteral("Este perfil foi gravado por uma versão mais recente do Ombrel Vadoduzi: "
                         "atualize o programa para o importar.")
        : QStringLiteral("Esta configuração foi gravada por uma versão mais recente do Ombrel: "
                         "atualize o programa para a abrir.");
}

bool fromTheFuture(const Json &profile)
{
    const Json *v = member(profile, "v");
    // A missing or non-numeric `v` counts as not newer and is let through; 2 passes, 3 is refused.
    return v && v->is_number() && v->get<double>() > knownVersion;
}

std::string text(const QString &s) { return s.toStdString(); }

} // namespace

Result<ProfileFile> readProfileFile(const QByteArray &bytes, ProfileReader reader)
{
    // Exactly 1,048,576 bytes still goes to the parser; one byte more gets the same answer as
    // broken JSON.
    if (bytes.size() > profileFileMaxBytes)
        return fail(notJsonMessage(reader));
    const std::optional<Json> read = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read)
        return fail(notJsonMessage(reader));
    const Json &file = *read;
    const Json *type = member(file, "tipo");
    const Json *profile = member(file, "perfil");
    if (!type || *type != text(profileFileType) || !profile || !profile->is_object())
        return fail(wrongKindMessage(reader));
    // Must come before the repair, which would otherwise clamp a newer profile to limits it may
    // not have been written for.
    if (fromTheFuture(*profile))
        return fail(futureMessage(reader));
    RepairedProfile repaired = repairProfile(*profile);
    ProfileFile out;
    if (const Json *name = member(file, "nome"); name && name->is_string())
        out.name = QString::fromStdString(name->get<std::string>());
    out.profile = std::make_shared<Json>(std::move(repaired.profile));
    out.repairs = std::move(repaired.repairs);
    const Json *origin = member(file, "origem");
    // With no usable `origem` the pointer still leads to a null value, so it can be dereferenced
    // after a successful read.
    out.origin = std::make_shared<Json>(origin && origin->is_object() ? *origin : Json());
    return out;
}

QString repairsText(const QStringList &repairs)
{
    if (repairs.isEmpty())
        return {};
    return QStringLiteral("Valores corrigidos (estavam fora dos limites do painel):\n") + repairs.join(QLatin1Char('\n'));
}

Json profileFileRecord(const QString &name, const Json &profile)
{
    Json out = Json::object();
    out["tipo"] = text(profileFileType);
    out["nome"] = text(name);
    out["perfil"] = completeProfile(profile);
    return out;
}

Json configurationFileRecord(const Json &profile, const ConfigurationOrigin &origin)
{
    const QString venue = origin.venue.trimmed();
    // A blank venue gives "Sala" as `nome`, while `origem.sala` below keeps the empty text.
    Json out = profileFileRecord(venue.isEmpty() ? QStringLiteral("Sala") : venue, profile);
    const ScreenRecord &s = origin.screen;
    Json screen = Json::object();
    screen["nome"] = text(s.name);
    screen["largura"] = s.width;
    screen["altura"] = s.height;
    screen["escala"] = s.scale;
    screen["segundoEcra"] = s.secondScreen;
    Json from = Json::object();
    from["app"] = text(configurationAppName);
    from["versao"] = text(origin.version);
    // UTC with milliseconds is the form that shortDate in ProfileNames.cpp parses; the two have to
    // change together.
    from["data"] = text(origin.savedAt.toUTC().toString(Qt::ISODateWithMs));
    from["sala"] = text(venue);
    from["tecnico"] = text(origin.technician);
    from["notas"] = text(origin.notes);
    from["ecra"] = std::move(screen);
    out["origem"] = std::move(from);
    return out;
}

QByteArray profileFileText(const Json &record)
{
    return QByteArray::fromStdString(record.dump(2)) + '\n';
}

namespace {

QString safeName(QString name)
{
    // A profile called "Sala A/B" gives "Perfil Sala A-B.json".
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|]"));
    return name.replace(refused, QStringLiteral("-"));
}

} // namespace

QString profileFileName(const QString &profileName)
{
    return safeName(QStringLiteral("Perfil %1.json").arg(profileName));
}

QString configurationFileName(const QString &venue)
{
    const QString v = venue.trimmed();
    return safeName(QStringLiteral("Configuração %1.json").arg(v.isEmpty() ? QStringLiteral("Sala") : v));
}

} // namespace ombrel::presentation
