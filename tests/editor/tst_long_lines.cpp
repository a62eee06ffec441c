// Pathological lines in the editor: a line of 100 000 characters and binary
// data pasted as text. They are drawn more cheaply than ordinary lines; the
// text itself, the cursor, the selection and the copy stay exact.
#include "FakeHost.h"
#include "editor/commands/PasteRules.h"
#include "editor/style/LegendasHighlighter.h"
#include "editor/text/LineData.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/Workspace.h"
#include "files/DiskForm.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QPlainTextDocumentLayout>

using namespace ombrel::editor;

namespace {

struct Fixture {
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands commands{ws};

    Fixture()
    {
        commands.bindKeys();
        view.resize(600, 400);
        view.show();
        NewDocOptions empty;
        empty.text = QString();
        ws.newDoc(empty);
    }
    EditorDocument &doc() { return *ws.active()->doc; }
    void paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        view.paste();
        QCoreApplication::processEvents();
    }
    // The font strategy the styling gave the start of line `line`.
    int strategyOf(int line)
    {
        const QTextBlock block = doc().block(line);
        for (const QTextLayout::FormatRange &r : block.layout()->formats())
            if (r.start == 0)
                return r.format.hasProperty(QTextFormat::FontStyleStrategy) ? r.format.fontStyleStrategy() : 0;
        return 0;
    }
};

// Characters of every kind below the surrogates, as a binary file read as
// text gives, without line breaks of any sort.
QString garbage(int length)
{
    QString out;
    quint32 seed = 7;
    while (out.size() < length) {
        seed = seed * 1103515245u + 12345u;
        const QChar c(char16_t((seed >> 8) % 0xD000));
        if (c != u'\n' && c != u'\r')
            out += c;
    }
    return out;
}

// The format at each character of `block` as its layout holds it.
QList<QTextCharFormat> formatsOf(const QTextBlock &block)
{
    QList<QTextCharFormat> out(block.length() - 1);
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        for (int i = r.start; i < r.start + r.length && i < out.size(); ++i)
            out[i] = r.format;
    return out;
}

int firstDifference(const QList<QTextCharFormat> &a, const QList<QTextCharFormat> &b);

// The formats line `line` of `doc` gets from the styling on a document of
// Qt's own, character by character, with the same line classes; -1 when
// they are the same and the state each line leaves for the next is too.
int differsFromQt(EditorDocument &doc, int line, const EditorPalette &palette)
{
    QTextDocument plain;
    plain.setDocumentLayout(new QPlainTextDocumentLayout(&plain));
    plain.setPlainText(doc.text());
    for (int i = 0; i < doc.lineCount(); ++i)
        if (const LineData *data = LineData::peek(doc.block(i)))
            LineData::of(plain.findBlockByNumber(i)).classes = data->classes;
    LegendasHighlighter styling(&plain);
    styling.setFormats(StyleFormats::make(palette));
    styling.rehighlight();
    for (int i = 0; i < doc.lineCount(); ++i)
        if (doc.block(i).userState() != plain.findBlockByNumber(i).userState())
            return 1000000 + i;
    return firstDifference(formatsOf(doc.block(line)), formatsOf(plain.findBlockByNumber(line)));
}

// The first character whose format differs, or -1.
int firstDifference(const QList<QTextCharFormat> &a, const QList<QTextCharFormat> &b)
{
    if (a.size() != b.size())
        return 0;
    for (int i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return i;
    return -1;
}

} // namespace

class LongLinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cursorSelectionAndCopyOverALongLine();
    void binaryDataIsKeptAsItCame();
    void longLinesAreStyledAsShortOnes_data();
    void longLinesAreStyledAsShortOnes();
    void typingInALongLine_data();
    void typingInALongLine();
};

void LongLinesTest::cursorSelectionAndCopyOverALongLine()
{
    Fixture f;
    const QString line = QStringLiteral("- Início ") + QString(100000, QLatin1Char('a')) + QStringLiteral(" fim");
    f.paste(QStringLiteral("um\n") + line + QStringLiteral("\ndois"));
    QCOMPARE(f.doc().line(1), line);
    QVERIFY(f.strategyOf(1) & QFont::PreferNoShaping);
    QCOMPARE(f.strategyOf(0) & QFont::PreferNoShaping, 0);

    // Wrapped anywhere: Home and End keep to the row on screen.
    QTextCursor c = f.view.textCursor();
    c.setPosition(f.doc().position(1, 0));
    f.view.setTextCursor(c);
    QTest::keyClick(&f.view, Qt::Key_End);
    const int rowEnd = f.view.textCursor().position() - f.doc().position(1, 0);
    QVERIFY(rowEnd > 10 && rowEnd < 200);
    QTest::keyClick(&f.view, Qt::Key_Right);
    QTest::keyClick(&f.view, Qt::Key_Home);
    QCOMPARE(f.view.textCursor().position() - f.doc().position(1, 0), rowEnd);

    c.setPosition(f.doc().position(1, int(line.size())));
    f.view.setTextCursor(c);
    // The end of the line is scrolled into view, where the cursor is drawn.
    QVERIFY(f.view.viewport()->rect().contains(f.view.cursorRect().center()));
    QTest::keyClick(&f.view, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(f.view.textCursor().position(), f.doc().position(1, int(line.size()) - 3));
    // A word over a thousand rows.
    QTest::keyClick(&f.view, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.view.textCursor().selectedText(), line.mid(9, line.size() - 12));
    f.view.copy();
    QCOMPARE(QApplication::clipboard()->text(), line.mid(9, line.size() - 12));

    // Typing in the middle of it changes that place only.
    c.setPosition(f.doc().position(1, 50000));
    f.view.setTextCursor(c);
    QSignalSpy moves(&f.view, &QPlainTextEdit::cursorPositionChanged);
    QTest::keyClicks(&f.view, QStringLiteral("xy"));
    QCOMPARE(moves.count(), 2);
    QCOMPARE(f.doc().line(1), line.left(50000) + QStringLiteral("xy") + line.mid(50000));
    QCOMPARE(f.view.textCursor().position(), f.doc().position(1, 50002));
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(f.doc().line(1), line.left(50000) + QStringLiteral("x") + line.mid(50001));
    QCOMPARE(f.view.textCursor().position(), f.doc().position(1, 50001));
    QTest::keyClick(&f.view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(f.view.textCursor().selectedText(), line.mid(50001, 1));
    // The typing and the erasing are a step each, as anywhere else.
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), line.left(50000) + QStringLiteral("xy") + line.mid(50000));
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), line);
}

// Drawn in one font, with boxes for what it lacks; the text in the document,
// copied and on disk is the pasted one, character for character.
void LongLinesTest::binaryDataIsKeptAsItCame()
{
    Fixture f;
    const QString data = garbage(20000);
    f.paste(data);
    const QString kept = f.doc().text();
    // As any paste: cleaned by the paste rules, accents joined to their
    // letters, then kept as it is.
    QString expected = data;
    expected.replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QStringList lines = expected.split(QLatin1Char('\n'));
    normalisePasted(lines, PasteSettings{});
    for (QString &l : lines)
        if (hasCombiningMark(l))
            l = composedLine(l, 0).first;
    QCOMPARE(kept, lines.join(QLatin1Char('\n')));
    QVERIFY(f.strategyOf(0) & QFont::NoFontMerging);

    QTest::keyClick(&f.view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&f.view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    f.view.copy();
    QCOMPARE(QApplication::clipboard()->text(), kept);
    QTest::keyClick(&f.view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&f.view, Qt::Key_Z);
    QCOMPARE(f.doc().text(), kept + QLatin1Char('z'));
    QCOMPARE(ombrel::files::diskBytes(f.doc().text(), u"\n", false), (kept + QStringLiteral("z\n")).toUtf8());

    // An ordinary line pasted after it keeps the fonts that show its letters.
    f.paste(QStringLiteral("\nΟ δρόμος 你好"));
    QCOMPARE(f.strategyOf(f.doc().lineCount() - 1) & QFont::NoFontMerging, 0);
}

// Long lines are styled in runs given to their layout whole: the letters
// look as Qt's own styling, character by character, would have made them,
// after typing that opens emphasis, after a restyle of the line alone and
// of the whole script.
void LongLinesTest::longLinesAreStyledAsShortOnes_data()
{
    QTest::addColumn<QString>("line");
    const QString a(3000, QLatin1Char('a'));
    QTest::newRow("short line with markup") << QStringLiteral("- **forte** e *leve*");
    QTest::newRow("long line with markup") << QStringLiteral("- **forte** ") + a + QStringLiteral(" *fim* e \\\\* b");
    QTest::newRow("line of 100 000 characters") << QStringLiteral("*Início* ") + QString(100000, QLatin1Char('b'))
                                                     + QStringLiteral(" **fim**");
    QTest::newRow("binary data") << garbage(3000).replace(QChar::LineSeparator, u'x').replace(QChar::ParagraphSeparator, u'x');
    QTest::newRow("hidden line") << QStringLiteral("#! ") + a;
}

void LongLinesTest::longLinesAreStyledAsShortOnes()
{
    QFETCH(QString, line);
    Fixture f;
    const QString text = QStringLiteral("um\n") + line + QStringLiteral("\ntrês\n\ndois");
    const EditorPalette palette = f.ws.palette();
    auto differs = [&] { return differsFromQt(f.doc(), 1, palette); };
    // Opened with the script (styled after, all at once), then pasted.
    NewDocOptions opened;
    opened.text = text;
    f.ws.newDoc(opened);
    QCoreApplication::processEvents();
    QCOMPARE(f.doc().line(1), line);
    QCOMPARE(differs(), -1);
    f.ws.dropTab(f.ws.activeIndex());
    f.paste(text);
    line = f.doc().line(1);   // as the paste rules left it
    QCOMPARE(differs(), -1);

    // An opening asterisk at the start changes the styling of all that follows.
    QTextCursor c = f.view.textCursor();
    c.setPosition(f.doc().position(1, 0));
    f.view.setTextCursor(c);
    QTest::keyClick(&f.view, Qt::Key_Asterisk);
    QCOMPARE(f.doc().line(1), QLatin1Char('*') + line);
    QCOMPARE(differs(), -1);
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    // A note no longer counts as a text line: the line below is another row.
    QTest::keyClicks(&f.view, QStringLiteral("# "));
    QCOMPARE(differs(), -1);
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    QCOMPARE(differs(), -1);
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(f.doc().line(1), line.mid(1));
    QCOMPARE(differs(), -1);

    // Restyled without a change of its text: the refresh's line classes,
    // then the line alone, then everything.
    f.ws.refresh(true);
    QCOMPARE(differs(), -1);
    LegendasHighlighter &styling = *f.ws.active()->highlighter;
    styling.rehighlightBlock(f.doc().block(1));
    QCOMPARE(differs(), -1);
    styling.rehighlight();
    QCOMPARE(differs(), -1);
    // The erasures after the note's mark are one step.
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), QStringLiteral("# ") + line);
    QCOMPARE(differs(), -1);
    f.view.redoEdit();
    QCOMPARE(f.doc().line(1), line.mid(1));
    QCOMPARE(differs(), -1);
}

// Lines long enough that the view types in them itself behave as any other:
// the text, the cursor, the signals and the undo steps.
void LongLinesTest::typingInALongLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("at");
    QTest::newRow("words over 1500 characters")
        << QStringLiteral("palavra ").repeated(200).left(1500) << 700;
    QTest::newRow("line of 6000 characters, at its end") << QString(6000, QLatin1Char('a')) << 6000;
    QTest::newRow("binary data, at its start")
        << garbage(2500).replace(QChar::LineSeparator, u'x').replace(QChar::ParagraphSeparator, u'x') << 0;
}

void LongLinesTest::typingInALongLine()
{
    QFETCH(QString, line);
    QFETCH(int, at);
    Fixture f;
    f.paste(QStringLiteral("um\n") + line);
    line = f.doc().line(1);   // as the paste rules left it
    at = std::min(at, int(line.size()));
    QTextCursor c = f.view.textCursor();
    c.setPosition(f.doc().position(1, at));
    f.view.setTextCursor(c);
    QSignalSpy moves(&f.view, &QPlainTextEdit::cursorPositionChanged);
    QTest::keyClicks(&f.view, QStringLiteral("ab c"));
    QCOMPARE(moves.count(), 4);
    QCOMPARE(f.doc().line(1), line.left(at) + QStringLiteral("ab c") + line.mid(at));
    QCOMPARE(f.view.textCursor().position(), f.doc().position(1, at + 4));
    QVERIFY(f.view.viewport()->rect().contains(f.view.cursorRect().center()));
    QTest::keyClick(&f.view, Qt::Key_Backspace);
    QTest::keyClick(&f.view, Qt::Key_Left);
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(f.doc().line(1), line.left(at) + QStringLiteral("ab") + line.mid(at));
    QCOMPARE(f.view.textCursor().position(), f.doc().position(1, at + 2));
    // A step for the typing after a word and a space, one for the erasing,
    // one for the erasing after the cursor moved.
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), line.left(at) + QStringLiteral("ab ") + line.mid(at));
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), line.left(at) + QStringLiteral("ab c") + line.mid(at));
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), line.left(at) + QStringLiteral("ab ") + line.mid(at));
    f.view.undoEdit();
    QCOMPARE(f.doc().line(1), line);
}

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"
