// Pathological lines in the editor: a line of 100 000 characters and binary
// data pasted as text. They are drawn more cheaply than ordinary lines; the
// text itself, the cursor, the selection and the copy stay exact.
#include "FakeHost.h"
#include "editor/commands/PasteRules.h"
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

} // namespace

class LongLinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cursorSelectionAndCopyOverALongLine();
    void binaryDataIsKeptAsItCame();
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

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"
