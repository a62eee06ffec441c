// libFuzzer target: an old FOCON cue file converted to a script. The script
// is what its reader says: line feeds only, one at the end.
#include "files/FoconReading.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!ombrel::files::isFoconFile(bytes))
        return 0;
    const QString text = ombrel::files::readFocon(bytes);
    if (text.contains(u'\r') || !text.endsWith(u'\n') || text.endsWith(QStringLiteral("\n\n"))) {
        std::fprintf(stderr, "FOCON conversion: line ends broken\n");
        std::abort();
    }
    return 0;
}
