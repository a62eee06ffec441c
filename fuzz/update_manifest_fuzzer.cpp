// libFuzzer target: what an update server answers with, read as the update
// check reads it: the manifest, its version, its notes and its targets.
#include "services/update/UpdateManifest.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ombrel::app;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto manifest = parseManifest(bytes);
    if (!manifest)
        return 0;
    (void)compareVersions(manifest->version, QStringLiteral("1.0.0"));
    (void)cleanNotes(manifest->notes);
    (void)manifest->target("linux-x86_64");
    (void)manifest->target("windows-x86_64");
    return 0;
}
