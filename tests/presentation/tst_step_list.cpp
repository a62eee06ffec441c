// The console's list of steps as drawn: a row is cut only where it reaches
// the list's edge, at every width of the list and letter size, and when the
// text must give way, the verdicts, errors and marks after it still show.
#include "presentation/CarriedFonts.h"
#include "presentation/console/ConsoleModel.h"
#include "presentation/console/StepList.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

using namespace ombrel::presentation;

namespace {

Step surtitle(const QStringList &lines, int num)
{
    Step s;
    s.lines = lines;
    s.num = num;
    return s;
}

const QString toreador = QStringLiteral("Toreador, em guarda! E pensa, sim, pensa ao combater, ");

// The rows of the fixture, with what each shows after its number.
struct Fixture {
    std::unique_ptr<ConsoleModel> model;
    QList<Fit> verdicts;
    QList<QStringList> shown;

    Fixture()
    {
        QList<Step> all;
        all << surtitle({QStringLiteral("Eureka! Tive uma ideia!")}, 5);
        all << surtitle({QStringLiteral("- Estala uma folha!"), QStringLiteral("- Onde?")}, 10);
        all << surtitle({QStringLiteral("Vem cá, Carmen!")}, 15);
        all.last().notes = QStringList{QStringLiteral("entra pela esquerda, devagar")};
        all << surtitle({QStringLiteral("Eureka!")}, 20);
        all << surtitle({toreador.repeated(12).trimmed()}, 25);
        all << surtitle({toreador.repeated(3).trimmed()}, 30);
        all.last().err = QStringList{QStringLiteral("negrito ou itálico sem fecho")};
        all << surtitle({QStringLiteral("Adeus!")}, 35);
        all.last().tiraAfter = true;
        shown = {{QStringLiteral("Eureka! Tive uma ideia!")},
                 {QStringLiteral("– Estala uma folha! / – Onde?")},
                 {QStringLiteral("Vem cá, Carmen!"), QStringLiteral("# entra pela esquerda, devagar")},
                 {QStringLiteral("Eureka!"), QStringLiteral("◆ falta TIRA")},
                 {toreador.repeated(12).trimmed()},
                 {toreador.repeated(3).trimmed(), QStringLiteral("⚠ não cabe"),
                  QStringLiteral("✖ negrito ou itálico sem fecho")},
                 {QStringLiteral("Adeus!"), QStringLiteral("TIRA")}};
        verdicts = {Fit::Fits, Fit::Fits, Fit::Fits, Fit::Fits, Fit::Fits, Fit::Wide, Fit::Fits};
        model = std::make_unique<ConsoleModel>(all, 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
        // A mark on "Eureka!", made while it was on air.
        model->setCue(3);
        model->showCue();
        model->toggleMark(QLatin1Char('t'), 0);
    }
};

// The light theme's console, near enough.
ConsoleColours colours()
{
    ConsoleColours c;
    c.bg = QColor(0xfa, 0xf9, 0xf7);
    c.fg = QColor(0x1c, 0x1c, 0x1c);
    c.mut = QColor(0x70, 0x6c, 0x66);
    c.line = QColor(0xe4, 0xe1, 0xdc);
    c.acc = QColor(0x2f, 0x6f, 0xd0);
    c.accsoft = QColor(0xdd, 0xe8, 0xf8);
    c.air = c.black = c.err = QColor(0xc0, 0x30, 0x30);
    c.airsoft = QColor(0xf6, 0xdc, 0xdc);
    c.warn = QColor(0xb0, 0x70, 0x00);
    c.mark = QColor(0x80, 0x40, 0xb0);
    c.note = QColor(0x40, 0x80, 0x60);
    return c;
}

// The fixture's list at `width`, with letters of `letterPx`, as drawn.
QImage drawn(StepList &list, const Fixture &f, int width, int letterPx)
{
    QFont letter(QStringLiteral("Source Sans 3"));
    letter.setPixelSize(letterPx);
    list.setFont(letter);
    list.setColours(colours());
    list.resize(width, 600);
    list.rebuild(*f.model, f.verdicts);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return {};
    return list.viewport()->grab().toImage();
}

struct RowInk {
    int textStart = -1; // first column of the text after the number
    int end = -1;       // last column with ink
    bool ellipsis = false;
};

// Where a row's ink lies against its own background (taken at the list's
// right edge, which no row reaches), the row's bottom rule left out.
RowInk inkOf(const QImage &image, const QRect &row, int letterPx)
{
    const auto differs = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))}) > 48;
    };
    QList<int> top(image.width(), -1), bottom(image.width(), -1);
    const int y0 = row.top() + 1, y1 = row.bottom() - 2;
    for (int x = 5; x < image.width(); ++x) // past the live or cue bar
        for (int y = y0; y <= y1; ++y)
            if (differs(image.pixel(x, y), image.pixel(image.width() - 1, y))) {
                if (top[x] < 0)
                    top[x] = y;
                bottom[x] = y;
            }
    RowInk ink;
    int blank = 0;
    bool inNumber = false;
    for (int x = 5; x < image.width(); ++x) {
        if (top[x] < 0) {
            ++blank;
            continue;
        }
        if (!inNumber)
            inNumber = true;
        else if (ink.textStart < 0 && blank >= 10) // the gap after the number
            ink.textStart = x;
        blank = 0;
        ink.end = x;
    }
    // An ellipsis is three dots on the baseline: its last letter-width of
    // ink stays low, where any letter rises at least to the x-height.
    int high = y1, low = y0;
    for (int x = std::max(0, ink.end - letterPx * 3 / 4); x <= ink.end; ++x)
        if (top[x] >= 0) {
            high = std::min(high, top[x]);
            low = std::max(low, bottom[x]);
        }
    ink.ellipsis = ink.end >= 0 && low - high < letterPx / 4;
    return ink;
}

} // namespace

class StepListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ensureCarriedFonts(); }

    void rowsAreCutOnlyAtTheEdge_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("letterPx");
        for (int width : {300, 420, 640, 900, 1600})
            for (int px : {12, 14, 18, 24})
                QTest::addRow("%d px wide, %d px letters", width, px) << width << px;
    }
    void rowsAreCutOnlyAtTheEdge()
    {
        QFETCH(int, width);
        QFETCH(int, letterPx);
        Fixture f;
        StepList list;
        const QImage image = drawn(list, f, width, letterPx);
        QCOMPARE(image.width(), width);
        const QFontMetricsF fm(list.font());
        // The last letter's side bearing and the rounding of its position.
        const double bearing = 2 + letterPx / 5.0;
        // A cut leaves free at most the gap before a piece, a letter with
        // its ellipsis that did not fit, and the row's end.
        const double slack = 12 + fm.horizontalAdvance(QStringLiteral("W…")) + 8;
        for (int i = 0; i < f.model->count(); ++i) {
            const QRect row = list.visualItemRect(list.item(i));
            QVERIFY2(row.height() > fm.height(), qPrintable(QStringLiteral("row %1 lower than its letters").arg(i)));
            QVERIFY2(row.bottom() < image.height(), "the fixture's rows fit the list's height");
            const RowInk ink = inkOf(image, row, letterPx);
            const QString where = QStringLiteral("row %1 (%2…): text at %3, ends at %4%5")
                                      .arg(i).arg(f.shown[i].first().left(12)).arg(ink.textStart).arg(ink.end)
                                      .arg(ink.ellipsis ? QStringLiteral(" with an ellipsis") : QString());
            QVERIFY2(ink.textStart > 0, qPrintable(where));
            QVERIFY2(ink.end < width - 2, qPrintable(where + QStringLiteral(": past the list's edge")));
            double natural = 0;
            for (const QString &piece : f.shown[i])
                natural += fm.horizontalAdvance(piece);
            if (ink.ellipsis) {
                QVERIFY2(ink.end >= width - slack, qPrintable(where + QStringLiteral(": cut with room left")));
            } else {
                // Whole, or, when the text gave way to what follows it, full to the edge.
                QVERIFY2(ink.end >= std::min(ink.textStart + natural - bearing, width - slack),
                         qPrintable(where + QStringLiteral(": a piece is missing or cut short")));
            }
            if (i == 4) // longer than any list
                QVERIFY2(ink.ellipsis, qPrintable(where));
            if (width == 1600 && i != 4)
                QVERIFY2(!ink.ellipsis, qPrintable(where + QStringLiteral(": cut with the whole row free")));
        }
    }

    void theErrorShowsWhenTheTextIsCut()
    {
        Fixture f;
        StepList list;
        const QImage image = drawn(list, f, 640, 14);
        const QFontMetricsF fm(list.font());
        const RowInk ink = inkOf(image, list.visualItemRect(list.item(5)), 14);
        // The text alone is nearly as wide as the list: it gives way.
        QVERIFY(ink.textStart + fm.horizontalAdvance(f.shown[5][0]) > 640 - 200);
        QVERIFY(!ink.ellipsis);
        QVERIFY(ink.end >= 640 - fm.horizontalAdvance(QLatin1Char('W')) - 8);
        QVERIFY(list.tipAt(list.visualItemRect(list.item(5)).center())
                    .contains(QStringLiteral("Erro no texto da legenda, como no editor")));
    }
};

QTEST_MAIN(StepListTest)
#include "tst_step_list.moc"
