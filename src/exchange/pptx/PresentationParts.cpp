/*
 * Assembles the parts that describe the deck as a whole by joining fixed XML text with a few
 * values passed in. The presentation part depends on the model and the slide count, the app
 * properties on two counts, and the other parts are constant. No state is kept between calls, so
 * they can be made in any order. What ties them to the rest of a package is numbering: the ids
 * written here have to match the relationships written for the same masters and slides.
 */
#include "PresentationParts.h"

#include "SlideXml.h"
#include "exchange/package/XmlText.h"

namespace ombrel::exchange {

// Relationship ids are computed from positions, not looked up. With 2 masters and 3 slides, the
// masters get rId1 and rId2, the slides rId3 to rId5 and the notes master rId6.
QString presentationXml(const PptxModel &model, int slideCount)
{
    const int m = int(model.masters.size());
    QString xml = XmlDeclaration.toString() + QStringLiteral("<p:presentation ") + PresentationNamespaces
        + QStringLiteral(" saveSubsetFonts=\"1\"><p:sldMasterIdLst>");
    for (int i = 0; i < m; ++i)
        xml += QStringLiteral("<p:sldMasterId id=\"") + xmlEscaped(model.masters[i].id) + QStringLiteral("\" r:id=\"rId")
            + QString::number(i + 1) + QStringLiteral("\"/>");
    // The schema wants the notes master list ahead of the slide list, although its rId is the
    // highest of the three groups.
    xml += QStringLiteral("</p:sldMasterIdLst><p:notesMasterIdLst><p:notesMasterId r:id=\"rId")
        + QString::number(m + slideCount + 1) + QStringLiteral("\"/></p:notesMasterIdLst><p:sldIdLst>");
    // Slide ids start at 256, the lowest the format allows, so slide 1 gets 256 and slide 3 gets
    // 258.
    for (int k = 1; k <= slideCount; ++k)
        xml += QStringLiteral("<p:sldId id=\"") + QString::number(256 + k - 1) + QStringLiteral("\" r:id=\"rId")
            + QString::number(m + k) + QStringLiteral("\"/>");
    // The two sizes and the text style go in as raw XML without escaping, so the model must hold
    // complete elements that use prefixes declared on the root.
    return xml + QStringLiteral("</p:sldIdLst>") + model.sldSz + model.notesSz + model.textStyle
        + QStringLiteral("<p:extLst><p:ext uri=\"{EFAFB233-063F-42B5-8137-9DF3F51BA10A}\">"
                         "<p15:sldGuideLst xmlns:p15=\"http://schemas.microsoft.com/office/powerpoint/2012/main\"/>"
                         "</p:ext></p:extLst></p:presentation>");
}

QString presPropsXml()
{
    return XmlDeclaration.toString() + QStringLiteral("<p:presentationPr ") + PresentationNamespaces
        + QStringLiteral("><p:extLst>"
                         "<p:ext uri=\"{E76CE94A-603C-4142-B9EB-6D1370010A27}\"><p14:discardImageEditData"
                         " xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" val=\"0\"/></p:ext>"
                         "<p:ext uri=\"{D31A062A-798A-4329-ABDD-BBA856620510}\"><p14:defaultImageDpi"
                         " xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" val=\"32767\"/></p:ext>"
                         "<p:ext uri=\"{FD5EFAAD-0ECE-453E-9831-46B23BE46B34}\"><p15:chartTrackingRefBased"
                         " xmlns:p15=\"http://schemas.microsoft.com/office/powerpoint/2012/main\" val=\"1\"/></p:ext>"
                         "</p:extLst></p:presentationPr>");
}

QString viewPropsXml()
{
    return XmlDeclaration.toString() + QStringLiteral("<p:viewPr ") + PresentationNamespaces
        + QStringLiteral("><p:normalViewPr><p:restoredLeft sz=\"16210\"/><p:restoredTop sz=\"82179\"/></p:normalViewPr>"
                         "<p:slideViewPr><p:cSldViewPr snapToGrid=\"0\"><p:cViewPr varScale=\"1\"><p:scale>"
                         "<a:sx n=\"125\" d=\"100\"/><a:sy n=\"125\" d=\"100\"/></p:scale><p:origin x=\"882\" y=\"222\"/>"
                         "</p:cViewPr><p:guideLst/></p:cSldViewPr></p:slideViewPr><p:notesTextViewPr><p:cViewPr>"
                         "<p:scale><a:sx n=\"400\" d=\"100\"/><a:sy n=\"400\" d=\"100\"/></p:scale><p:origin x=\"0\" y=\"0\"/>"
                         "</p:cViewPr></p:notesTextViewPr><p:gridSpacing cx=\"72008\" cy=\"72008\"/></p:viewPr>");
}

QString tableStylesXml()
{
    return XmlDeclaration.toString()
        + QStringLiteral("<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                         " def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>");
}

// The slide count is written for both Slides and Notes, which presumes one notes page per slide.
QString appPropertiesXml(int slideCount, int hiddenCount)
{
    return XmlDeclaration.toString()
        + QStringLiteral("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\""
                         " xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                         "<Application>Microsoft Office PowerPoint</Application>"
                         "<PresentationFormat>Widescreen</PresentationFormat><Slides>")
        + QString::number(slideCount) + QStringLiteral("</Slides><Notes>") + QString::number(slideCount)
        + QStringLiteral("</Notes><HiddenSlides>") + QString::number(hiddenCount)
        + QStringLiteral("</HiddenSlides></Properties>");
}

} // namespace ombrel::exchange
