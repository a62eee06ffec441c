// libFuzzer target: a minisign public key, a signature file and the file they
// sign, as a configuration and an update server give them. The input is cut
// into the three at its first two zero bytes.
#include "services/update/Minisign.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ombrel::app;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype first = bytes.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : bytes.indexOf('\0', first + 1);
    const QByteArray keyText = bytes.left(first < 0 ? bytes.size() : first);
    const QByteArray signatureText = first < 0 ? bytes : bytes.mid(first + 1, second < 0 ? -1 : second - first - 1);
    const QByteArray signedData = second < 0 ? QByteArray() : bytes.mid(second + 1);

    (void)decodeBase64Text(QString::fromUtf8(keyText));
    const auto key = parseMinisignKey(keyText);
    const auto signature = parseMinisignSignature(signatureText);
    if (key && signature)
        (void)verifyMinisign(signedData, *signature, *key);
    return 0;
}
