// Spell checking beside the preview in a bilingual script of 2000 surtitles
// (Portuguese with an English translation): what the first check costs and
// how long it holds the interface at a time, and what it adds to the refresh
// after a pause in typing once the script has been checked (the editor's
// goal: under 8 ms with the preview shown). Prints the workload and medians.
#include "BenchFit.h"
#include "BenchKit.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/spell/SpellCheck.h"
#include "editor/spell/SpellLayer.h"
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
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel::editor;
namespace pres = ombrel::presentation;

namespace {

const QStringList portuguese = QStringLiteral(
    "amor coração noite cidade sempre nunca tempo vida morte fogo olhar rosa mão sangue cantar partir ficar "
    "esperar querida senhor senhora soldado cigana taberna praça ponte porta janela carta segredo destino "
    "liberdade ciúme promessa traição perdão sonho lágrima sorriso beijo flor vento mar terra céu estrela "
    "quero posso devo vou sei digo vejo ouço tenho sinto amo odeio choro rio canto danço corro fujo volto "
    "depressa devagar agora depois antes aqui ali longe perto dentro fora muito pouco mais menos tão tanto "
    "meu minha teu tua seu sua nosso nossa este esta aquele aquela isto aquilo tudo nada alguém ninguém "
    "coraçao nôite sempri cidadi").split(u' ');
const QStringList english = QStringLiteral(
    "love heart night city always never time life death fire look rose hand blood sing leave stay wait "
    "darling sir madam soldier gypsy tavern square bridge door window letter secret fate freedom jealousy "
    "promise betrayal forgiveness dream tear smile kiss flower wind sea earth sky star want can must go "
    "know say see hear have feel hate cry laugh dance run flee return quickly slowly now later before here "
    "there far near inside outside much little more less so my your his her our this that everything "
    "nothing someone nobody hart nite allways").split(u' ');

// The same script every run: words drawn by a fixed sequence.
QString script(int surtitles)
{
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(n));
    };
    auto line = [&](const QStringList &words, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << words[next(int(words.size()))];
        out.first()[0] = out.first()[0].toUpper();
        return out.join(u' ');
    };
    QString s = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Carmen\n#= Línguas: pt, en\n\n");
    for (int i = 0; i < surtitles; ++i) {
        if (i % 25 == 3) {
            s += QStringLiteral("[TIRA]\n\n");
            continue;
        }
        s += QStringLiteral("- ") + line(portuguese, 4 + next(3)) + QStringLiteral(",\n- ") + line(portuguese, 3 + next(3))
             + QStringLiteral(".\n#[en] - ") + line(english, 4 + next(3)) + QStringLiteral(",\n#[en] - ")
             + line(english, 3 + next(3)) + QStringLiteral(".\n# nota %1\n\n").arg(i);
    }
    return s;
}

struct Bench {
    QuietHost host;
    EditorView view;
    Workspace ws{view, host};
    SpellCheck check{ws};
    SpellLayer layer{ws, check};
    EditingCommands editing{ws};
    NumberingCommands numbering{ws};
    PreviewPanel panel;
    Preview preview{ws, editing, numbering, panel, Preview::Hooks{{}, {}, [this] { return ws.fit()->maxLines(); }}};

    void paint()
    {
        view.viewport()->repaint();
        panel.view().viewport()->repaint();
    }
};

struct FirstCheck {
    double open = 0;      // the opening's own refresh, first slice included
    double total = 0;     // until the whole script is checked
    double longest = 0;   // the longest the checking held the event loop in one go
};

// Opens `text` and serves events until the check is done, timing each turn.
FirstCheck openAndCheck(Bench &b, const QString &text)
{
    FirstCheck f;
    NewDocOptions o;
    o.text = text;
    QElapsedTimer all;
    all.start();
    b.check.takeLongestTurnMs();
    b.ws.newDoc(o);
    f.open = all.nsecsElapsed() / 1e6;
    while (b.check.busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    f.total = all.nsecsElapsed() / 1e6;
    f.longest = b.check.takeLongestTurnMs();
    b.paint();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ombrel::presentation::ensureCarriedFonts();
    Bench b;
    DefaultFit measured;
    showMeasured(b, measured);
    b.preview.setShown(true);

    const QString text = script(2000);
    int lines = 0;
    for (QStringView l : QStringView(text).split(u'\n'))
        lines += !l.isEmpty();
    std::printf("workload: 2000 surtitles, pt with en translations (%lld characters, %d lines), preview shown 600x1000 "
                "px, editor 800x1000 px, dictionaries pt_PT and en_US\n",
                (long long)text.size(), lines);

    // Cold: the dictionaries load on a worker, every word is new.
    QElapsedTimer load;
    load.start();
    const FirstCheck cold = openAndCheck(b, text);
    std::printf("first check, cold (dictionaries loading on a worker, every word new): opening %.1f ms, the whole "
                "script checked %.0f ms after, in slices of at most %.2f ms; %lld line texts checked, %d unknown words\n",
                cold.open, cold.total, cold.longest, (long long)b.check.linesChecked(), b.check.unknownCount());
    b.ws.dropTab(b.ws.activeIndex());

    // Another script: the dictionaries and their words known, the lines new.
    std::vector<double> opens, totals, longest;
    for (int i = 0; i < 5; ++i) {
        const FirstCheck warm = openAndCheck(b, text);
        opens.push_back(warm.open);
        totals.push_back(warm.total);
        longest.push_back(warm.longest);
        b.ws.dropTab(b.ws.activeIndex());
    }
    b.check.setEnabled(false);
    std::vector<double> opensOff;
    for (int i = 0; i < 5; ++i) {
        NewDocOptions o;
        o.text = text;
        QElapsedTimer t;
        t.start();
        b.ws.newDoc(o);
        opensOff.push_back(t.nsecsElapsed() / 1e6);
        b.ws.dropTab(b.ws.activeIndex());
    }
    b.check.setEnabled(true);
    std::printf("first check of a newly opened script (words known): opening %.1f ms against %.1f ms without spell "
                "checking, the whole script checked %.0f ms after, in slices of at most %.2f ms (medians of 5)\n",
                median(opens), median(opensOff), median(totals), median(longest));

    // Steady state: a letter typed in the middle, then the refresh after the pause and the repaint.
    openAndCheck(b, text);
    Tab &tab = *b.ws.active();
    QTextCursor c = b.view.textCursor();
    int middle = tab.doc->lineCount() / 2;
    while (!tab.doc->line(middle).startsWith(QStringLiteral("- ")))
        ++middle;
    c.setPosition(tab.doc->block(middle).position());
    c.movePosition(QTextCursor::EndOfBlock);
    b.view.setTextCursor(c);
    b.view.centerCursor();
    QCoreApplication::processEvents();
    // Letters added, never taken back: each refresh finds a line text it has not checked.
    quint32 seed = 7;
    // Each round types into a line of its own, so that no round types into longer lines than another.
    int round = 0;
    std::vector<double> checking, refreshOn, refreshOff, editorPaints, previewPaints;
    // The spell check set and settled, and the cursor at the end of the next round's line.
    auto nextLine = [&](bool on) {
        b.check.setEnabled(on);
        b.check.finish();
        int at = middle + 5 * ++round;
        while (!tab.doc->line(at).startsWith(QStringLiteral("- ")))
            ++at;
        QTextCursor c = b.view.textCursor();
        c.setPosition(tab.doc->block(at).position());
        c.movePosition(QTextCursor::EndOfBlock);
        b.view.setTextCursor(c);
        QCoreApplication::processEvents();
    };
    auto typing = [&](bool on, std::vector<double> &refreshes) {
        nextLine(on);
        b.check.takeLongestTurnMs();
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1664525u + 1013904223u;
            QTest::keyClick(&b.view, i % 8 == 7 ? Qt::Key_Space : Qt::Key(Qt::Key_A + int((seed >> 8) % 26)));
            QElapsedTimer t;
            t.start();
            b.ws.refresh(true);
            const double r = t.nsecsElapsed() / 1e6;
            QElapsedTimer p;
            p.start();
            b.view.viewport()->repaint();
            editorPaints.push_back(p.nsecsElapsed() / 1e6);
            p.restart();
            b.panel.view().viewport()->repaint();
            previewPaints.push_back(p.nsecsElapsed() / 1e6);
            refreshes.push_back(t.nsecsElapsed() / 1e6);
            (on ? refreshOn : refreshOff).push_back(r);
            if (on)
                checking.push_back(b.check.takeLongestTurnMs());
            b.check.finish();
        }
    };
    // As the application runs: the key's own paint done first, then the
    // refresh and the paint of what it marked changed, served by the event loop.
    std::vector<double> servedOn, servedOff;
    auto served = [&](bool on, std::vector<double> &times) {
        nextLine(on);
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1664525u + 1013904223u;
            QTest::keyClick(&b.view, i % 8 == 7 ? Qt::Key_Space : Qt::Key(Qt::Key_A + int((seed >> 8) % 26)));
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            b.ws.refresh(true);
            QCoreApplication::processEvents();
            times.push_back(t.nsecsElapsed() / 1e6);
            b.check.finish();
        }
    };
    std::vector<double> off, on, off2, on2;
    typing(false, off);
    typing(true, on);
    typing(false, off2);
    typing(true, on2);
    off.insert(off.end(), off2.begin(), off2.end());
    on.insert(on.end(), on2.begin(), on2.end());
    const qint64 before = b.check.linesChecked();
    std::vector<double> one;
    typing(true, one);
    std::printf("refresh after a pause in typing, with the preview and the repaint: without spell checking %.2f ms, "
                "with it %.2f ms (medians of 120, alternated); the spell check's own part of the refresh %.2f ms (median), %.1f line "
                "texts checked per refresh\n",
                median(off), median(on), median(checking), double(b.check.linesChecked() - before) / 60.0);
    std::printf("of which the refresh without the repaint: without spell checking %.2f ms, with it %.2f ms\n",
                median(refreshOff), median(refreshOn));
    std::printf("and the repaint: the editor %.2f ms, the preview %.2f ms (medians of 300)\n", median(editorPaints),
                median(previewPaints));
    served(false, servedOff);
    served(true, servedOn);
    served(false, servedOff);
    served(true, servedOn);
    std::printf("as the event loop serves it (the key's paint first, then the refresh and the paint of what it changed): "
                "without spell checking %.2f ms, with it %.2f ms (medians of 120, alternated)\n",
                median(servedOff), median(servedOn));
    return 0;
}
