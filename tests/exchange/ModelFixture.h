/*
 * Builds a presentation package in memory and returns it as ZIP bytes. A test sets the fields
 * first and then calls build(), which adds the presentation, its slide master, the layouts, the
 * slides and the optional notes master. Each XML part gets a relationships part where it has
 * links, and its content type is registered next to the code that adds it. The parts hang together
 * only through relationship ids and part numbers, so an id written in the XML must match the one
 * in the relationships beside it.
 */
#pragma once
// Small hand-made PowerPoint packages for the model reader.
#include "exchange/package/PackageWriter.h"
#include "exchange/package/RelationshipsXml.h"

#include <QStringList>

namespace ombrel::exchange::testing {

inline QString rel(QStringView kind)
{
    return QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + kind;
}

inline QString nsAttributes()
{
    return QStringLiteral("xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                          " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                          " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"");
}

struct ModelFixture {
    QStringList layoutNames = {"Title Slide", "Title and Content", "Blank"};
    // Each entry must lie between 1 and the number of layoutNames, or the slide points at a layout
    // that is not in the package. The default gives four slides, the second and third sharing
    // layout 2.
    QList<int> slideLayouts = {1, 2, 2, 3};   // layout (from 1) of each slide
    // False leaves out the notes master, its relationships, theme2.xml and the link from the
    // presentation.
    bool notesMaster = true;
    // False drops only the presentation's own link; theme1.xml stays in the package and the master
    // still refers to it.
    bool presentationTheme = true;
    // False leaves the presentation and the layouts pointing at a master that is absent, which
    // gives a reader a broken link to cope with.
    bool masterPart = true;
    // False also removes the default text style, not just the slide and notes sizes.
    bool withSizes = true;

    QByteArray build() const
    {
        PackageWriter p;
        const int layouts = int(layoutNames.size());
        const int slides = int(slideLayouts.size());
        p.types.defaults = {{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
                            {"xml", "application/xml"}, {"png", "image/png"}};
        // The master takes rId1, so slide s uses rId(s + 1).
        QList<RelationshipOut> presRels = {{"rId1", rel(u"slideMaster"), "slideMasters/slideMaster1.xml"}};
        QString ids;
        for (int s = 1; s <= slides; ++s) {
            presRels.append({"rId" + QString::number(s + 1), rel(u"slide"), "slides/slide" + QString::number(s) + ".xml"});
            // Slide ids start at 256, the lowest value the format allows: slide 1 gets id 256 and
            // rId2.
            ids += "<p:sldId id=\"" + QString::number(255 + s) + "\" r:id=\"rId" + QString::number(s + 1) + "\"/>";
        }
        if (notesMaster)
            presRels.append({"rIdN", rel(u"notesMaster"), "notesMasters/notesMaster1.xml"});
        if (presentationTheme)
            presRels.append({"rIdT", rel(u"theme"), "theme/theme1.xml"});
        p.add("ppt/presentation.xml",
              "<p:presentation " + nsAttributes() + "><p:sldMasterIdLst><p:sldMasterId id=\"2147483660\" r:id=\"rId1\"/>"
              "</p:sldMasterIdLst><p:sldIdLst>" + ids + "</p:sldIdLst>"
              + (withSizes ? QString("<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
                                     "<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-GB\"/></a:defPPr></p:defaultTextStyle>")
                           : QString())
              + "</p:presentation>");
        p.add("ppt/_rels/presentation.xml.rels", relationshipsXml(presRels));
        if (masterPart) {
            QString list;
            QList<RelationshipOut> masterRels;
            for (int l = 1; l <= layouts; ++l) {
                // Layout ids continue after the master's 2147483660, because masters and layouts
                // share one id range and must not collide. The literal is too large for a 32-bit
                // int, so the sum is made in a wider type.
                list += "<p:sldLayoutId id=\"" + QString::number(2147483660 + l) + "\" r:id=\"rId" + QString::number(l) + "\"/>";
                masterRels.append({"rId" + QString::number(l), rel(u"slideLayout"), "../slideLayouts/slideLayout" + QString::number(l) + ".xml"});
            }
            masterRels.append({"rIdT", rel(u"theme"), "../theme/theme1.xml"});
            masterRels.append({"rIdX", rel(u"hyperlink"), "https://example.org/"});
            p.add("ppt/slideMasters/slideMaster1.xml", "<p:sldMaster " + nsAttributes() + "><p:sldLayoutIdLst>" + list + "</p:sldLayoutIdLst></p:sldMaster>");
            QString relsXml = relationshipsXml(masterRels);
            // The external mode is patched into the finished XML. This works only while
            // relationshipsXml writes the target in exactly this form; otherwise nothing is
            // replaced and the link reads as a part inside the package.
            relsXml.replace("Target=\"https://example.org/\"", "Target=\"https://example.org/\" TargetMode=\"External\"");
            p.add("ppt/slideMasters/_rels/slideMaster1.xml.rels", relsXml);
            p.types.overrides.append(QPair<QString, QString>{"/ppt/slideMasters/slideMaster1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"});
        }
        for (int l = 1; l <= layouts; ++l) {
            const QString name = "ppt/slideLayouts/slideLayout" + QString::number(l) + ".xml";
            // The name goes into the attribute unescaped, so layoutNames must not hold quotes,
            // ampersands or angle brackets.
            p.add(name, "<p:sldLayout " + nsAttributes() + "><p:cSld name=\"" + layoutNames[l - 1] + "\"/></p:sldLayout>");
            QList<RelationshipOut> rels = {{"rId1", rel(u"slideMaster"), "../slideMasters/slideMaster1.xml"}};
            // Only the first layout uses the image, so a test can tell a layout with media from
            // those without.
            if (l == 1)
                rels.append({"rId2", rel(u"image"), "../media/image1.png"});
            p.add("ppt/slideLayouts/_rels/slideLayout" + QString::number(l) + ".xml.rels", relationshipsXml(rels));
            p.types.overrides.append(QPair<QString, QString>{"/" + name, "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"});
        }
        p.add("ppt/media/image1.png", QByteArray("PNG"));
        p.add("ppt/theme/theme1.xml", QString("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\"/>"));
        p.types.overrides.append(QPair<QString, QString>{"/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"});
        if (notesMaster) {
            p.add("ppt/notesMasters/notesMaster1.xml", "<p:notesMaster " + nsAttributes() + "/>");
            p.add("ppt/notesMasters/_rels/notesMaster1.xml.rels", relationshipsXml({{"rId1", rel(u"theme"), "../theme/theme2.xml"}}));
            p.add("ppt/theme/theme2.xml", QString("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"N\"/>"));
            p.types.overrides.append(QPair<QString, QString>{"/ppt/notesMasters/notesMaster1.xml", "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml"});
            p.types.overrides.append(QPair<QString, QString>{"/ppt/theme/theme2.xml", "application/vnd.openxmlformats-officedocument.theme+xml"});
        }
        for (int s = 1; s <= slides; ++s) {
            const QString name = "ppt/slides/slide" + QString::number(s) + ".xml";
            p.add(name, "<p:sld " + nsAttributes() + "/>");
            p.add("ppt/slides/_rels/slide" + QString::number(s) + ".xml.rels",
                  relationshipsXml({{"rId1", rel(u"slideLayout"), "../slideLayouts/slideLayout" + QString::number(slideLayouts[s - 1]) + ".xml"}}));
            p.types.overrides.append(QPair<QString, QString>{"/" + name, "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"});
        }
        // A fixed time keeps the clock out of the package.
        return p.zip(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }
};

} // namespace ombrel::exchange::testing
