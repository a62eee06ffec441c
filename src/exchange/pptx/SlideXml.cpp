#include "SlideXml.h"

#include "exchange/package/XmlText.h"
#include "script/Dashes.h"
#include "script/Markup.h"
#include "script/Whitespace.h"

namespace ombrel::exchange {

namespace {

const QString GroupProperties = QStringLiteral(
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>");
const QString ColourMapOverride = QStringLiteral("<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>");

QString slideOpening(bool hidden)
{
    return XmlDeclaration.toString() + QStringLiteral("<p:sld ") + PresentationNamespaces
        + (hidden ? QStringLiteral(" show=\"0\">") : QStringLiteral(">")) + QStringLiteral("<p:cSld><p:spTree>")
        + GroupProperties;
}

QString paragraphXml(const QStringList &lines)
{
    if (lines.isEmpty())
        return QStringLiteral("<a:p><a:endParaRPr lang=\"pt-PT\"/></a:p>");
    QString xml = QStringLiteral("<a:p>");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            xml += QStringLiteral("<a:br><a:rPr lang=\"pt-PT\"/></a:br>");
        const QString line = script::normaliseDashes(script::trimmedEnd(lines[i]).toString());
        for (const script::fmt::Run &run : script::fmt::analyse(line)->runs)
            xml += QStringLiteral("<a:r><a:rPr lang=\"pt-PT\"") + (run.b ? QStringLiteral(" b=\"1\"") : QString())
                + (run.i ? QStringLiteral(" i=\"1\"") : QString()) + QStringLiteral("/><a:t>") + xmlEscaped(run.t)
                + QStringLiteral("</a:t></a:r>");
    }
    return xml + QStringLiteral("</a:p>");
}

} // namespace

QString textSlideXml(const QStringList &lines, bool hidden)
{
    return slideOpening(hidden)
        + QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title 1\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/>"
                         "</p:cNvSpPr><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr/>"
                         "<p:txBody><a:bodyPr/><a:lstStyle/>")
        + paragraphXml(lines) + QStringLiteral("</p:txBody></p:sp></p:spTree></p:cSld>") + ColourMapOverride
        + QStringLiteral("</p:sld>");
}

QString gridSlideXml()
{
    return slideOpening(true) + QStringLiteral("</p:spTree></p:cSld>") + ColourMapOverride + QStringLiteral("</p:sld>");
}

QString notesSlideXml(int slideNumber, const QStringList &notes)
{
    const QString number = QString::number(slideNumber);
    QString body = QStringLiteral("<a:p><a:r><a:rPr lang=\"pt-PT\"/><a:t>") + number + QStringLiteral("</a:t></a:r></a:p>");
    for (const QString &note : notes)
        body += QStringLiteral("<a:p><a:r><a:rPr lang=\"pt-PT\"/><a:t>") + xmlEscaped(note)
            + QStringLiteral("</a:t></a:r></a:p>");
    return XmlDeclaration.toString() + QStringLiteral("<p:notes ") + PresentationNamespaces
        + QStringLiteral("><p:cSld><p:spTree>") + GroupProperties
        + QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Slide Image Placeholder 1\"/><p:cNvSpPr>"
                         "<a:spLocks noGrp=\"1\" noRot=\"1\" noChangeAspect=\"1\"/></p:cNvSpPr>"
                         "<p:nvPr><p:ph type=\"sldImg\"/></p:nvPr></p:nvSpPr><p:spPr/></p:sp>"
                         "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Notes Placeholder 2\"/><p:cNvSpPr>"
                         "<a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr>"
                         "</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>")
        + body
        + QStringLiteral("</p:txBody></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"Slide Number Placeholder 3\"/>"
                         "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"sldNum\" sz=\"quarter\""
                         " idx=\"5\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p>"
                         "<a:fld id=\"{D2747C29-5CCE-4A16-973D-CAC977ADFAD0}\" type=\"slidenum\"><a:rPr lang=\"pt-PT\"/><a:t>")
        + number
        + QStringLiteral("</a:t></a:fld><a:endParaRPr lang=\"pt-PT\"/></a:p></p:txBody></p:sp></p:spTree></p:cSld>")
        + ColourMapOverride + QStringLiteral("</p:notes>");
}

} // namespace ombrel::exchange
