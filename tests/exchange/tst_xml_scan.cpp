// The package parts' reader against Qt's XML stream reader: the same tags,
// attributes and text, and a stop at the same fault.
#include "exchange/package/XmlScan.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace ombrel::exchange;

namespace {

// Tags, attributes (as given by `attributes`) and element texts in order,
// one line each; "FAULT" where the reader gave up.
QStringList byQt(const QByteArray &xml, const QStringList &attributes)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // Gathered over several tokens, since a reader may cut text at an entity, a comment or a CDATA
    // section. Where the cuts fall is not compared, only the joined text.
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters()) {
            text += r.text();
            continue;
        }
        // Text is listed when the next tag comes. Text followed by a fault is therefore left out,
        // in byScan() too.
        if (!text.isEmpty() && (r.isStartElement() || r.isEndElement()))
            out << QStringLiteral("text ") + text;
        if (r.isStartElement() || r.isEndElement())
            text.clear();
        if (r.isStartElement()) {
            out << QStringLiteral("start ") + r.qualifiedName().toString() + QStringLiteral(" (") + r.name().toString()
                    + QStringLiteral(") {") + r.namespaceUri().toString() + u'}';
            // Asked for in the order of the given list, so the order inside the tag does not
            // count.
            for (const QString &a : attributes)
                if (r.attributes().hasAttribute(a))
                    out << QStringLiteral("  ") + a + QStringLiteral("=") + r.attributes().value(a).toString();
        } else if (r.isEndElement()) {
            out << QStringLiteral("end ") + r.qualifiedName().toString();
        }
    }
    // Neither message nor position is listed; the lines before it show how far the reader got.
    if (r.hasError())
        out << QStringLiteral("FAULT");
    return out;
}

// The same walk as byQt(), step for step, since a difference between the two loops would look like
// a fault in the scanner. It ends only if atEnd() turns true after a fault as well.
QStringList byScan(const QByteArray &xml, const QStringList &attributes)
{
    QStringList out;
    XmlScan s(xml);
    QString text;
    while (!s.atEnd()) {
        s.next();
        if (s.token() == XmlScan::Text) {
            text += s.text();
            continue;
        }
        if (!text.isEmpty() && (s.isStart() || s.isEnd()))
            out << QStringLiteral("text ") + text;
        if (s.isStart() || s.isEnd())
            text.clear();
        if (s.isStart()) {
            out << QStringLiteral("start ") + QString::fromUtf8(s.qualifiedName()) + QStringLiteral(" (")
                    + QString::fromUtf8(s.localName()) + QStringLiteral(") {") + QString::fromUtf8(s.namespaceUri()) + u'}';
            for (const QString &a : attributes)
                if (s.hasAttribute(a.toUtf8()))
                    out << QStringLiteral("  ") + a + QStringLiteral("=") + s.attribute(a.toUtf8());
        } else if (s.isEnd()) {
            out << QStringLiteral("end ") + QString::fromUtf8(s.qualifiedName());
        }
    }
    // The scanner gives a fault as its last token, while Qt keeps it apart in hasError().
    if (s.token() == XmlScan::Fault)
        out << QStringLiteral("FAULT");
    return out;
}

} // namespace

class XmlScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsQt_data();
    void sameAsQt();
    void attributesByNamespace();
    void elementTextTakesChildren();
};

void XmlScanTest::sameAsQt_data()
{
    QTest::addColumn<QByteArray>("xml");
    const QByteArray ns = " xmlns:a=\"urn:a\" xmlns:p=\"urn:p\"";
    QTest::newRow("declaration, nesting, empty elements")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<p:sld" + ns
                      + " show=\"0\"><p:sp><p:ph type=\"body\"/><a:p><a:r><a:t>Olá</a:t></a:r><a:br/></a:p></p:sp></p:sld>");
    // The last reference lies beyond 16 bits and becomes two units in a QString.
    QTest::newRow("entities and character references")
        << QByteArray("<p:r" + ns + "><a:t>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233;&#xE9; &#x1F600;</a:t></p:r>");
    // Single quotes may hold double ones, white space may surround the equals sign, and XML has a
    // tab or line end inside a value read as a space.
    QTest::newRow("attribute values: entities, quotes, white space")
        << QByteArray("<p:r" + ns + " type='x &amp; \"y\"' b=\"1\"\n i = \"tr\tue\" show=\"a\r\nb\"/>");
    // XML turns CR LF and a lone CR into one LF.
    QTest::newRow("line ends in text") << QByteArray("<p:r" + ns + "><a:t>um\r\ndois\rtrês\nquatro</a:t></p:r>");
    QTest::newRow("comments, processing instructions, CDATA")
        << QByteArray("<!-- antes --><p:r" + ns + "><!-- <a:t>não</a:t> --><?pi x?><a:t><![CDATA[<b> & c]]>!</a:t></p:r>");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<p:r" + ns + "><a:t>x</a:t></p:r>");
    // The text has 15 characters of two bytes, hence 30. The mark says little-endian, so the row
    // needs a machine of that byte order.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(QStringLiteral("<r><t>ç</t></r>").utf16()), 30);
    // The byte E7 is ç in this encoding and would not be valid UTF-8 here, so the declaration has
    // to be obeyed.
    QTest::newRow("another declared encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><t>\xE7</t></r>");
    // The empty declaration leaves r and t in no namespace; sp, after them, is back in urn:p.
    QTest::newRow("default namespace, undeclared again below")
        << QByteArray("<sld xmlns=\"urn:p\" xmlns:a=\"urn:a\"><a:p><r xmlns=\"\"><t/></r></a:p><sp/></sld>");
    // The inner binding ends with its element: p:x is in urn:other, p:y in urn:p again.
    QTest::newRow("a prefix bound anew inside")
        << QByteArray("<p:sld" + ns + "><p:sp xmlns:p=\"urn:other\"><p:x/></p:sp><p:y/></p:sld>");
    QTest::newRow("namespace written with an entity")
        << QByteArray("<p:sld xmlns:p=\"urn:a&amp;b\"><p:x/></p:sld>");
    // In this row and several below, sound elements stand around the fault, so stopping too early
    // or reading on gives a different list.
    QTest::newRow("fault: element prefix not declared") << QByteArray("<p:sld" + ns + "><q:sp/><p:x/></p:sld>");
    QTest::newRow("fault: attribute prefix not declared") << QByteArray("<p:sld" + ns + "><p:sp q:id=\"1\"/><p:x/></p:sld>");
    QTest::newRow("fault: end tag that does not match")
        << QByteArray("<p:sp" + ns + "><a:p><a:t>x</a:t></a:r></p:sp>");
    // XML itself knows five named entities, and nbsp is not among them.
    QTest::newRow("fault: unknown entity") << QByteArray("<r><a>1</a><t>&nbsp;</t></r>");
    QTest::newRow("fault: element left open") << QByteArray("<r><a>1</a><t>2</t>");
    QTest::newRow("fault: tag cut short") << QByteArray("<r><a>1</a><t x=\"1\"");
    QTest::newRow("fault: attribute twice") << QByteArray("<r><a>1</a><t x=\"1\" x=\"2\"/></r>");
    QTest::newRow("fault: text outside the root") << QByteArray("<r/>x");
    QTest::newRow("fault: less-than in a value") << QByteArray("<r><a>1</a><t x=\"<\"/></r>");
}

void XmlScanTest::sameAsQt()
{
    QFETCH(QByteArray, xml);
    // Attributes outside this list are not compared, so a new row with another name needs it added
    // here.
    const QStringList attributes = {QStringLiteral("type"), QStringLiteral("show"), QStringLiteral("b"),
                                    QStringLiteral("i"), QStringLiteral("x")};
    QCOMPARE(byScan(xml, attributes), byQt(xml, attributes));
}

void XmlScanTest::attributesByNamespace()
{
    // The prefix r is bound to a different namespace on purpose: a lookup by the usual prefix
    // would return errado, one by namespace returns rId7.
    const QByteArray xml("<p:sldId xmlns:p=\"urn:p\" xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                         " xmlns:r=\"urn:not-relationships\" r:id=\"errado\" id=\"256\" rel:id=\"rId7\"/>");
    XmlScan s(xml);
    // The first call already gives the tag; no token for the start of the document comes before
    // it.
    QCOMPARE(s.next(), XmlScan::Start);
    QCOMPARE(s.attribute(ns::Relationships, "id"), QStringLiteral("rId7"));
    // An attribute without a prefix is in no namespace, even though its element is in urn:p.
    QCOMPARE(s.attribute(ns::None, "id"), QStringLiteral("256"));
    // Null, not merely empty, is what tells a missing attribute from one with an empty value.
    QVERIFY(s.attribute(ns::Drawing, "id").isNull());
}

void XmlScanTest::elementTextTakesChildren()
{
    const QByteArray xml("<r><t>a<b>b</b>&amp;<c/>c</t><u>after</u></r>");
    XmlScan s(xml);
    // Goes on to the opening tag of t, which the document must contain for the loop to end.
    while (s.next() != XmlScan::Start || s.qualifiedName() != QByteArrayView("t")) {
    }
    // The text of b counts, the entity is decoded and the empty c adds nothing: a, b, & and c.
    QCOMPARE(s.elementText(), QStringLiteral("ab&c"));
    // elementText() stops on the closing tag of its own element, so the next token is the start of
    // u and no sibling is skipped.
    QVERIFY(s.isEnd());
    QCOMPARE(s.qualifiedName(), QByteArrayView("t"));
    QCOMPARE(s.next(), XmlScan::Start);
    QCOMPARE(s.elementText(), QStringLiteral("after"));
}

QTEST_MAIN(XmlScanTest)
#include "tst_xml_scan.moc"
