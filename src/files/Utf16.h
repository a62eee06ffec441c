#pragma once
// UTF-16 as Windows programs write "Unicode" text files.
#include <QByteArrayView>
#include <QString>
#include <QSysInfo>
#include <optional>

namespace ombrel::files {

// Strict UTF-16 in the given byte order (without its byte-order mark): none
// for an odd number of bytes or a surrogate without its pair.
std::optional<QString> decodeUtf16Strict(QByteArrayView bytes, QSysInfo::Endian order);

} // namespace ombrel::files
