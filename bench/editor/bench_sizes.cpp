// How the editor's costs grow with the size of what it holds: scripts of
// 2000 to 20 000 surtitles, one surtitle of 1000 and 3000 lines, one line of
// 10 000 and 100 000 characters, a paste of 200 000 characters of binary
// garbage. For each: opening (to the first paint, the preview shown), the
// refresh after a pause in typing, and a keystroke; then each figure as a
// ratio to the smallest size of its series. Prints the workload and medians.
//
// --only=<start of a series name> runs one series (for profiling);
// --no-preview leaves the preview hidden; --paint-keys times each keystroke
// of the series opened with the editor's paint after it.
#include "BenchFit.h"
#include "BenchKit.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/style/FitMeasure.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "presentation/CarriedFonts.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel::editor;
namespace pres = ombrel::presentation;

namespace {

QString tallSurtitle(int lines)
{
    QString s = QStringLiteral("#= Título: Alta\n\nAntes\n\n");
    for (int i = 0; i < lines; ++i)
        s += QStringLiteral("Linha %1 de uma legenda alta demais\n").arg(i);
    return s + QStringLiteral("\nDepois\n");
}

QString wideLine(int characters)
{
    QString line;
    for (int i = 0; line.size() < characters; ++i)
        line += QStringLiteral("palavra%1 ").arg(i % 10);
    line.truncate(characters);
    return QStringLiteral("#= Título: Larga\n\nAntes\n\n") + line + QStringLiteral("\n\nDepois\n");
}

QString garbage(int characters)
{
    QString g;
    quint32 seed = 7;
    for (int i = 0; i < characters; ++i) {
        seed = seed * 1103515245u + 12345u;
        g += QChar(char16_t((seed >> 8) % 0xD000));
    }
    return g;
}

struct Figures {
    double open = 0, refresh = 0, key = 0;
};

struct Bench {
    QuietHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands editing{ws};
    NumberingCommands numbering{ws};
    PreviewPanel panel;
    Preview preview{ws, editing, numbering, panel, Preview::Hooks{{}, {}, [this] { return ws.fit()->maxLines(); }}};
    bool withPreview = true;
    bool paintKeys = false;   // each keystroke timed with the editor's paint after it

    void paint()
    {
        view.viewport()->repaint();
        view.margins().repaint();
        if (withPreview)
            panel.view().viewport()->repaint();
    }

    // The cursor at the end of the line in the middle of the text, or in
    // the middle of a line of thousands of characters.
    void cursorMid()
    {
        Tab &tab = *ws.active();
        QTextCursor c = view.textCursor();
        c.setPosition(tab.doc->block(tab.doc->lineCount() / 2).position());
        c.movePosition(QTextCursor::EndOfBlock);
        for (QTextBlock b = tab.doc->doc().firstBlock(); b.isValid(); b = b.next())
            if (b.length() > 1000)
                c.setPosition(b.position() + b.length() / 2);
        view.setTextCursor(c);
        view.ensureCursorVisible();
        QCoreApplication::processEvents();
    }

    // What no keystroke in the cursor's line can cost less than: one Qt
    // layout of that line, as a change to it asks for (printed for lines
    // long enough for it to matter).
    void printLayoutFloor()
    {
        const QTextBlock block = view.textCursor().block();
        if (block.length() <= EditorView::costlyLine)
            return;
        QTextLayout *layout = block.layout();
        std::vector<double> t;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer timer;
            timer.start();
            layout->setFormats(layout->formats());   // drops its lines and shaped letters
            (void)view.document()->documentLayout()->blockBoundingRect(block);
            t.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("  (the cursor's line of %d characters: one Qt layout of it alone %.2f ms, median of 10)\n",
                    block.length() - 1, median(t));
    }

    Figures typing(int keys, int refreshes)
    {
        Figures f;
        std::vector<double> k, r;
        for (int i = 0; i < keys; ++i) {
            QElapsedTimer t;
            t.start();
            QTest::keyClick(&view, i % 2 ? Qt::Key_Backspace : Qt::Key_A);
            if (paintKeys) {
                view.viewport()->repaint();
                view.margins().repaint();
            }
            k.push_back(t.nsecsElapsed() / 1e6);
        }
        for (int i = 0; i < refreshes; ++i) {
            QTest::keyClick(&view, i % 2 ? Qt::Key_Backspace : Qt::Key(Qt::Key_B + i / 2));
            QElapsedTimer t;
            t.start();
            ws.refresh(true);
            paint();
            r.push_back(t.nsecsElapsed() / 1e6);
        }
        f.key = median(k);
        f.refresh = median(r);
        printLayoutFloor();
        return f;
    }

    Figures measure(const QString &text, int opens, int keys, int refreshes)
    {
        preview.setShown(withPreview);
        std::vector<double> o;
        for (int i = 0; i < opens; ++i) {
            pres::measuringBox().resetFitCache();
            NewDocOptions options;
            options.text = text;
            QElapsedTimer t;
            t.start();
            ws.newDoc(options);
            paint();
            o.push_back(t.nsecsElapsed() / 1e6);
            if (i + 1 < opens)
                ws.dropTab(ws.activeIndex());
        }
        cursorMid();
        Figures f = typing(keys, refreshes);
        f.open = median(o);
        ws.dropTab(ws.activeIndex());
        return f;
    }

    // A paste into an empty script: the paste with its refresh and paint,
    // then keystrokes after it.
    Figures paste(const QString &text, int keys)
    {
        preview.setShown(withPreview);
        ws.newDoc(NewDocOptions{});
        QApplication::clipboard()->setText(text);
        QElapsedTimer t;
        t.start();
        view.paste();
        QCoreApplication::processEvents();
        const double pasted = t.nsecsElapsed() / 1e6;
        ws.refresh(true);
        const double refreshed = t.nsecsElapsed() / 1e6;
        view.viewport()->repaint();
        view.margins().repaint();
        const double editorPainted = t.nsecsElapsed() / 1e6;
        paint();
        Figures f;
        f.open = t.nsecsElapsed() / 1e6;
        std::printf("  (%lld characters: the paste %.0f ms, the refresh %.0f ms, the editor's paint %.0f ms, the "
                    "preview's %.0f ms; %d lines)\n",
                    (long long)text.size(), pasted, refreshed - pasted, editorPainted - refreshed, f.open - editorPainted,
                    ws.active()->doc->lineCount());
        std::vector<double> k;
        for (int i = 0; i < keys; ++i) {
            QElapsedTimer kt;
            kt.start();
            QTest::keyClick(&view, i % 2 ? Qt::Key_Backspace : Qt::Key_X);
            k.push_back(kt.nsecsElapsed() / 1e6);
        }
        f.key = median(k);
        printLayoutFloor();
        QElapsedTimer r;
        r.start();
        ws.refresh(true);
        paint();
        f.refresh = r.nsecsElapsed() / 1e6;
        ws.dropTab(ws.activeIndex());
        return f;
    }
};

void printSeries(const char *name, const char *unit, const std::vector<std::pair<int, Figures>> &rows)
{
    if (rows.empty())
        return;
    std::printf("\n%s\n  %-10s %12s %8s %14s %8s %14s %8s\n", name, unit, "open ms", "×", "refresh ms", "×",
                "keystroke ms", "×");
    const Figures &first = rows.front().second;
    for (const auto &[size, f] : rows)
        std::printf("  %-10d %12.1f %8.2f %14.2f %8.2f %14.3f %8.2f\n", size, f.open, f.open / first.open, f.refresh,
                    f.refresh / first.refresh, f.key, f.key / first.key);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pres::ensureCarriedFonts();
    Bench b;
    DefaultFit measured;
    showMeasured(b, measured);
    QString only;
    for (const QString &arg : QCoreApplication::arguments()) {
        if (arg.startsWith(QLatin1String("--only=")))
            only = arg.mid(7);
        if (arg == QLatin1String("--no-preview"))
            b.withPreview = false;
        if (arg == QLatin1String("--paint-keys"))
            b.paintKeys = true;
    }
    const auto wanted = [&](const char *series) { return only.isEmpty() || QString::fromLatin1(series).startsWith(only); };
    std::printf("workload: editor 800x1000 px, preview 600x1000 px %s, checks against the built-in profile; open = "
                "new tab to the first paint with the fit cache cleared (median of 3); refresh = parse, numbers, checks, "
                "margins, preview and paint after a keystroke (median of 10); keystroke = one key, no refresh "
                "(median of 100)\n",
                b.withPreview ? "shown" : "hidden");
    // Warm the fonts.
    b.measure(traviataScript(50), 1, 2, 2);

    if (wanted("surtitles")) {
        std::vector<std::pair<int, Figures>> rows;
        // --size=N --keys=K: one size, K keystrokes (to profile a keystroke).
        QList<int> sizes{2000, 5000, 10000, 20000};
        int keys = 100;
        for (const QString &arg : QCoreApplication::arguments()) {
            if (arg.startsWith(QLatin1String("--size=")))
                sizes = {arg.mid(7).toInt()};
            if (arg.startsWith(QLatin1String("--keys=")))
                keys = arg.mid(7).toInt();
        }
        for (int n : sizes)
            rows.emplace_back(n, b.measure(traviataScript(n), 3, keys, 10));
        printSeries("surtitles: a script of N surtitles of two lines and a note", "N", rows);
    }
    if (wanted("tall")) {
        std::vector<std::pair<int, Figures>> rows;
        for (int n : {1000, 3000})
            rows.emplace_back(n, b.measure(tallSurtitle(n), 3, 100, 10));
        printSeries("tall: one surtitle of N lines", "lines", rows);
    }
    if (wanted("huge")) {
        std::vector<std::pair<int, Figures>> rows;
        for (int n : {10000, 100000})
            rows.emplace_back(n, b.measure(tallSurtitle(n), 1, 20, 3));
        printSeries("huge: one surtitle of N lines (one opening)", "lines", rows);
    }
    if (wanted("wide")) {
        std::vector<std::pair<int, Figures>> rows;
        for (int n : {10000, 100000})
            rows.emplace_back(n, b.measure(wideLine(n), 3, 100, 10));
        printSeries("wide: one line of N characters (words of 9 letters)", "chars", rows);
    }
    if (wanted("garbage")) {
        std::vector<std::pair<int, Figures>> rows;
        for (int n : {20000, 200000})
            rows.emplace_back(n, b.paste(garbage(n), 100));
        printSeries("garbage: a paste of N characters of binary garbage (open = paste, refresh and paint)", "chars", rows);
    }
    return 0;
}
