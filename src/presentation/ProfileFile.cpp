#include "presentation/ProfileFile.h"

#include "presentation/Profile.h"
#include "services/JsonRead.h"

#include <QColor>
#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ombrel::presentation {

namespace {

constexpr int knownVersion = 2;

const Json *member(const Json &record, const char *key)
{
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

QString shown(const Json &value)
{
    if (value.is_string())
        return QStringLiteral("«%1»").arg(QString::fromStdString(value.get<std::string>()));
    if (value.is_number())
        return QString::number(value.get<double>());
    return QString::fromStdString(value.dump());
}

// A number present where one is expected must be finite and within bounds;
// `factor` shows it as the panel does (the size as a percentage).
QString outOfRange(const Json &record, const char *key, const char *label, double low,
                   double high, double factor = 1, const char *unit = "")
{
    const Json *v = member(record, key);
    if (!v)
        return {};
    const bool inRange = v->is_number() && std::isfinite(v->get<double>())
        && v->get<double>() >= low - 1e-9 && v->get<double>() <= high + 1e-9;
    if (inRange)
        return {};
    const QString value = v->is_number() ? QString::number(v->get<double>() * factor) + QLatin1String(unit)
                                         : shown(*v);
    return QStringLiteral("%1 %2 (vai de %3 a %4%5)")
        .arg(QLatin1String(label), value, QString::number(low * factor),
             QString::number(high * factor), QLatin1String(unit));
}

QString notAColour(const Json &record, const char *key, const char *label)
{
    const Json *v = member(record, key);
    if (!v)
        return {};
    if (v->is_string() && QColor(QString::fromStdString(v->get<std::string>())).isValid())
        return {};
    return QStringLiteral("%1 %2 não é uma cor").arg(QLatin1String(label), shown(*v));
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

QString impossibleMessage(ProfileReader reader, const QString &what)
{
    return reader == ProfileReader::Import
        ? QStringLiteral("Este ficheiro tem um perfil impossível: %1.").arg(what)
        : QStringLiteral("Esta configuração tem valores impossíveis: %1.").arg(what);
}

bool fromTheFuture(const Json &profile)
{
    const Json *v = member(profile, "v");
    return v && v->is_number() && v->get<double>() > knownVersion;
}

std::string text(const QString &s) { return s.toStdString(); }

} // namespace

QString impossibleProfileValue(const Json &profile)
{
    QStringList found;
    const auto add = [&found](const QString &problem) {
        if (!problem.isEmpty())
            found.append(problem);
    };
    if (const Json *area = member(profile, "area")) {
        add(outOfRange(*area, "l", "margem esquerda", 0, 45));
        add(outOfRange(*area, "r", "margem direita", 0, 45));
        add(outOfRange(*area, "t", "margem de cima", 0, 90));
        add(outOfRange(*area, "b", "margem de baixo", 0, 90));
        add(outOfRange(*area, "s", "tamanho da letra", 0.3, 2.5, 100, " %"));
    }
    if (const Json *look = member(profile, "look")) {
        add(notAColour(*look, "bg", "cor do fundo"));
        add(notAColour(*look, "fg", "cor das legendas"));
    }
    if (const Json *outline = member(profile, "outline"))
        add(notAColour(*outline, "color", "cor da caixa das legendas"));
    if (const Json *font = member(profile, "font")) {
        const bool known = font->is_string()
            && normaliseFontKey(*font) == QString::fromStdString(font->get<std::string>());
        if (!known)
            add(QStringLiteral("letra %1 desconhecida").arg(shown(*font)));
    }
    add(outOfRange(profile, "weight", "peso", 0, 1000));
    return found.join(QStringLiteral("; "));
}

Result<ProfileFile> readProfileFile(const QByteArray &bytes, ProfileReader reader)
{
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
    if (fromTheFuture(*profile))
        return fail(futureMessage(reader));
    if (const QString what = impossibleProfileValue(*profile); !what.isEmpty())
        return fail(impossibleMessage(reader, what));
    ProfileFile out;
    if (const Json *name = member(file, "nome"); name && name->is_string())
        out.name = QString::fromStdString(name->get<std::string>());
    out.profile = std::make_shared<Json>(*profile);
    const Json *origin = member(file, "origem");
    out.origin = std::make_shared<Json>(origin && origin->is_object() ? *origin : Json());
    return out;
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
