#pragma once
// The XML of the slides and notes slides an export writes, as UTF-8 bytes:
// an export writes thousands of them.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ombrel::exchange {

// One title shape with one paragraph; each line is stripped of trailing
// white space, gets its dialogue dashes and becomes bold/italic runs.
QByteArray textSlideXml(const QStringList &lines, bool hidden);

// A hidden slide with an empty shape tree (the grid comes from its layout).
QByteArray gridSlideXml();

// Slide image, the notes body (the slide number, then one paragraph per
// note) and the slide-number field.
QByteArray notesSlideXml(int slideNumber, const QStringList &notes);

// The relationships of a slide (its layout at `layoutTarget`, its notes
// slide) and of a notes slide (the notes master at `notesMasterTarget`,
// its slide); targets relative to their part's folder.
QByteArray slideRelationshipsXml(const QString &layoutTarget, int slideNumber);
QByteArray notesRelationshipsXml(const QString &notesMasterTarget, int slideNumber);

inline const QString PresentationNamespaces = QStringLiteral(
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"");

} // namespace ombrel::exchange
