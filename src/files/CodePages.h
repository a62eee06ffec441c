#pragma once
// Single-byte code pages met in old script and cue files.
#include <QByteArrayView>
#include <QString>

namespace ombrel::files {

// Windows-1252 as the WHATWG Encoding Standard defines the label: bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 controls of the same value.
QString decodeWindows1252(QByteArrayView bytes);

// Code page 860 (DOS Portuguese); bytes below 128 are ASCII.
QString decodeCp860(QByteArrayView bytes);

} // namespace ombrel::files
