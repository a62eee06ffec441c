// The preview beside a script of 2000 surtitles: what it adds to opening, to
// the refresh after a pause in typing and to a keystroke, and how often card
// text is laid out while scrolling; then bad input (20 000 surtitles, a
// surtitle of 40 lines, a line of 5000 characters). Prints the workload and
// medians.
#include "BenchFit.h"
#include "BenchKit.h"
#include "editor/preview/CardPainter.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/style/FitMeasure.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "presentation/CarriedFonts.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel::editor;
namespace pres = ombrel::presentation;

namespace {

// The members are built in this order and each takes references to earlier ones: the workspace
// needs the view and host, the commands need the workspace, and the preview needs them all. Moving
// a declaration up past something it uses would hand out a reference to an object not yet
// constructed.
struct Bench {
    QuietHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands editing{ws};
    NumberingCommands numbering{ws};
    PreviewPanel panel;
    // The lambda asks the workspace for its fit when called, not here: the benchmark's fit is set
    // by showMeasured(), after this struct is built.
    Preview preview{ws, editing, numbering, panel, Preview::Hooks{{}, {}, [this] { return ws.fit()->maxLines(); }}};

    // repaint() draws before it returns, where update() would only queue the work, so the cost of
    // painting falls inside the caller's timer.
    void paint() { panel.view().viewport()->repaint(); }
    // Opening with the preview shown or not: the time until both are drawn.
    double open(const QString &text, bool shown)
    {
        // Switched before the timer starts, so that showing or hiding the panel is not counted as
        // part of opening.
        preview.setShown(shown);
        NewDocOptions o;
        o.text = text;
        QElapsedTimer t;
        t.start();
        ws.newDoc(o);
        view.viewport()->repaint();
        if (shown)
            paint();
        // Read before the tab is dropped, which keeps closing out of the figure.
        const double ms = t.nsecsElapsed() / 1e6;
        ws.dropTab(ws.activeIndex());
        return ms;
    }
};

} // namespace

// The openings are timed whichever options are given. --paint-only and --refresh-only then time
// one thing in the script left open and return early; otherwise typing and scrolling follow,
// unless --bad-input-only skips them, and the bad input comes last.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so this has to be set
    // first. With it the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ombrel::presentation::ensureCarriedFonts();
    Bench b;
    b.panel.view().painter().setColours({Qt::white, Qt::black, Qt::gray, Qt::darkGreen, Qt::green, Qt::black, Qt::white,
                                         Qt::lightGray, Qt::darkGreen, Qt::blue, Qt::cyan, Qt::red, Qt::darkYellow});
    // The workspace is given the addresses of this object's fit and check, so it has to stay in
    // scope for all the measuring below.
    DefaultFit measured;
    showMeasured(b, measured);

    // Only the bad input, to profile it alone.
    const bool badOnly = QCoreApplication::arguments().contains(QStringLiteral("--bad-input-only"));
    const QString text = traviataScript(badOnly ? 20 : 2000);
    // Warm the fonts and the measuring cache, then alternate.
    b.open(text, true);
    std::vector<double> with, without;
    for (int i = 0; i < 7; ++i) {
        without.push_back(b.open(text, false));
        // Without this, the opening with the preview could reuse cards laid out in the previous
        // round and would look cheaper than a first opening.
        b.panel.view().cards().clear();
        with.push_back(b.open(text, true));
    }
    std::printf("workload: 2000 surtitles (%lld characters), preview 600x1000 px, checks against the built-in profile\n",
                (long long)text.size());
    std::printf("open: without the preview %.1f ms, with it %.1f ms (medians of 7, alternated, card cache cold): +%.1f ms\n",
                median(without), median(with), median(with) - median(without));

    NewDocOptions o;
    o.text = text;
    Tab &tab = b.ws.newDoc(o);
    b.preview.setShown(true);
    b.paint();
    QTextCursor c = b.view.textCursor();
    // Half way down the script, at the end of the line: each letter typed is appended there and a
    // Backspace removes just that letter.
    c.setPosition(tab.doc->block(tab.doc->lineCount() / 2).position());
    c.movePosition(QTextCursor::EndOfBlock);
    b.view.setTextCursor(c);
    // Serves what moving the cursor has queued, so that it does not land in the first timings.
    QCoreApplication::processEvents();

    auto typing = [&](bool shown, std::vector<double> &keys, std::vector<double> &refreshes) {
        b.preview.setShown(shown);
        // A letter typed, then taken back: the line keeps a real length.
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            QTest::keyClick(&b.view, i % 2 ? Qt::Key_Backspace : Qt::Key_A);
            keys.push_back(t.nsecsElapsed() / 1e6);
        }
        // A different letter each time, so that half the refreshes lay out a card anew.
        for (int i = 0; i < 40; ++i) {
            // Typed before the timer starts, so only the refresh and paint are timed. Even rounds
            // type B, C, D and so on up to U at i = 38; odd rounds take the letter back, returning
            // the line to a text already seen.
            QTest::keyClick(&b.view, i % 2 ? Qt::Key_Backspace : Qt::Key(Qt::Key_B + i / 2));
            QElapsedTimer t;
            t.start();
            b.ws.refresh(true);
            if (shown)
                b.paint();
            refreshes.push_back(t.nsecsElapsed() / 1e6);
        }
    };
    if (QCoreApplication::arguments().contains(QStringLiteral("--paint-only"))) {
        b.preview.setShown(true);
        std::vector<double> paints;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer t;
            t.start();
            b.paint();
            paints.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("repaint of the preview: median %.2f ms (300)\n", median(paints));
        return 0;
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--refresh-only"))) {
        // The parts of a refresh with the preview: the editor's, the cards', the paint.
        b.preview.setShown(true);
        b.preview.setShown(false);
        std::vector<double> editorParts, cardParts, paintParts;
        for (int i = 0; i < 400; ++i) {
            // The letters run from A at i = 0 to Z at i = 50 and start again at i = 52, so from
            // then on the line only takes texts it has had before.
            QTest::keyClick(&b.view, i % 2 ? Qt::Key_Backspace : Qt::Key(Qt::Key_A + (i / 2) % 26));
            QElapsedTimer t;
            t.start();
            b.ws.refresh(true);
            const double r = t.nsecsElapsed() / 1e6;
            t.restart();
            // Called by hand, with the preview hidden above, to time the cards apart from the
            // editor's refresh.
            b.preview.render();
            const double c = t.nsecsElapsed() / 1e6;
            t.restart();
            b.paint();
            editorParts.push_back(r);
            cardParts.push_back(c);
            paintParts.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("refresh: the editor's part %.2f ms, the cards' %.2f ms, the paint %.2f ms (medians of 400; a new "
                    "card every other one until the cache holds them)\n",
                    median(editorParts), median(cardParts), median(paintParts));
        return 0;
    }
    std::vector<double> keysOff, refreshOff, keysOn, refreshOn;
    if (!badOnly) {
        typing(false, keysOff, refreshOff);
        // The counter is a running total, so the layouts of one stretch are the difference between
        // two readings.
        const long long before = CardPainter::layouts();
        typing(true, keysOn, refreshOn);
        std::printf("refresh after a pause in typing: without the preview %.2f ms, with it %.2f ms (medians of 40; "
                    "%lld card layouts in 40 refreshes)\n",
                    median(refreshOff), median(refreshOn), CardPainter::layouts() - before);
        std::printf("keystroke without refresh: without the preview %.3f ms, with it %.3f ms (medians of 200)\n",
                    median(keysOff), median(keysOn));

        // Scroll from top to bottom and back: each card's text is laid out at most once.
        b.panel.view().cards().clear();
        // Any layout done here comes before `start` is read, so the counts below belong to the
        // scrolling alone.
        b.preview.render();
        QScrollBar *bar = b.panel.view().verticalScrollBar();
        const long long start = CardPainter::layouts();
        QElapsedTimer scroll;
        scroll.start();
        int steps = 0;
        // Steps of half a page make neighbouring views overlap, so no card is jumped over.
        for (int y = 0; y <= bar->maximum(); y += bar->pageStep() / 2, ++steps) {
            bar->setValue(y);
            b.paint();
        }
        const long long down = CardPainter::layouts() - start;
        // Starts at the maximum itself, which the way down may stop short of: with a maximum of 10
        // 200 and steps of 500 it ends at 10 000.
        for (int y = bar->maximum(); y >= 0; y -= bar->pageStep() / 2) {
            bar->setValue(y);
            b.paint();
        }
        std::printf("scroll top to bottom and back (%d steps of half a page, %.0f ms): %lld card layouts for %d cards, "
                    "%lld more on the way back\n",
                    steps * 2, scroll.nsecsElapsed() / 1e6, down, b.panel.view().cards().count(),
                    CardPainter::layouts() - start - down);
    }
    b.ws.dropTab(b.ws.activeIndex());

    // Bad input.
    QString huge = traviataScript(20000);
    // Only the header is followed by a blank line; the 40 lines run on without one, which makes
    // them a single surtitle.
    QString tall = QStringLiteral("#= Título: Alta\n\n");
    for (int i = 0; i < 40; ++i)
        tall += QStringLiteral("Linha %1 de uma legenda alta demais\n").arg(i);
    // One unbroken run of a single letter, with no space to wrap at, between two short texts.
    const QString wide = QStringLiteral("Longa\n\n") + QString(5000, QLatin1Char('m')) + QStringLiteral("\n\nFim\n");
    // Binary data pasted as text: characters of every script, controls and
    // unassigned ones, in a few lines of tens of thousands.
    QString garbage;
    quint32 seed = 7;
    for (int i = 0; i < 200000; ++i) {
        // The fixed seed gives the same text every run, and unsigned arithmetic wraps at 32 bits
        // by definition. The first step turns 7 into 3429651764.
        seed = seed * 1103515245u + 12345u;
        // The shift drops the low bits, which repeat soonest in such a sequence. The remainder
        // stays below 0xD000, so no surrogate is ever produced: 3429651764 >> 8 is 13397077, which
        // leaves 31829, or U+7C55.
        garbage += QChar(char16_t((seed >> 8) % 0xD000));
    }
    // std::pair deduces const char * for the names, which lets literals of different lengths share
    // one list type and suits the %s below.
    for (const auto &[name, body] : {std::pair{"20 000 surtitles", huge}, std::pair{"a surtitle of 40 lines", tall},
                                     std::pair{"a line of 5000 characters", wide},
                                     std::pair{"binary garbage (200 000 characters)", garbage}}) {
        const double withoutMs = b.open(body, false);
        const double withMs = b.open(body, true);
        NewDocOptions bo;
        bo.text = body;
        b.ws.newDoc(bo);
        b.preview.setShown(true);
        std::vector<double> r, k;
        // The X is never taken back, so every refresh meets a text it has not seen.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(&b.view, Qt::Key_X);
            QElapsedTimer t;
            t.start();
            b.ws.refresh(true);
            b.paint();
            r.push_back(t.nsecsElapsed() / 1e6);
        }
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            QTest::keyClick(&b.view, Qt::Key_Y);
            k.push_back(t.nsecsElapsed() / 1e6);
        }
        // median() takes the element at size / 2 after sorting: the sixth smallest of the 10
        // refreshes and the 26th of the 50 keystrokes.
        std::printf("%s: open without the preview %.0f ms, with it %.0f ms; refresh and repaint %.1f ms, keystroke %.3f ms "
                    "(medians)\n", name, withoutMs, withMs, median(r), median(k));
        b.ws.dropTab(b.ws.activeIndex());
    }
    return 0;
}
