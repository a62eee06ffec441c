// libFuzzer target: the package reader, the slide reader and the import on
// arbitrary bytes, both as a whole .pptx and as the XML of one slide or notes part.
#include "exchange/pptx/PptxImport.h"
#include "exchange/pptx/PptxReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // A smaller cap than the application's keeps each run within the fuzzer's memory limit.
    const ombrel::exchange::ZipLimits limits{qint64(64) << 20, 20000};
    if (const auto slides = ombrel::exchange::readSlides(bytes, limits))
        (void)ombrel::exchange::importScriptText(ombrel::exchange::importResult(*slides), QDate(2026, 12, 15));
    (void)ombrel::exchange::readSlideText(bytes);
    (void)ombrel::exchange::readNotesText(bytes);
    return 0;
}
