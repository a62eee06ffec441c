// The script's text kept edit by edit is the document's plain text after
// every kind of change: typing, removing across lines, pasting lines, undo
// and redo, the whole text replaced, a restyling that changes no character,
// and the characters plain text writes otherwise (no-break space, line
// separator).
#include "editor/text/EditorDocument.h"
#include "editor/workspace/DocText.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

using namespace ombrel::editor;

using Edit = std::function<void(QTextDocument &)>;
Q_DECLARE_METATYPE(Edit)

namespace {

void insertAt(QTextDocument &doc, int at, const QString &text)
{
    QTextCursor c(&doc);
    c.setPosition(at);
    c.insertText(text);
}

void removeRange(QTextDocument &doc, int from, int to)
{
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

} // namespace

class TestDocText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheDocument_data()
    {
        QTest::addColumn<QList<Edit>>("edits");   // each followed by a comparison with toPlainText
        const auto type = [](int at, QString text) { return Edit([=](QTextDocument &d) { insertAt(d, at, text); }); };
        const auto remove = [](int from, int to) { return Edit([=](QTextDocument &d) { removeRange(d, from, to); }); };
        const Edit undo = [](QTextDocument &d) { d.undo(); };
        const Edit redo = [](QTextDocument &d) { d.redo(); };
        const Edit atEnd = [](QTextDocument &d) { insertAt(d, d.characterCount() - 1, QStringLiteral("!\n")); };
        QTest::newRow("letters typed") << QList<Edit>{type(3, "x"), type(4, "y"), type(0, "A")};
        QTest::newRow("lines removed across blocks") << QList<Edit>{remove(2, 20), remove(0, 1)};
        QTest::newRow("lines pasted") << QList<Edit>{type(5, "um\ndois\n\ntrês\n"), atEnd};
        QTest::newRow("undo and redo") << QList<Edit>{type(3, "abc"), remove(0, 9), undo, undo, redo, redo};
        QTest::newRow("everything removed and typed again")
            << QList<Edit>{[](QTextDocument &d) { removeRange(d, 0, d.characterCount() - 1); }, type(0, "novo\n\n")};
        QTest::newRow("the whole text set") << QList<Edit>{[](QTextDocument &d) { d.setPlainText("outro\ntexto"); },
                                                           type(5, "\n")};
        QTest::newRow("no-break space and line separator")
            << QList<Edit>{type(2, QString(QChar::Nbsp)), type(4, QString(QChar::LineSeparator)),
                           type(0, QString(QChar::ParagraphSeparator))};
        QTest::newRow("a restyling changes no character") << QList<Edit>{[](QTextDocument &d) {
            QTextCursor c(&d);
            c.setPosition(1);
            c.setPosition(14, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setFontWeight(QFont::Bold);
            c.mergeCharFormat(f);
        }, type(1, "z")};
    }
    void followsTheDocument()
    {
        QFETCH(QList<Edit>, edits);
        // The editor's document: Qt tells changes only to a document with a layout.
        EditorDocument editor(QStringLiteral("Onde vais?\n#[en] Where?\n\n[TIRA]\n\nAdeus"));
        QTextDocument &doc = editor.doc();
        DocText text(doc);
        QCOMPARE(text.text(), doc.toPlainText());
        for (const Edit &edit : std::as_const(edits)) {
            edit(doc);
            QCOMPARE(text.text(), doc.toPlainText());
        }
    }
};

QTEST_MAIN(TestDocText)
#include "tst_doc_text.moc"
