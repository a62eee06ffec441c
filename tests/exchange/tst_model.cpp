/*
 * Checks how a PowerPoint file becomes the model that an export builds on: its masters, layouts,
 * themes and media, the layouts picked for cover, surtitles and grid, and the slide size and text
 * style. Most tests let ModelFixture build a package in memory, change something in it, and pass
 * the bytes to readModel, whose result or error message is then compared. The built-in model is
 * tested too, and also supplies the values expected when a file leaves something out. The tests
 * keep no state between them, so their order does not matter.
 */
#include "exchange/package/ZipReader.h"
#include "exchange/package/ZipWriter.h"
#include "exchange/pptx/PptxModel.h"
#include "ModelFixture.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::exchange;
using namespace ombrel::exchange::testing;

namespace {

// Keeps the order of the files, because the order in which readModel collects them is part of what
// is compared.
QStringList paths(const PptxModel &model)
{
    QStringList out;
    for (const auto &file : model.files)
        out.append(file.first);
    return out;
}

} // namespace

class TestModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInModelHasItsParts()
    {
        const PptxModel &model = builtInModel();
        QVERIFY(model.isBuiltIn());
        QCOMPARE(model.files.size(), 16);
        // The declaration ends in CRLF and the markup must follow at once, with no blank line or
        // byte order mark.
        for (const auto &[path, bytes] : model.files)
            QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<"), qPrintable(path));
        QCOMPARE(model.cover, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
        QCOMPARE(model.sub, QStringLiteral("ppt/slideLayouts/slideLayout4.xml"));
        QCOMPARE(model.grid, QStringLiteral("ppt/slideLayouts/slideLayout5.xml"));
        QVERIFY(builtInPart("ppt/slideLayouts/slideLayout5.xml").contains("<p:cSld name=\"GridFull No Title\">"));
        QVERIFY(builtInPart("ppt/theme/theme1.xml").contains("name=\"OMBREL_Master_16:9_PT_HC_DropShadow\""));
        QVERIFY(builtInPart("ppt/theme/theme2.xml").contains("name=\"Office Theme\""));
        const QByteArray master = builtInPart("ppt/slideMasters/slideMaster1.xml");
        // The ids are not in ascending order. The list must keep this one, since rId1 to rId5 tie
        // each entry to its layout part.
        QVERIFY(master.contains("<p:sldLayoutId id=\"2147483657\" r:id=\"rId1\"/><p:sldLayoutId id=\"2147483655\" r:id=\"rId2\"/>"
                                "<p:sldLayoutId id=\"2147483656\" r:id=\"rId3\"/><p:sldLayoutId id=\"2147483663\" r:id=\"rId4\"/>"
                                "<p:sldLayoutId id=\"2147483662\" r:id=\"rId5\"/>"));
    }

    void readsTheBuiltInModelBack()
    {
        // A package of the built-in model's own parts reads back as the same model.
        PackageWriter p;
        for (const auto &[path, bytes] : builtInModel().files)
            p.add(path, bytes);
        // A minimal presentation part, written by hand, gives readModel the master list to start
        // from. It has no slide size and no text style, so the values compared below have to come
        // from the built-in model.
        p.add("ppt/presentation.xml",
              "<p:presentation " + nsAttributes() + "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
              "</p:sldMasterIdLst></p:presentation>");
        p.add("ppt/_rels/presentation.xml.rels",
              relationshipsXml({{"rId1", rel(u"slideMaster"), "slideMasters/slideMaster1.xml"},
                                {"rId2", rel(u"notesMaster"), "notesMasters/notesMaster1.xml"},
                                {"rId3", rel(u"theme"), "theme/theme1.xml"}}));
        // The content types are taken from the model as well, and have to be set before zip() puts
        // the package together.
        p.types.overrides = builtInModel().types;
        const Result<PptxModel> model = readModel(p.zip(QDateTime::currentDateTime()), "modelo.pptx");
        QVERIFY(model.ok());
        QCOMPARE(model->name, QStringLiteral("modelo.pptx"));
        // Without slides: the first layout collected (the walk takes the master's
        // layouts last first) whose name is no cover's.
        QCOMPARE(model->sub, QStringLiteral("ppt/slideLayouts/slideLayout5.xml"));
        QCOMPARE(model->cover, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
        QCOMPARE(model->grid, QStringLiteral("ppt/slideLayouts/slideLayout5.xml"));
        QCOMPARE(model->sldSz, builtInModel().sldSz);
        QCOMPARE(model->textStyle, builtInModel().textStyle);
        QCOMPARE(model->files.size(), builtInModel().files.size());
        QCOMPARE(model->types.size(), builtInModel().types.size());
    }

    void refusesWhatIsNoModel_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a ZIP") << QByteArray("%PDF-1.4 not a presentation at all, sorry") << NotPowerPoint;
        // A well-formed ZIP without a presentation part gets the same message as a file that is no
        // ZIP.
        ZipWriter writer(QDateTime::currentDateTime());
        writer.add("word/document.xml", "<w:document/>");
        QTest::newRow("ZIP without a presentation") << writer.finish() << NotPowerPoint;
        ModelFixture noMaster;
        noMaster.masterPart = false;
        QTest::newRow("master part missing") << noMaster.build() << "o PowerPoint não tem master";
        ModelFixture noLayouts;
        // The slides refer to layouts by number, so both lists are emptied together.
        noLayouts.layoutNames.clear();
        noLayouts.slideLayouts.clear();
        QTest::newRow("master without layouts") << noLayouts.build() << "o PowerPoint não tem layouts";
    }
    void refusesWhatIsNoModel()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const Result<PptxModel> model = readModel(bytes, "x.pptx");
        QVERIFY(!model.ok());
        QCOMPARE(model.error(), message);
    }

    // Layouts are numbered from 1 in the order of their names. The slides column has the layout of
    // each slide in turn, and an expected 0 means that no such layout is found.
    void choosesLayouts_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("slides");
        QTest::addColumn<int>("cover");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("grid");
        // The first slide gives the cover and is not counted. Of the other five, three use layout
        // 2 and two use layout 3, so 2 becomes sub.
        QTest::newRow("title slide then mostly one layout") << QStringList{"Title Slide", "Legenda", "Blank"}
                                                           << QList<int>{1, 3, 2, 2, 3, 2} << 1 << 2 << 0;
        // After the first slide, layouts 3 and 2 are used twice each, and 3 comes first.
        QTest::newRow("tie goes to the one used first") << QStringList{"Capa", "A", "B"} << QList<int>{1, 3, 2, 2, 3} << 1 << 3 << 0;
        // Without slides the layouts are tried last first: Legenda is the first whose name is no
        // cover's, while Capa and GridFull are known by their names.
        QTest::newRow("no slides: names decide") << QStringList{"Capa", "GridFull", "Legenda"} << QList<int>{}
                                                << 1 << 3 << 2;
        // The walk meets layout 2 first, and since there is no other kind of name to prefer, it
        // becomes both cover and sub.
        QTest::newRow("no slides, every name a cover") << QStringList{"My Cover", "Title Slide 2"} << QList<int>{} << 2 << 2 << 0;
        // The only slide goes to the cover, which leaves no use to count. The choice of sub then
        // falls back to the names, and B is met before A.
        QTest::newRow("only a first slide") << QStringList{"A", "B"} << QList<int>{1} << 1 << 2 << 0;
        QTest::newRow("grid by name, any case") << QStringList{"a", "b", "TestGRID"} << QList<int>{1, 2} << 1 << 2 << 3;
    }
    void choosesLayouts()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, slides);
        QFETCH(int, cover);
        QFETCH(int, sub);
        QFETCH(int, grid);
        ModelFixture fixture;
        fixture.layoutNames = names;
        fixture.slideLayouts = slides;
        const Result<PptxModel> model = readModel(fixture.build(), "x.pptx");
        QVERIFY(model.ok());
        // Turns the 0 of the table into the empty path that the model holds when there is no such
        // layout.
        auto layout = [](int n) { return n ? QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(n) : QString(); };
        QCOMPARE(model->cover, layout(cover));
        QCOMPARE(model->sub, layout(sub));
        QCOMPARE(model->grid, layout(grid));
        // The names are indexed from 0 and the layouts from 1.
        QCOMPARE(model->coverName, names.value(cover - 1));
        QCOMPARE(model->subName, names.value(sub - 1));
    }

    void collectsMastersLayoutsThemesAndMedia()
    {
        const Result<PptxModel> model = readModel(ModelFixture().build(), "x.pptx");
        QVERIFY(model.ok());
        // Last in, first out: theme, notes master (and its theme), then the master's tree.
        QCOMPARE(paths(*model), (QStringList{
            "ppt/theme/theme1.xml", "ppt/notesMasters/notesMaster1.xml", "ppt/notesMasters/_rels/notesMaster1.xml.rels",
            "ppt/theme/theme2.xml", "ppt/slideMasters/slideMaster1.xml", "ppt/slideMasters/_rels/slideMaster1.xml.rels",
            "ppt/slideLayouts/slideLayout3.xml", "ppt/slideLayouts/_rels/slideLayout3.xml.rels",
            "ppt/slideLayouts/slideLayout2.xml", "ppt/slideLayouts/_rels/slideLayout2.xml.rels",
            "ppt/slideLayouts/slideLayout1.xml", "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/media/image1.png"}));
        QCOMPARE(model->masters.size(), 1);
        QCOMPARE(model->masters.first().id, QStringLiteral("2147483660"));
        QCOMPARE(model->notesMaster, QStringLiteral("ppt/notesMasters/notesMaster1.xml"));
        QCOMPARE(model->theme, QStringLiteral("ppt/theme/theme1.xml"));
        QCOMPARE(model->defaults, (QList<QPair<QString, QString>>{{"png", "image/png"}}));
        QCOMPARE(model->types.size(), 7); // master, three layouts, two themes, notes master: slides left out
        // The slash matters: "slides/" matches a slide's path but not slideLayouts/ or
        // slideMasters/.
        for (const auto &type : model->types)
            QVERIFY(!type.first.contains("slides/"));
        QCOMPARE(model->sldSz, QStringLiteral("<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/>"));
        QCOMPARE(model->textStyle, QStringLiteral("<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-GB\"/></a:defPPr></p:defaultTextStyle>"));
    }

    // The default text style goes into the export's presentation part, which
    // declares "p", "a" and "r": it is written with those prefixes whatever
    // the model used, and a namespace of its own stays declared.
    void defaultTextStyleTakesTheExportsPrefixes_data()
    {
        QTest::addColumn<QByteArray>("presentation");
        QTest::addColumn<QString>("textStyle");
        const QByteArray pml = "http://schemas.openxmlformats.org/presentationml/2006/main";
        const QByteArray dml = "http://schemas.openxmlformats.org/drawingml/2006/main";
        const QByteArray rel = " xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        // Prefixes are replaced according to their namespace: elements without a prefix get p, and
        // d becomes a. The text is written out as XML again, so &lt; and &gt; must stay escaped.
        QTest::newRow("default namespace and another prefix")
            << QByteArray("<presentation xmlns=\"" + pml + "\" xmlns:d=\"" + dml + "\"" + rel + "><sldMasterIdLst>"
                          "<sldMasterId id=\"2147483660\" rel:id=\"rId1\"/></sldMasterIdLst><sldSz cx=\"1\" cy=\"2\"/>"
                          "<defaultTextStyle><d:defPPr><d:defRPr lang=\"pt-PT\">&lt;x&gt;</d:defRPr></d:defPPr></defaultTextStyle></presentation>")
            << "<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"pt-PT\">&lt;x&gt;</a:defRPr></a:defPPr></p:defaultTextStyle>";
        // A namespace outside the export's three gets a new prefix, o1, on elements and attributes
        // alike. It is declared again on the nested element, although the one around it already
        // has it. The uri attribute has no prefix and stays as it is.
        QTest::newRow("an extension keeps its namespace")
            << QByteArray("<p:presentation xmlns:p=\"" + pml + "\" xmlns:a=\"" + dml + "\" xmlns:x=\"urn:x\"" + rel + "><p:sldMasterIdLst>"
                          "<p:sldMasterId id=\"2147483660\" rel:id=\"rId1\"/></p:sldMasterIdLst><p:defaultTextStyle>"
                          "<a:extLst><a:ext uri=\"{1}\"><x:o x:v=\"1\"><x:i/></x:o></a:ext></a:extLst></p:defaultTextStyle></p:presentation>")
            << "<p:defaultTextStyle><a:extLst><a:ext uri=\"{1}\"><o1:o xmlns:o1=\"urn:x\" o1:v=\"1\"><o1:i xmlns:o1=\"urn:x\"/>"
               "</o1:o></a:ext></a:extLst></p:defaultTextStyle>";
    }
    void defaultTextStyleTakesTheExportsPrefixes()
    {
        QFETCH(QByteArray, presentation);
        QFETCH(QString, textStyle);
        ModelFixture fixture;
        QByteArray package = fixture.build();
        Result<Package> parts = readZip(package);
        QVERIFY(parts.ok());
        ZipWriter writer(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        // Copies the fixture's package part by part and replaces only the presentation. The
        // relationships stay those of the fixture, so rId1 in the new part still has to lead to
        // the master.
        for (const QString &name : parts->names)
            writer.add(name, name == u"ppt/presentation.xml" ? presentation : parts->bytes(name));
        const Result<PptxModel> model = readModel(writer.finish(), "x.pptx");
        QVERIFY2(model.ok(), qPrintable(model.ok() ? QString() : model.error()));
        QCOMPARE(model->textStyle, textStyle);
        // The master is referred to with rel:id, so it is found only if that attribute is known by
        // its namespace and not by the usual prefix r.
        QCOMPARE(model->masters.size(), 1);
    }

    void fallsBackForMissingPieces()
    {
        // Three pieces are left out at once, and each has its own fallback: no notes master at
        // all, the master's theme, and the built-in sizes and text style.
        ModelFixture fixture;
        fixture.notesMaster = false;
        fixture.presentationTheme = false;
        fixture.withSizes = false;
        const Result<PptxModel> model = readModel(fixture.build(), "x.pptx");
        QVERIFY(model.ok());
        QVERIFY(model->notesMaster.isEmpty());
        QCOMPARE(model->theme, QStringLiteral("ppt/theme/theme1.xml")); // the master's theme
        QCOMPARE(model->sldSz, builtInModel().sldSz);
        QCOMPARE(model->notesSz, builtInModel().notesSz);
        QCOMPARE(model->textStyle, builtInModel().textStyle);
    }
};

// Starts a core application only, so the tests need no display. The .moc file has to be included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
