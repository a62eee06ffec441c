/*
 * Builds the slide, notes and relationship parts of a presentation by appending fixed fragments
 * and escaped text to one byte array. A slide begins with a shared opening that leaves its
 * elements open; shapes follow, and each builder then writes the matching closing tags itself.
 * Slide text goes through a paragraph writer that turns the script's markup into styled runs. A
 * language other than the script's own is recorded in a shape's name or a cover note, and the
 * functions that write and read these marks must change together.
 */
#include "SlideXml.h"

#include "exchange/package/XmlText.h"
#include "script/Dashes.h"
#include "script/Markup.h"
#include "script/Translations.h"
#include "script/Whitespace.h"

#include <QRegularExpression>

namespace ombrel::exchange {

namespace {

constexpr char Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// The same three declarations as PresentationNamespaces in the header, held as bytes so that they
// append to a QByteArray without conversion.
constexpr char Namespaces[] = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                              " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                              " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// The root group takes shape id 1, so the shapes written after it count from 2.
constexpr char GroupProperties[] =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>";
constexpr char ColourMapOverride[] = "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>";
constexpr char RelationshipsOpening[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
constexpr char RelationshipType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Leaves p:sld, p:cSld and p:spTree open, so a caller must close all three, with the colour map
// override between p:cSld and p:sld. A visible slide gets no show attribute, which by default
// means shown; isHiddenSlide reads the "0" back.
void appendSlideOpening(QByteArray &xml, bool hidden)
{
    xml += Declaration;
    xml += "<p:sld ";
    xml += Namespaces;
    xml += hidden ? " show=\"0\">" : ">";
    xml += "<p:cSld><p:spTree>";
    xml += GroupProperties;
}

// The language and colour go into attributes as they are, so whoever sets them must escape them
// first.
struct RunLook {
    QByteArray lang = "pt-PT";
    bool italic = false;
    QByteArray colour;
};

void appendParagraph(QByteArray &xml, const QStringList &lines, const RunLook &look = {})
{
    const QByteArray langAttribute = "lang=\"" + look.lang + '"';
    // A paragraph without runs still carries the language, on its end properties, and the text
    // body keeps the a:p it must have.
    if (lines.isEmpty()) {
        xml += "<a:p><a:endParaRPr " + langAttribute + "/></a:p>";
        return;
    }
    xml += "<a:p>";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Breaks stand between lines: three lines give two a:br, all within the one paragraph.
        if (i > 0)
            xml += "<a:br><a:rPr " + langAttribute + "/></a:br>";
        // Each line is analysed by itself, so the runs of one line are worked out without the text
        // of the others.
        const QString line = script::normaliseDashes(script::trimmedEnd(lines[i]).toString());
        for (const script::fmt::Run &run : script::fmt::analyse(line)->runs) {
            xml += "<a:r><a:rPr " + langAttribute;
            if (run.b)
                xml += " b=\"1\"";
            // The box's italic is added to the markup's, not toggled by it: italic markup in an
            // italic box stays italic.
            if (run.i || look.italic)
                xml += " i=\"1\"";
            // A colour needs a child element, so a:rPr can close itself only when there is none.
            if (look.colour.isEmpty())
                xml += "/>";
            else
                xml += "><a:solidFill><a:srgbClr val=\"" + look.colour + "\"/></a:solidFill></a:rPr>";
            xml += "<a:t>";
            xml += xmlEscapedUtf8(run.t);
            xml += "</a:t></a:r>";
        }
    }
    xml += "</a:p>";
}

void appendRelationship(QByteArray &xml, const char *id, const char *kind, const QByteArray &target)
{
    xml += "<Relationship Id=\"";
    xml += id;
    xml += "\" Type=\"";
    xml += RelationshipType;
    xml += kind;
    xml += "\" Target=\"";
    xml += target;
    xml += "\"/>";
}

// The first target comes from the caller as text and is escaped here; the second is appended
// unchanged and must already be valid in an attribute. The ids are fixed, which is enough for
// parts with exactly two relationships.
QByteArray relationshipsXml(const char *kind1, const QString &target1, const char *kind2, const QByteArray &target2)
{
    QByteArray xml;
    xml.reserve(640);
    xml += Declaration;
    xml += RelationshipsOpening;
    appendRelationship(xml, "rId1", kind1, xmlEscapedUtf8(target1));
    appendRelationship(xml, "rId2", kind2, target2);
    xml += "</Relationships>";
    return xml;
}

} // namespace

// The empty p:spPr and the title placeholder leave position and look to the layout.
QByteArray textSlideXml(const QStringList &lines, bool hidden)
{
    QByteArray xml;
    xml.reserve(1024);
    appendSlideOpening(xml, hidden);
    xml += "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/>"
           "</p:cNvSpPr><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr/>"
           "<p:txBody><a:bodyPr/><a:lstStyle/>";
    appendParagraph(xml, lines);
    xml += "</p:txBody></p:sp></p:spTree></p:cSld>";
    xml += ColourMapOverride;
    xml += "</p:sld>";
    return xml;
}

QByteArray textSlideXml(const QList<TextBox> &boxes, bool hidden)
{
    QByteArray xml;
    xml.reserve(1024 * boxes.size());
    appendSlideOpening(xml, hidden);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const TextBox &box = boxes[i];
        // Names count from 1 and ids from 2: the second box, in "en", becomes "Title 2 [en]" with
        // id 3.
        const int index = int(i) + 1;
        const QString name = box.lang.isEmpty() ? QStringLiteral("Title %1").arg(index) : languageShapeName(index, box.lang);
        // The look alone decides the kind of shape. With none, the box is a title placeholder and
        // inherits its look; otherwise it is a free text box and must bring its own.
        const bool placeholder = box.look.isEmpty();
        xml += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(index + 1) + "\" name=\"" + xmlEscapedUtf8(name)
               + "\"/>";
        xml += placeholder ? "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
                           : "<p:cNvSpPr txBox=\"1\"/><p:nvPr/>";
        xml += "</p:nvSpPr>";
        if (box.place) {
            xml += "<p:spPr><a:xfrm><a:off x=\"" + QByteArray::number(box.place->x) + "\" y=\""
                   + QByteArray::number(box.place->y) + "\"/><a:ext cx=\"" + QByteArray::number(box.place->cx)
                   + "\" cy=\"" + QByteArray::number(box.place->cy) + "\"/></a:xfrm>";
            // A placeholder takes its outline from the layout, but a text box has nothing to
            // inherit from and states its rectangle.
            if (!placeholder)
                xml += "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/>";
            xml += "</p:spPr>";
        } else {
            xml += "<p:spPr/>";
        }
        xml += "<p:txBody>";
        // The look is inserted as raw XML, so it must be complete, well-formed a:bodyPr and
        // a:lstStyle elements in that order.
        xml += placeholder ? QByteArray("<a:bodyPr/><a:lstStyle/>") : box.look;
        RunLook look;
        // An empty language keeps RunLook's default of pt-PT.
        if (!box.lang.isEmpty())
            look.lang = xmlEscapedUtf8(box.lang);
        look.italic = box.italic;
        look.colour = xmlEscapedUtf8(box.colour);
        appendParagraph(xml, box.lines, look);
        xml += "</p:txBody></p:sp>";
    }
    xml += "</p:spTree></p:cSld>";
    xml += ColourMapOverride;
    xml += "</p:sld>";
    return xml;
}

QString languageNote(const QString &lang)
{
    return QStringLiteral("Língua: ") + lang;
}

// The label must match exactly at the start of the note, or the result is empty. White space
// around the code is dropped.
QString languageOfNote(QStringView note)
{
    const QStringView label = u"Língua: ";
    return note.startsWith(label) ? script::normalLanguage(note.mid(label.size()).trimmed()) : QString();
}

QString languageShapeName(int index, const QString &lang)
{
    return QStringLiteral("Title %1 [%2]").arg(index).arg(lang);
}

QString shapeNameLanguage(QStringView name)
{
    // The marker counts only at the end of the name, with white space allowed after it: "Title 2
    // [en]" gives "en", while "Title [en] 2" gives nothing.
    static const QRegularExpression marker(QStringLiteral("\\[([A-Za-z0-9-]{2,12})\\]\\s*$"));
    // Every shape of every slide and notes page is named: most names have
    // no marker, and are not worth a match.
    if (!name.contains(u']'))
        return {};
    const QRegularExpressionMatch match = marker.match(name.toString());
    return match.hasMatch() ? script::normalLanguage(match.capturedView(1)) : QString();
}

// The tree holds the root group's properties and no shape.
QByteArray gridSlideXml()
{
    QByteArray xml;
    appendSlideOpening(xml, true);
    xml += "</p:spTree></p:cSld>";
    xml += ColourMapOverride;
    xml += "</p:sld>";
    return xml;
}

// The same number appears as the first paragraph of the notes body and as the text of the
// slide-number field, so both come from one value.
QByteArray notesSlideXml(int slideNumber, const QStringList &notes)
{
    const QByteArray number = QByteArray::number(slideNumber);
    QByteArray xml;
    xml.reserve(1536);
    xml += Declaration;
    xml += "<p:notes ";
    xml += Namespaces;
    xml += "><p:cSld><p:spTree>";
    xml += GroupProperties;
    xml += "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Slide Image Placeholder 1\"/><p:cNvSpPr>"
           "<a:spLocks noGrp=\"1\" noRot=\"1\" noChangeAspect=\"1\"/></p:cNvSpPr>"
           "<p:nvPr><p:ph type=\"sldImg\"/></p:nvPr></p:nvSpPr><p:spPr/></p:sp>"
           "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notes Placeholder 2\"/><p:cNvSpPr>"
           "<a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr>"
           "</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>";
    xml += "<a:p><a:r><a:rPr lang=\"pt-PT\"/><a:t>";
    xml += number;
    xml += "</a:t></a:r></a:p>";
    // The notes start at the body's second paragraph, after the number. An empty note still gets
    // its own paragraph, which keeps the count of paragraphs in step with the list.
    for (const QString &note : notes) {
        xml += "<a:p><a:r><a:rPr lang=\"pt-PT\"/><a:t>";
        xml += xmlEscapedUtf8(note);
        xml += "</a:t></a:r></a:p>";
    }
    xml += "</p:txBody></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"Slide Number Placeholder 3\"/>"
           "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"sldNum\" sz=\"quarter\""
           " idx=\"5\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p>"
           "<a:fld id=\"{D2747C29-5CCE-4A16-973D-CAC977ADFAD0}\" type=\"slidenum\"><a:rPr lang=\"pt-PT\"/><a:t>";
    xml += number;
    xml += "</a:t></a:fld><a:endParaRPr lang=\"pt-PT\"/></a:p></p:txBody></p:sp></p:spTree></p:cSld>";
    xml += ColourMapOverride;
    xml += "</p:notes>";
    return xml;
}

// Slide and notes slide share one number: slide 7 points to notesSlide7.xml, and
// notesRelationshipsXml points back to slide7.xml. The part names in the package must follow the
// same pattern.
QByteArray slideRelationshipsXml(const QString &layoutTarget, int slideNumber)
{
    return relationshipsXml("slideLayout", layoutTarget, "notesSlide",
                            "../notesSlides/notesSlide" + QByteArray::number(slideNumber) + ".xml");
}

QByteArray notesRelationshipsXml(const QString &notesMasterTarget, int slideNumber)
{
    return relationshipsXml("notesMaster", notesMasterTarget, "slide",
                            "../slides/slide" + QByteArray::number(slideNumber) + ".xml");
}

} // namespace ombrel::exchange
