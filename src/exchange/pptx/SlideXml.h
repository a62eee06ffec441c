#pragma once
// The XML of the slides and notes slides an export writes, as UTF-8 bytes:
// an export writes thousands of them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::exchange {

// One title shape with one paragraph; each line is stripped of trailing
// white space, gets its dialogue dashes and becomes bold/italic runs.
QByteArray textSlideXml(const QStringList &lines, bool hidden);

// Where a text box stands on the slide, in EMU.
struct BoxPlace {
    qint64 x = 0, y = 0, cx = 0, cy = 0;
};

// One text box of a slide that shows several languages, or one language
// other than the script's own.
struct TextBox {
    QStringList lines;
    QString lang;                  // empty: the script's own text, unmarked as always
    std::optional<BoxPlace> place; // none: where the layout puts its title
    bool italic = false;           // the letter of a further language
    QString colour;                // "RRGGBB"; empty: the layout's
    // A box that is no placeholder: its a:bodyPr and a:lstStyle, the look of
    // the layout's title. Empty: bound to the title placeholder.
    QByteArray look;
};

// One shape per box, in order (ids 2, 3, …). A box of another language
// carries its code in its shape's name ("Title 2 [en]"), which is how the
// reader tells the languages apart again; its runs get that language's code.
// LibreOffice renames placeholders when it saves, but keeps the names of
// text boxes: stacked languages go in text boxes with the title's look.
QByteArray textSlideXml(const QList<TextBox> &boxes, bool hidden);

// "Língua: en", the cover note of a presentation in one translation; the
// code of such a note, empty for any other.
QString languageNote(const QString &lang);
QString languageOfNote(QStringView note);

// "Title 2 [en]" for the second box in English.
QString languageShapeName(int index, const QString &lang);
// The language a shape's name carries ("Title 2 [en]" -> "en"); empty when
// it carries none (any shape not written as a language box).
QString shapeNameLanguage(QStringView name);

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
