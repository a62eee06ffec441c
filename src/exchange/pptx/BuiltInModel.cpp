/*
 * Builds the presentation model carried in the Qt resources: the bytes of its parts, their content
 * types and the paths that say which layout serves which slide. makeBuiltIn lists the parts by
 * path and fetches each through builtInPart, the same reader callers use for a single part.
 * builtInModel runs it on first use and hands out that one object afterwards. The path lookup at
 * hasFile works on any model, built in or not.
 */
#include "PptxModel.h"

#include "exchange/package/OpcTypes.h"

#include <QFile>

// Q_INIT_RESOURCE can't be used inside a namespace, so this wrapper stands at file scope. Without
// the call, resources linked in from a static library may not be registered.
static void initModelResources() { Q_INIT_RESOURCE(pptx_model); }

namespace ombrel::exchange {

namespace {

const QString LayoutType = opc::presentationType(u"slideLayout");

PptxModel makeBuiltIn()
{
    initModelResources();
    PptxModel model;
    // A .rels part is paired with an empty type, so it goes into files but gets no override in
    // types.
    const QList<QPair<QString, QString>> parts = {
        {"ppt/slideMasters/slideMaster1.xml", opc::presentationType(u"slideMaster")},
        {"ppt/slideMasters/_rels/slideMaster1.xml.rels", {}},
        {"ppt/slideLayouts/slideLayout1.xml", LayoutType},
        {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", {}},
        {"ppt/slideLayouts/slideLayout2.xml", LayoutType},
        {"ppt/slideLayouts/_rels/slideLayout2.xml.rels", {}},
        {"ppt/slideLayouts/slideLayout3.xml", LayoutType},
        {"ppt/slideLayouts/_rels/slideLayout3.xml.rels", {}},
        {"ppt/slideLayouts/slideLayout4.xml", LayoutType},
        {"ppt/slideLayouts/_rels/slideLayout4.xml.rels", {}},
        {"ppt/slideLayouts/slideLayout5.xml", LayoutType},
        {"ppt/slideLayouts/_rels/slideLayout5.xml.rels", {}},
        {"ppt/theme/theme1.xml", opc::drawingType(u"theme")},
        {"ppt/notesMasters/notesMaster1.xml", opc::presentationType(u"notesMaster")},
        {"ppt/notesMasters/_rels/notesMaster1.xml.rels", {}},
        {"ppt/theme/theme2.xml", opc::drawingType(u"theme")},
    };
    for (const auto &[path, type] : parts) {
        model.files.append({path, builtInPart(path)});
        if (!type.isEmpty())
            model.types.append({u'/' + path, type});
    }
    model.masters = {{QStringLiteral("2147483648"), QStringLiteral("ppt/slideMasters/slideMaster1.xml")}};
    model.notesMaster = QStringLiteral("ppt/notesMasters/notesMaster1.xml");
    model.theme = QStringLiteral("ppt/theme/theme1.xml");
    model.cover = QStringLiteral("ppt/slideLayouts/slideLayout1.xml");
    model.sub = QStringLiteral("ppt/slideLayouts/slideLayout4.xml");
    model.grid = QStringLiteral("ppt/slideLayouts/slideLayout5.xml");
    model.coverName = QStringLiteral("PT_HC_DropShadow_Cover");
    model.subName = QStringLiteral("1_PT_HC_DropShadow_2");
    model.sldSz = QStringLiteral("<p:sldSz cx=\"12192000\" cy=\"6858000\"/>");
    model.notesSz = QStringLiteral("<p:notesSz cx=\"6858000\" cy=\"9144000\"/>");
    QString levels;
    // One arg(level) fills both the opening and the closing %1. Each level indents by a further
    // 457200: level 1 gets marL 0, level 3 gets 914400.
    for (int level = 1; level <= 9; ++level)
        levels += QStringLiteral("<a:lvl%1pPr marL=\"%2\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\""
                                 " latinLnBrk=\"0\" hangingPunct=\"1\"><a:defRPr sz=\"1800\" kern=\"1200\">"
                                 "<a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/>"
                                 "<a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr></a:lvl%1pPr>")
                      .arg(level)
                      .arg((level - 1) * 457200);
    model.textStyle = QStringLiteral("<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"pt-PT\"/></a:defPPr>") + levels
        + QStringLiteral("</p:defaultTextStyle>");
    return model;
}

} // namespace

bool PptxModel::hasFile(const QString &path) const
{
    for (const auto &file : files)
        if (file.first == path)
            return true;
    return false;
}

QByteArray builtInPart(const QString &path)
{
    // Repeated here because a caller may ask for a part before builtInModel has run.
    initModelResources();
    QFile file(QStringLiteral(":/exchange/model/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const PptxModel &builtInModel()
{
    // Initialised once, even when several threads arrive together, so the returned reference stays
    // valid until the program exits.
    static const PptxModel model = makeBuiltIn();
    return model;
}

} // namespace ombrel::exchange
