// libFuzzer target: a profile or configuration file being imported, with the
// texts the import shows and the profile completed as it is applied.
#include "presentation/Profile.h"
#include "presentation/ProfileFile.h"
#include "presentation/ProfileNames.h"

#include <QByteArray>
#include <cstdint>
#include <nlohmann/json.hpp>

// The calls are made only for what they do on the way: their results are discarded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ombrel::presentation;
    // Wraps the fuzzer's buffer without copying it, which holds because the buffer outlives this
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Both readers get the same bytes, and one may refuse what the other takes, so a refusal moves
    // on to the next reader.
    for (const ProfileReader reader : {ProfileReader::Import, ProfileReader::Configuration}) {
        const auto file = readProfileFile(bytes, reader);
        if (!file)
            continue;
        (void)importProposal(*file, QStringLiteral("Perfil.json"));
        if (file->origin)
            (void)importInformation(*file->origin);
        // A key still absent here reaches its field reader as a null value.
        const ombrel::Json profile = completeProfile(upgradeProfile(*file->profile));
        (void)areaFrom(profile.value("area", ombrel::Json()));
        (void)lookFrom(profile.value("look", ombrel::Json()));
        (void)outlineFrom(profile.value("outline", ombrel::Json()));
        (void)letterFrom(profile.value("font", ombrel::Json()), profile.value("weight", ombrel::Json()));
        (void)profileFileText(profileFileRecord(file->name, profile));
    }
    return 0;
}
