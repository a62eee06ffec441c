/*
 * Checks how a package's parts point to each other. Text is escaped into XML bytes, targets are
 * resolved to part paths and written back relative to a folder, and a part's relationships are
 * listed from the rels part stored beside it. The resolving and writing tests meet in a round
 * trip, so a target that is written must lead back to the same part.
 */
#include "exchange/package/Relationships.h"
#include "exchange/package/RelationshipsXml.h"
#include "exchange/package/XmlText.h"

#include <QTest>

using namespace ombrel::exchange;

// Qt Test pairs each slot with the slot of the same name ending in _data, and runs it once per
// row. The names given to QFETCH must match the column names.
class TestRelationships : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Part names, types and targets are escaped into bytes after what the
    // part holds already, plain runs at once and the rest one by one.
    void escapesIntoBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << QString() << QByteArray("<x ");
        QTest::newRow("plain") << QStringLiteral("slides/slide12.xml") << QByteArray("<x slides/slide12.xml");
        QTest::newRow("every special") << QStringLiteral("a&b<c>d\"e") << QByteArray("<x a&amp;b&lt;c&gt;d&quot;e");
        QTest::newRow("special first and last") << QStringLiteral("&x\"") << QByteArray("<x &amp;x&quot;");
        // Each accented letter is two UTF-8 bytes, ç being C3 A7. The letter o after \xa3 is no
        // hex digit, so the escape ends there.
        QTest::newRow("non-ASCII then special") << QStringLiteral("Ação & <coro>")
                                                << QByteArray("<x A\xc3\xa7\xc3\xa3o &amp; &lt;coro&gt;");
    }
    void escapesIntoBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QByteArray out("<x ");
        appendXmlEscapedUtf8(out, text);
        QCOMPARE(out, expected);
        // Dropping the three bytes of "<x " leaves what the standalone form must return.
        QCOMPARE(xmlEscapedUtf8(text), expected.mid(3));
    }

    void resolvesTargets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QTest::newRow("sibling") << "ppt" << "slides/slide1.xml" << "ppt/slides/slide1.xml";
        QTest::newRow("up one folder") << "ppt/slides" << "../slideLayouts/slideLayout4.xml" << "ppt/slideLayouts/slideLayout4.xml";
        // Each "." is dropped and ".." removes slides, which leaves ppt/theme/theme1.xml.
        QTest::newRow("dot segments") << "ppt/slides" << "./.././theme/./theme1.xml" << "ppt/theme/theme1.xml";
        QTest::newRow("rooted") << "ppt/slides" << "/ppt/media/image1.png" << "ppt/media/image1.png";
        QTest::newRow("from the package root") << "" << "ppt/presentation.xml" << "ppt/presentation.xml";
        // The first ".." removes ppt, and the other two find nothing left to remove.
        QTest::newRow("above the root stays at the root") << "ppt" << "../../../x.xml" << "x.xml";
        QTest::newRow("doubled slashes count once") << "ppt//slides/" << "..//media///a.png" << "ppt/media/a.png";
        QTest::newRow("nothing left") << "ppt" << ".." << "";
    }
    void resolvesTargets()
    {
        QFETCH(QString, folder);
        QFETCH(QString, target);
        QFETCH(QString, path);
        QCOMPARE(resolveTarget(folder, target), path);
    }

    void writesRelativeTargets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("target");
        QTest::newRow("slide to layout") << "ppt/slides" << "ppt/slideLayouts/slideLayout4.xml" << "../slideLayouts/slideLayout4.xml";
        QTest::newRow("same folder") << "ppt/slideLayouts" << "ppt/slideLayouts/slideLayout5.xml" << "slideLayout5.xml";
        QTest::newRow("into a subfolder") << "ppt" << "ppt/slides/slide3.xml" << "slides/slide3.xml";
        // The last segment of a part is its file name and can't count as a shared folder, so only
        // ppt is common and one ".." is needed.
        QTest::newRow("part named like the folder") << "ppt/theme" << "ppt/theme" << "../theme";
        QTest::newRow("from the root") << "" << "ppt/presentation.xml" << "ppt/presentation.xml";
        QTest::newRow("two levels up") << "ppt/a/b" << "ppt/c.xml" << "../../c.xml";
    }
    void writesRelativeTargets()
    {
        QFETCH(QString, folder);
        QFETCH(QString, part);
        QFETCH(QString, target);
        QCOMPARE(relativeTarget(folder, part), target);
        // The target must also resolve back to the part it was made from.
        QCOMPARE(resolveTarget(folder, target), part);
    }

    void listsTheRelationshipsOfAPart()
    {
        // The third relationship is spliced in as text before the closing tag, because it carries
        // a TargetMode and an already escaped ampersand.
        Package package;
        package.parts.insert("ppt/slides/_rels/slide1.xml.rels",
            relationshipsXml({{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout", "../slideLayouts/slideLayout1.xml"},
                              {"rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide", "/ppt/notesSlides/notesSlide1.xml"}}));
        package.parts["ppt/slides/_rels/slide1.xml.rels"].replace("</Relationships>",
            "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\""
            " Target=\"https://example.org/a?b=1&amp;c\" TargetMode=\"External\"/></Relationships>");
        const QList<Relationship> rels = relationshipsOf(package, "ppt/slides/slide1.xml");
        QCOMPARE(rels.size(), 3);
        QCOMPARE(rels[0].id, QStringLiteral("rId1"));
        // The target is taken from ppt/slides, the folder of the slide, and not from the _rels
        // folder that holds the list.
        QCOMPARE(rels[0].path, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
        QVERIFY(isKind(rels[0], u"slideLayout"));
        // The kind must match the whole last segment of the type, so a mere ending such as Layout
        // is refused.
        QVERIFY(!isKind(rels[0], u"Layout"));
        QCOMPARE(rels[1].path, QStringLiteral("ppt/notesSlides/notesSlide1.xml"));
        QVERIFY(rels[2].external);
        // An external target is kept as it stands, with no folder put before it, and &amp; is read
        // as &.
        QCOMPARE(rels[2].path, QStringLiteral("https://example.org/a?b=1&c"));
        // A part without a rels part has an empty list.
        QVERIFY(relationshipsOf(package, "ppt/slides/slide2.xml").isEmpty());
        QCOMPARE(relationshipsPartOf("[Content_Types].xml"), QStringLiteral("_rels/[Content_Types].xml.rels"));
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestRelationships)
#include "tst_relationships.moc"
