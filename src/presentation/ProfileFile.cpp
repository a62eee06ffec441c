#include "presentation/ProfileFile.h"

#include <nlohmann/json.hpp>

namespace ombrel::presentation {

Result<ProfileFile> readProfileFile(const QByteArray &bytes)
{
    const Json file = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (file.is_discarded())
        return fail(QStringLiteral("Este ficheiro não é um perfil da projeção."));
    const auto type = file.is_object() ? file.find("tipo") : file.end();
    const auto profile = file.is_object() ? file.find("perfil") : file.end();
    if (type == file.end() || *type != profileFileType.toStdString() || profile == file.end()
        || !profile->is_object())
        return fail(QStringLiteral("Este ficheiro não é um perfil da projeção do Ombrel Vadoduzi."));
    ProfileFile out;
    if (const auto name = file.find("nome"); name != file.end() && name->is_string())
        out.name = QString::fromStdString(name->get<std::string>());
    out.profile = std::make_shared<Json>(*profile);
    out.origin = std::make_shared<Json>(file.value("origem", Json()));
    return out;
}

} // namespace ombrel::presentation
