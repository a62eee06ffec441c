// The preview after an edit, refreshed and drawn on screen, looks as the
// same script opened afresh: the card of the edited surtitle shows its new
// text, the cards around it stay as they were.
#include "FakeHost.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/text/EditorView.h"
#include "editor/translations/TranslationPass.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "presentation/CarriedFonts.h"

#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// The number makes each line unique, so that lineOf finds one surtitle, and number 12 has
// neighbours on both sides whose cards must not change. A single arg(i) fills both places marked
// %1.
QString bilingual()
{
    QString s = QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en\n\n");
    for (int i = 1; i <= 30; ++i)
        s += QStringLiteral("- Onde vais, Carmen %1?\n#[en] - Where are you going, Carmen %1?\n\n").arg(i);
    return s;
}

// The members are built in the order written and hold references to the earlier ones, so the order
// matters: `preview` comes last and is destroyed first.
struct Shown {
    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands editing{ws};
    NumberingCommands numbering{ws};
    PreviewPanel panel;
    Preview preview{ws, editing, numbering, panel, Preview::Hooks{{}, {}, [] { return 2; }}};

    // Colours and sizes are fixed here, the same for each instance, because the pictures of two
    // instances are compared pixel by pixel.
    explicit Shown(const QString &text)
    {
        PreviewColours c;
        c.bg = Qt::white;
        c.fg = Qt::black;
        c.mut = Qt::gray;
        c.acc = Qt::darkGreen;
        c.slideline = Qt::green;
        c.slideBg = QColor(0x1d, 0x1c, 0x1a);
        c.slideFg = QColor(0xf6, 0xf4, 0xef);
        c.tiraBg = Qt::lightGray;
        c.tiraFg = Qt::darkGreen;
        panel.view().painter().setColours(c);
        view.resize(600, 500);
        panel.resize(480, 500);
        view.show();
        panel.show();
        preview.setShown(true);
        NewDocOptions o;
        o.text = text;
        ws.newDoc(o);
    }
    Tab &tab() { return *ws.active(); }
    // `line` counts from 0 and `column` is added to the start of its block, so it must not exceed
    // the line's length.
    void cursorAt(int line, int column)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(tab().doc->block(line).position() + column);
        view.setTextCursor(c);
    }
    // The refresh after the pause, then what reached the screen. "Tradução
    // por atualizar" follows the editing history, which a script opened
    // afresh has not: it is cleared first.
    QImage onScreen()
    {
        ws.refresh(true);
        // A copy is walked, because clearStale is handed the tab that holds the list.
        const QList<int> stale = tab().staleBlocks;
        for (int block : stale)
            clearStale(tab(), block);
        ws.refresh(true);
        // Lets the pending paint events run before the window is grabbed.
        QCoreApplication::processEvents();
        return panel.windowHandle()->screen()->grabWindow(panel.winId()).toImage();
    }
};

// The whole line has to match; the first match counts, and -1 means there is none.
int lineOf(Shown &s, const QString &text)
{
    for (int i = 0; i < s.tab().doc->lineCount(); ++i)
        if (s.tab().doc->line(i) == text)
            return i;
    return -1;
}

} // namespace

class TestPreviewRefresh : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the rows, so the fonts are in place before any card is drawn.
    void initTestCase() { presentation::ensureCarriedFonts(); }

    void sameAsOpenedAfresh_data()
    {
        QTest::addColumn<QString>("line");    // where the cursor stands
        QTest::addColumn<QString>("keys");    // typed at its end; "undo": typed, then undone
        QTest::addColumn<bool>("shows");      // the preview changes
        QTest::newRow("a letter typed in a surtitle") << "- Onde vais, Carmen 12?" << "x" << true;
        // Six erasures take "en 12?" away and leave "- Onde vais, Carm".
        QTest::newRow("a word taken back") << "- Onde vais, Carmen 12?" << "\b\b\b\b\b\b" << true;
        QTest::newRow("a line added to a surtitle") << "- Onde vais, Carmen 12?" << "\n- Para a praca!" << true;
        // The blank line ends the surtitle, so "Nova" begins another and the #[en] line that
        // followed the old text now stands under "Nova".
        QTest::newRow("a surtitle split in two") << "- Onde vais, Carmen 12?" << "\n\nNova" << true;
        QTest::newRow("an edit undone") << "- Onde vais, Carmen 12?" << "undo" << false;
        // The cards show the script's own language.
        QTest::newRow("a translation edited") << "#[en] - Where are you going, Carmen 12?" << " Tell me" << false;
    }
    void sameAsOpenedAfresh()
    {
        QFETCH(QString, line);
        QFETCH(QString, keys);
        QFETCH(bool, shows);
        Shown edited(bilingual());
        const int at = lineOf(edited, line);
        QVERIFY(at > 0);
        edited.cursorAt(at, int(line.size()));
        // Taken with the cursor already in the line, so that placing it is not counted as a change
        // made by the edit.
        const QImage before = edited.onScreen();
        if (keys == u"undo") {
            // The edit is refreshed and drawn before it is undone; otherwise the preview would
            // never have shown the letter and would have nothing to take back.
            QTest::keyClicks(&edited.view, QStringLiteral("x"));
            (void)edited.onScreen();
            edited.view.undo();
        } else {
            // Key by key, since erasing and breaking the line need their own key codes and the
            // rest is typed as text.
            for (QChar k : keys) {
                if (k == u'\b')
                    QTest::keyClick(&edited.view, Qt::Key_Backspace);
                else if (k == u'\n')
                    QTest::keyClick(&edited.view, Qt::Key_Return);
                else
                    QTest::keyClicks(&edited.view, QString(k));
            }
        }
        const QImage after = edited.onScreen();
        QCOMPARE(after != before, shows);

        // Opened from the edited text, with the cursor at the same line and column, so that only
        // the way the preview got there differs.
        Shown fresh(edited.tab().doc->text());
        const QTextCursor c = edited.view.textCursor();
        fresh.cursorAt(c.blockNumber(), c.positionInBlock());
        QCOMPARE(after, fresh.onScreen());
    }
};

QTEST_MAIN(TestPreviewRefresh)
#include "tst_preview_refresh.moc"
