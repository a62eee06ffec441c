#pragma once
// Old FOCON cue files ("V200" files of the cueing software) become script text.
#include <QByteArrayView>
#include <QString>

namespace ombrel::files {

// More than four bytes beginning "V200" and a zero byte.
bool isFoconFile(QByteArrayView bytes);

// The cues of the file as a script: one block per cue, with a "#@" tag when
// the cue number is all decimal digits and "[TIRA]" for a cue without text.
// Lines end in "\n" only, and the text ends with exactly one "\n".
QString readFocon(QByteArrayView bytes);

} // namespace ombrel::files
