#pragma once
// Script text back to what is written on disk.
#include <QByteArray>
#include <QString>

namespace ombrel::files {

// Exactly one final line end, `eol` ("\r\n" or "\n") for every "\n", and
// U+FEFF in front when `bom`. Precondition: `text` has "\n" line ends only.
QString diskForm(QStringView text, QStringView eol, bool bom);

// The same as the UTF-8 bytes `write` stores.
QByteArray diskBytes(QStringView text, QStringView eol, bool bom);

} // namespace ombrel::files
