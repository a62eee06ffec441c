/*
 * Writes a numbered list as a small WordprocessingML package. buildDocx declares the content
 * types, adds the relationships, the document, its styles and the core properties, and has the
 * package zipped. documentXml builds the body from the items and calls runXml for the runs of each
 * text line. The style id "Numero" ties two parts together: documentXml refers to it and stylesXml
 * defines it, so a new name has to go into both.
 */
#include "DocxWriter.h"

#include "exchange/package/OpcTypes.h"
#include "exchange/package/PackageWriter.h"
#include "exchange/package/RelationshipsXml.h"
#include "exchange/package/XmlText.h"

namespace ombrel::exchange {

namespace {

const QString WordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// The properties come before the text, as the format asks, and are left out for a plain run.
// Without the "preserve" attribute Word may drop blanks at the edges of a run, and words on either
// side of a change to bold would join.
QString runXml(const DocxRun &run)
{
    QString xml = QStringLiteral("<w:r>");
    if (run.bold || run.italic)
        xml += QStringLiteral("<w:rPr>") + (run.bold ? QStringLiteral("<w:b/>") : QString())
            + (run.italic ? QStringLiteral("<w:i/>") : QString()) + QStringLiteral("</w:rPr>");
    return xml + QStringLiteral("<w:t xml:space=\"preserve\">") + xmlEscaped(run.text) + QStringLiteral("</w:t></w:r>");
}

QString documentXml(const QList<DocxItem> &items)
{
    QString body;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An empty paragraph goes between items, not before the first or after the last.
        if (i > 0)
            body += QStringLiteral("<w:p/>");
        body += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Numero\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>")
            + xmlEscaped(items[i].number) + QStringLiteral("</w:t></w:r></w:p>");
        // Each text line is a paragraph of its own; a line without runs still gives an empty one.
        for (const QList<DocxRun> &line : items[i].lines) {
            body += QStringLiteral("<w:p>");
            for (const DocxRun &run : line)
                body += runXml(run);
            body += QStringLiteral("</w:p>");
        }
    }
    // The section properties must be the last child of the body. Sizes are in twentieths of a
    // point: 11906 by 16838 is 210 by 297 mm, and the margins of 1418 are about 25 mm.
    return XmlDeclaration.toString() + QStringLiteral("<w:document xmlns:w=\"") + WordNs
        + QStringLiteral("\"><w:body>") + body
        + QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                         "<w:pgMar w:top=\"1418\" w:right=\"1418\" w:bottom=\"1418\" w:left=\"1418\""
                         " w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
}

QString stylesXml()
{
    // Font sizes are in half-points, so 22 is 11 pt, and automatic line spacing is in 240ths of a
    // line, so 264 is 1.1 lines. keepNext holds a number on the same page as the paragraph after
    // it.
    return XmlDeclaration.toString() + QStringLiteral("<w:styles xmlns:w=\"") + WordNs
        + QStringLiteral("\"><w:docDefaults><w:rPrDefault><w:rPr>"
                         "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
                         "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"pt-PT\"/>"
                         "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                         "<w:spacing w:after=\"0\" w:line=\"264\" w:lineRule=\"auto\"/>"
                         "</w:pPr></w:pPrDefault></w:docDefaults>"
                         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                         "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
                         "<w:style w:type=\"paragraph\" w:styleId=\"Numero\">"
                         "<w:name w:val=\"Número da legenda\"/><w:basedOn w:val=\"Normal\"/>"
                         "<w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/></w:pPr>"
                         "<w:rPr><w:color w:val=\"555555\"/></w:rPr></w:style></w:styles>");
}

} // namespace

// Content types name a part with a leading slash, package.add without one. Relationship targets
// count from the folder of the part they belong to, so "styles.xml" here means word/styles.xml.
QByteArray buildDocx(const QList<DocxItem> &items, const QString &title, const QDateTime &stamp)
{
    PackageWriter package;
    package.types.defaults = {{QStringLiteral("rels"), opc::RelsType},
                              {QStringLiteral("xml"), opc::XmlType}};
    package.types.overrides = {{QStringLiteral("/word/document.xml"), opc::wordType(u"document.main")},
                               {QStringLiteral("/word/styles.xml"), opc::wordType(u"styles")},
                               {QStringLiteral("/docProps/core.xml"), opc::CoreType}};
    package.add(QStringLiteral("_rels/.rels"),
                relationshipsXml({{QStringLiteral("rId1"), opc::relType(u"officeDocument"), QStringLiteral("word/document.xml")},
                                  {QStringLiteral("rId2"), opc::CorePropertiesRel, QStringLiteral("docProps/core.xml")}}));
    package.add(QStringLiteral("word/_rels/document.xml.rels"),
                relationshipsXml({{QStringLiteral("rId1"), opc::relType(u"styles"), QStringLiteral("styles.xml")}}));
    package.add(QStringLiteral("word/document.xml"), documentXml(items));
    package.add(QStringLiteral("word/styles.xml"), stylesXml());
    package.add(QStringLiteral("docProps/core.xml"), corePropertiesXml(title, stamp, false));
    return package.zip(stamp);
}

} // namespace ombrel::exchange
