#pragma once
// What binary data pasted as text looks like, for whoever lays it out: the
// editor's lines and the surtitle rows of the projection and the preview.
#include <QStringView>

namespace ombrel::script {

// True when `line` holds characters no written text has: controls other
// than the tab, the replacement character a failed decoding leaves,
// unassigned code points, noncharacters or a lone half of a surrogate pair.
// Such a line is laid out without looking for other fonts: Qt would try
// dozens for each of its characters.
bool looksBinary(QStringView line);

} // namespace ombrel::script
