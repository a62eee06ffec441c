#pragma once
// Telling a file picked by mistake (a program, a picture, an archive, a PDF)
// from a script, before its bytes become text that a save writes over it.
#include <QByteArrayView>
#include <QStringView>

namespace ombrel::files {

// True when the units hold what no script holds: control characters (other
// than tab, line and page breaks and the old DOS end-of-file mark) in a run,
// crowded among the first letters, where formats keep their binary header,
// or of many kinds spread through the whole file. A few here and there, or
// many of one kind, are tolerated.
// Zero units that only end the file are the padding of an interrupted write
// and count for nothing, unless there is nothing else; lines that begin with
// "#" count for nothing either. Whatever opens as a script, once saved,
// still passes.
bool looksBinary(QByteArrayView bytes);
// The same judgement on UTF-16 text.
bool looksBinary(QStringView text);

} // namespace ombrel::files
