// Input that once froze the window: the editor, with its checks, styling,
// margins and preview, stays responsive while it takes it in. A timer that
// should fire every few milliseconds measures how late the event loop lets
// it run while the work goes on; a window that answers within a second is
// responsive (no timing of the work itself: that is the benchmarks' job).
#include "FakeHost.h"
#include "editor/preview/Preview.h"
#include "editor/preview/PreviewPanel.h"
#include "editor/preview/PreviewView.h"
#include "editor/style/FitMeasure.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditingCommands.h"
#include "editor/workspace/NumberingCommands.h"
#include "editor/workspace/Workspace.h"
#include "exchange/pptx/PptxImport.h"
#include "presentation/CarriedFonts.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::editor;
namespace pres = ombrel::presentation;

namespace {

struct BoxFit : FitMeasure {
    pres::MeasuringBox &box;
    pres::Area area;
    pres::SurtitleLetter letter;
    BoxFit(pres::MeasuringBox &b, pres::Area a, pres::SurtitleLetter l) : box(b), area(a), letter(l) {}
    int maxLines() const override { return box.maxLines(area, letter); }
    std::optional<int> lineFit(const QString &line) const override { return box.lineFit(area, letter, {line}).value(0); }
    void measureAhead(const QStringList &lines) const override { (void)box.lineFit(area, letter, lines); }
    QString profileName() const override { return QStringLiteral("Predefinição"); }
};

// The longest wait of a timer due every 5 ms, while `work` runs and the
// event loop then settles (refresh after the typing pause, paints).
qint64 longestWait(const std::function<void()> &work, int settleMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    QTimer::singleShot(0, work);
    QTest::qWait(settleMs);
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    qInfo("the event loop waited at most %lld ms", longest);
    return longest;
}

QString tallSurtitle(int lines)
{
    QString s = QStringLiteral("#= Título: Alta\n\nAntes\n\n");
    for (int i = 0; i < lines; ++i)
        s += QStringLiteral("Linha %1 de uma legenda alta demais\n").arg(i);
    return s + QStringLiteral("\nDepois\n");
}

// One slide holding `lines` lines, as the PowerPoint reader gives it.
QString importedTallSlide(int lines)
{
    QList<exchange::ImportedSlide> slides;
    slides.append({1, true, {QStringLiteral("Título"), QStringLiteral("Alta")}, {}});
    exchange::ImportedSlide slide;
    slide.n = 2;
    for (int i = 0; i < lines; ++i)
        slide.lines.append(QStringLiteral("Linha %1 de um diapositivo cheio").arg(i));
    slides.append(slide);
    return exchange::importScriptText(exchange::importResult(slides), QDate(2027, 1, 1));
}

} // namespace

class TestResponsiveness : public QObject {
    Q_OBJECT

    FakeHost host;
    EditorView view;
    Workspace ws{view, host};
    EditingCommands editing{ws};
    NumberingCommands numbering{ws};
    PreviewPanel panel;
    Preview preview{ws, editing, numbering, panel, Preview::Hooks{{}, {}, [this] { return ws.fit()->maxLines(); }}};
    std::unique_ptr<pres::FitCheck> check;
    std::unique_ptr<BoxFit> fit;

private Q_SLOTS:
    void initTestCase()
    {
        pres::ensureCarriedFonts();
        const Json profile = pres::defaultProfile();
        const auto area = pres::areaFrom(profile["area"]);
        const auto letter = pres::letterFrom(profile["font"], profile["weight"]);
        check = std::make_unique<pres::FitCheck>(pres::measuringBox(), area, letter);
        fit = std::make_unique<BoxFit>(pres::measuringBox(), area, letter);
        ws.setFit(fit.get(), check.get());
        panel.view().painter().setLetter(letter);
        view.resize(800, 700);
        panel.resize(500, 700);
        view.show();
        panel.show();
        preview.setShown(true);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one surtitle of 3000 lines") << tallSurtitle(3000);
        QTest::newRow("one slide of 3000 lines imported") << importedTallSlide(3000);
    }
    // Opened, refreshed after the pause, painted with its preview card, then
    // scrolled through and typed into.
    void opening()
    {
        QFETCH(QString, text);
        pres::measuringBox().resetFitCache();
        const qint64 wait = longestWait(
            [&] {
                NewDocOptions o;
                o.text = text;
                ws.newDoc(o);
                QTextCursor c = view.textCursor();
                c.setPosition(ws.active()->doc->block(ws.active()->doc->lineCount() / 2).position());
                view.setTextCursor(c);
                view.centerCursor();
                QTest::keyClicks(&view, QStringLiteral("mais"));
            },
            Workspace::refreshDelayMs + 400);
        QVERIFY2(wait < 1000, qPrintable(QStringLiteral("the window waited %1 ms").arg(wait)));
        QVERIFY(ws.active()->doc->lineCount() > 3000);
        ws.dropTab(ws.activeIndex());
    }

    void typing_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("a line of 100 000 characters")
            << QStringLiteral("Larga\n\n") + QString(100000, QLatin1Char('m')) + QStringLiteral("\n\nFim");
    }
    // Pasted into an empty script, then typed into the middle of its longest
    // line, each key with the refresh that follows the pause.
    void typing()
    {
        QFETCH(QString, pasted);
        ws.newDoc(NewDocOptions{});
        QApplication::clipboard()->setText(pasted);
        const qint64 pasting = longestWait([&] { view.paste(); }, Workspace::refreshDelayMs + 400);
        QVERIFY2(pasting < 1000, qPrintable(QStringLiteral("the paste held the window %1 ms").arg(pasting)));
        QTextBlock longest = ws.active()->doc->doc().firstBlock();
        for (QTextBlock b = longest; b.isValid(); b = b.next())
            if (b.length() > longest.length())
                longest = b;
        QTextCursor c = view.textCursor();
        c.setPosition(longest.position() + longest.length() / 2);
        view.setTextCursor(c);
        const qint64 typing = longestWait([&] { QTest::keyClicks(&view, QStringLiteral("abcdef")); },
                                          Workspace::refreshDelayMs + 400);
        QVERIFY2(typing < 1000, qPrintable(QStringLiteral("typing held the window %1 ms").arg(typing)));
        QVERIFY(ws.active()->doc->text().contains(QStringLiteral("abcdef")));
        ws.dropTab(ws.activeIndex());
    }
};

QTEST_MAIN(TestResponsiveness)
#include "tst_responsiveness.moc"
