#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace ombrel::files {

// Strict UTF-8: none at the first ill-formed sequence (overlong forms,
// surrogates and code points above U+10FFFF included). A byte-order mark
// is not treated specially: it decodes to U+FEFF.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes);

// Lenient UTF-8: every maximal ill-formed subpart becomes one U+FFFD, as the
// WHATWG Encoding Standard decodes.
QString decodeUtf8Lenient(QByteArrayView bytes);

} // namespace ombrel::files
