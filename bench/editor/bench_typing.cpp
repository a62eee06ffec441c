// Typing into a script of 2000 surtitles: the cost of one refresh (parse,
// numbers, checks with a warm cache, margin pass) and of one keystroke
// without a refresh. Prints the workload and the medians.
#include "BenchFit.h"
#include "BenchKit.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/EditorHost.h"
#include "editor/style/LegendasHighlighter.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Workspace.h"
#include "editor/style/FitMeasure.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"
#include "editor/translations/TranslationPass.h"
#include "script/Numbering.h"
#include "script/BlockCache.h"
#include "script/Parser.h"

#include <QApplication>
#include <nlohmann/json.hpp>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ombrel::editor;

namespace {

// `bilingual`: each surtitle with its English translation, declared in the header.
QString script(int surtitles, bool bilingual)
{
    // Builds the same text for the same arguments, so runs can be compared. The header asks for
    // numbers in steps of 5, and the loop writes the matching marks itself. With `bilingual` the
    // language line must be there, since the body then carries #[en] lines.
    QString s = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-12-15\n\n"
                               "#= Título: La Traviata\n#= Produção: TNSC\n#= Ano: 2027\n");
    s += bilingual ? QStringLiteral("#= Línguas: pt, en\n\n") : QStringLiteral("\n");
    for (int i = 0; i < surtitles; ++i) {
        // arg() has no escape for a doubled percent sign: the first one stays as text and %1 is
        // replaced. So i = 0 gives "#%5" and i = 1999 gives "#%10000".
        s += QStringLiteral("#%%1\n").arg((i + 1) * 5);
        // The order of the tests matters where both match: i = 73 has remainder 3 by 10 and 5 by
        // 17, and becomes [TIRA]. Of 2000 surtitles 200 are [TIRA], 106 hidden and 1694 ordinary.
        // Each branch ends in a blank line, also when %2 is filled with an empty string.
        if (i % 10 == 3)
            s += QStringLiteral("[TIRA]\n\n");
        else if (i % 17 == 5)
            s += QStringLiteral("#! Legenda escondida %1\n\n").arg(i);
        else
            s += QStringLiteral("- Violetta, *minha* querida, %1\n- Não sei se vou **esta noite**.\n# nota %1\n%2\n")
                     .arg(i)
                     .arg(bilingual ? QStringLiteral("#[en] - Violetta, my *dear*, %1\n#[en] - I may not go **tonight**.\n").arg(i)
                                    : QString());
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there.
    // It replaces any value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietHost host;
    EditorView view;
    view.resize(900, 1000);
    Workspace ws(view, host);
    EditingCommands commands(ws);
    commands.bindKeys();
    // The checks and styling measured against the built-in projection profile.
    DefaultFit measured;
    // A reference into `measured`, not a copy: clearing the cache through `box` clears the one
    // behind the `fit` that the workspace is given below.
    ombrel::presentation::MeasuringBox &box = measured.fit.box;
    const ombrel::presentation::FitCheck &check = measured.check;
    BoxFit &fit = measured.fit;
    ws.setFit(&fit, &check);
    view.show();
    NewDocOptions o;
    // --bilingual: every surtitle with an English translation.
    const bool bilingual = QCoreApplication::arguments().contains(QStringLiteral("--bilingual"));
    o.text = script(2000, bilingual);
    // Each opening meets the text unmeasured, as a file opened for the first time.
    std::vector<double> opens;
    // Dropping the previous tab and clearing the fit cache both happen before the timer starts, so
    // only newDoc is measured. The tab of the seventh opening stays and is the one typed into
    // below.
    for (int i = 0; i < 7; ++i) {
        if (ws.count() > 0)
            ws.dropTab(ws.count() - 1);
        box.resetFitCache();
        QElapsedTimer open;
        open.start();
        ws.newDoc(o);
        opens.push_back(open.nsecsElapsed() / 1e6);
    }
    // Sorting puts the median of the seven openings at index 7 / 2 = 3.
    std::sort(opens.begin(), opens.end());
    Tab &tab = *ws.active();
    std::printf("workload: %d lines, %d blocks, %d anchors%s, checks against the built-in profile; opening took %.1f ms (median of %d)\n",
                tab.doc->lineCount(), int(tab.blocks.size()), tab.doc->anchors().count(),
                bilingual ? ", every surtitle with an English translation" : "", opens[opens.size() / 2],
                int(opens.size()));

    // Type in the middle of the script.
    QTextCursor c = view.textCursor();
    // textCursor() returns a copy, so moving `c` changes nothing on screen until setTextCursor
    // hands it back. Typing at the end of a line in the middle leaves about half the script below
    // the cursor.
    c.setPosition(tab.doc->block(tab.doc->lineCount() / 2).position());
    c.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(c);
    // Runs what opening and moving the cursor have queued, so that it does not fall into the first
    // timed keystroke.
    QCoreApplication::processEvents();

    std::vector<double> keys;
    // All 300 letters go into one line, which grows as the loop runs. No refresh is called here,
    // so the figure is the cost of the key event alone.
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(&view, Qt::Key_A);
        keys.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> refreshes;
    for (int i = 0; i < 40; ++i) {
        // Typed before the timer starts: each refresh meets a text that has just changed, but the
        // keystroke is not part of its time.
        QTest::keyClick(&view, Qt::Key_B);
        QElapsedTimer t;
        t.start();
        ws.refresh(true);
        refreshes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> enters;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(&view, Qt::Key_Return);
        enters.push_back(t.nsecsElapsed() / 1e6);
        // Sent after the reading, outside the measured time, to take back the Return before the
        // next round.
        QTest::keyClick(&view, Qt::Key_Backspace);
    }
    std::printf("keystroke without refresh: median %.3f ms (300 keys)\n", median(keys));
    std::printf("enter (restyles the block below): median %.3f ms (50 keys)\n", median(enters));
    std::printf("refresh (parse, numbers, checks, margin pass): median %.2f ms (40 runs)\n", median(refreshes));
    // Its parts, to see where the time goes.
    std::vector<double> fresh, parses, numbers, margins, translations;
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(&view, Qt::Key_C);
        // The text is fetched before the timer starts, so none of the parse figures includes
        // building the string.
        const QString text = tab.doc->text();
        QElapsedTimer t;
        t.start();
        (void)ombrel::script::parse(text, &check);
        fresh.push_back(t.nsecsElapsed() / 1e6);
        // The one timer is restarted before each part, so every list gets its own time and not a
        // running total. The order follows the data: the blocks parsed here are handed to the
        // translation, number and margin passes in turn.
        t.restart();
        // As the refresh parses: the blocks of the last parse reused where unchanged.
        ombrel::script::Blocks blocks = ombrel::script::parse(text, &check, &tab.blockCache);
        parses.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        translationPass(tab, blocks, &fit);
        translations.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        {
            // The inner braces end the batch and the walk before the time is read, so whatever
            // their destructors do counts as part of the numbers. The walk, declared last, is
            // destroyed first.
            TextAnchors::Batch batch(tab.doc->anchors());
            const DocAnchorStore::Walk walk(*tab.anchors);
            ombrel::script::refreshNumbers(*tab.anchors, blocks, tab.file);
        }
        numbers.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        marginPass(*tab.doc, blocks, tab.file, tab.highlighter, {}, tab.staleBlocks, &tab.numberMarkers);
        // Stored only after the margin pass, so tab.blocks still holds the previous round's blocks
        // while that pass runs. The assignment falls inside the margin time.
        tab.blocks = blocks;
        margins.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("  of which parse %.2f ms, translations %.2f ms, numbers %.2f ms, margin pass %.2f ms (medians of 20, a keystroke before each)\n",
                median(parses), median(translations), median(numbers), median(margins));
    std::printf("  (a parse from nothing, as at opening: %.2f ms)\n", median(fresh));

    // Bad input: how long the editor is busy with it, and a keystroke after.
    if (QCoreApplication::arguments().contains(QStringLiteral("--no-bad-input")))
        return 0;
    // size() counts UTF-16 units, not bytes: the loop stops once the text has at least 5,242,880
    // of them.
    QString big;
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += QStringLiteral("Legenda número %1 com algum texto\n\n").arg(i);
    QString garbage;
    // A fixed seed gives the same garbage on every run. The unsigned product wraps at 32 bits by
    // definition, and the remainder keeps each character below 0xD000, so no surrogates occur. The
    // first round gives 0x7C55.
    quint32 seed = 7;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += QChar(char16_t((seed >> 8) % 0xD000));
    }
    const QList<std::pair<const char *, QString>> inputs = {
        {"5 MB paste (refused)", big},
        {"largest paste taken (1 000 000 characters)", big.left(ombrel::editor::Workspace::maxPasteChars)},
        {"binary garbage (200 000 characters)", garbage}, {"one 100 000-character line", QString(100000, QLatin1Char('a'))}};
    // --bad-input=<start of a name> runs only that one (for profiling).
    QString only;
    // The prefix is 12 characters long, hence mid(12). If the option is repeated the last one
    // wins, and an empty value runs all the inputs. The match is case-sensitive:
    // --bad-input=binary picks the garbage.
    for (const QString &arg : QCoreApplication::arguments())
        if (arg.startsWith(QLatin1String("--bad-input=")))
            only = arg.mid(12);
    for (const auto &[name, text] : inputs) {
        if (!only.isEmpty() && !QString::fromLatin1(name).startsWith(only))
            continue;
        // Each input gets a new tab, so it is not pasted on top of the one before. The clipboard
        // is filled before the timer starts.
        Tab &t = ws.newDoc(NewDocOptions{});
        QApplication::clipboard()->setText(text);
        QElapsedTimer paste;
        paste.start();
        view.paste();
        // Inside the paste's time on purpose: work the paste leaves in the event queue keeps the
        // editor busy too.
        QCoreApplication::processEvents();
        const double pasteMs = paste.nsecsElapsed() / 1e6;
        QElapsedTimer r;
        r.start();
        ws.refresh(true);
        const double refreshMs = r.nsecsElapsed() / 1e6;
        std::vector<double> after;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer k;
            k.start();
            QTest::keyClick(&view, Qt::Key_X);
            after.push_back(k.nsecsElapsed() / 1e6);
        }
        std::printf("%s: paste %.0f ms, refresh %.0f ms, keystroke after it median %.2f ms (%d lines)\n", name, pasteMs,
                    refreshMs, median(after), t.doc->lineCount());
    }
    return 0;
}
