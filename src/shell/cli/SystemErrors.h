#pragma once
// The system's own error texts ("No such file or directory") come in the
// language of the C library, English on most machines; the tool's messages
// are Portuguese throughout, so they are told again in Portuguese.
#include <QString>

namespace ombrel::cli {

// The message with every known system error text put in Portuguese; other
// text is left as it is.
QString inPortuguese(QString message);

} // namespace ombrel::cli
