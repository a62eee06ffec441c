// A trilingual script presented from the editor on a real X server with four
// monitors (xrandr): the console on A, and projections showing Portuguese on
// B, English on C, and Portuguese with French stacked below it on D, each
// chosen in the "Projetar em" menu as the operator would. Driven with Enter
// typed through the X server (xdotool); what each display shows is read back
// from the X server's own pixels (which rows are lit, in which colour, and
// against a rendering of the expected text) and from the state each output
// received.
#include "EditorWindow.h"
#include "app/Presenting.h"
#include "app/ProjectionScreens.h"
#include "editor/actions/ActionTable.h"
#include "presentation/BoxGeometry.h"
#include "presentation/Profile.h"
#include "presentation/ProjectionBox.h"
#include "presentation/console/BoxPreview.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/window/Monitor.h"
#include "presentation/window/ProjectionView.h"
#include "presentation/window/ProjectionWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

const QColor secondColour(0x40, 0xc0, 0xff);

Json settings()
{
    Json sala = defaultProfile();
    sala["second"] = Json{{"style", "colour"}, {"color", secondColour.name().toStdString()}};
    return Json{{"profile", "Sala"}, {"profiles", {{"Sala", sala}}}};
}

const char *trilingual = "#% Formato: 2\n#= Línguas: pt, en, fr\n#% Numeração: 5 em 5\n\n"
                         "Aonde vais, Carmen?\n#[en] Where are you going, Carmen?\n#[fr] Où vas-tu, Carmen ?\n\n"
                         "Ao teatro.\n#[fr] Au théâtre.\n\n"
                         "Adeus.\n#[en] Goodbye.\n";

Monitor monitorNamed(const QString &name)
{
    for (const Monitor &m : monitors())
        if (m.name == name)
            return m;
    return {};
}

ProjectionWindow *windowOn(const QString &screen)
{
    for (ProjectionWindow *w : ProjectionWindow::findAll())
        if (w->screen() && w->screen()->name() == screen)
            return w;
    return nullptr;
}

QString plain(const std::optional<TextBlock> &text)
{
    if (!text)
        return QStringLiteral("(nada)");
    QStringList rows;
    for (const Row &row : *text) {
        QString r;
        for (const Run &run : row)
            r += run.text;
        rows << r;
    }
    return rows.join(QLatin1Char('/'));
}

// What the output on `screen` received: its rows, and the stacked second's.
QString received(const QString &screen)
{
    const ProjectionWindow *w = windowOn(screen);
    if (!w)
        return QStringLiteral("(sem janela)");
    const ProjectionBox &box = const_cast<ProjectionWindow *>(w)->view().box();
    return box.second() ? plain(box.text()) + QStringLiteral(" | ") + plain(box.second()) : plain(box.text());
}

// The whole X screen as the server has it.
QImage rootPicture()
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    if (!import.waitForFinished(20000))
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The bands of lit rows (text) on one display, top to bottom.
struct Band {
    int top = 0;
    int bottom = 0;
    QColor colour;   // the brightest pixel's colour in the band
};

QList<Band> litBands(const QImage &display)
{
    QList<Band> bands;
    int brightestValue = -1;
    for (int y = 0; y < display.height(); ++y) {
        int best = -1;
        QColor colour;
        const auto *line = reinterpret_cast<const QRgb *>(display.constScanLine(y));
        for (int x = 0; x < display.width(); ++x) {
            const int v = qGray(line[x]);
            if (v > best) {
                best = v;
                colour = QColor(line[x]);
            }
        }
        if (best < 128)
            continue;
        // Rows a few pixels apart are one line of text (accents, descenders).
        if (bands.isEmpty() || y - bands.last().bottom > 12) {
            bands.append({y, y, colour});
            brightestValue = best;
        } else {
            bands.last().bottom = y;
            if (best > brightestValue) {
                brightestValue = best;
                bands.last().colour = colour;
            }
        }
    }
    return bands;
}

QString bandsText(const QList<Band> &bands)
{
    QStringList out;
    for (const Band &b : bands)
        out << QStringLiteral("%1–%2 %3").arg(b.top).arg(b.bottom).arg(b.colour.name());
    return out.join(QStringLiteral("; "));
}

// The display's picture as the one renderer draws `text` in `state`.
QImage reference(const QSize &size, const ProjectionState &state, const SurtitleLetter &letter, const TextBlock &text,
                 const std::optional<TextBlock> &second = std::nullopt)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(state.look.bg);
    ProjectionBox box;
    box.setState(state);
    box.setLetter(letter);
    box.setText(text, second);
    QPainter painter(&image);
    box.paint(painter, fitBox(QRectF(QPointF(0, 0), QSizeF(size))));
    return image;
}

// Mean difference per channel, 0 to 255.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x]))
                   + std::abs(qBlue(la[x]) - qBlue(lb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

bool bluish(const QColor &c) { return c.blue() > 200 && c.red() < 140; }
bool whitish(const QColor &c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

struct Editor : EditorWindow {
    Editor() : EditorWindow(settings())
    {
        window->setGeometry(100, 100, 1100, 600);
        window->show();
        window->activateWindow();
        openScript(trilingual);
    }
    app::Presenting &presenting() { return layer->editor()->presenting(); }
    app::ProjectionScreens &screens() { return layer->editor()->screens(); }
    bool present()
    {
        presenting().setUnattended(true);
        if (!layer->editor()->actions().trigger(QStringLiteral("present")))
            return false;
        return QTest::qWaitFor([this] { return presenting().console() != nullptr; });
    }
    // Chooses `label` in the "Língua em {display}" submenu, as a click would.
    bool chooseLanguage(const QString &display, const QString &label)
    {
        for (QMenu *menu : window->findChildren<QMenu *>())
            if (menu->title() == QStringLiteral("Língua em ") + display)
                for (QAction *a : menu->actions())
                    if (a->text() == label) {
                        a->trigger();
                        return true;
                    }
        return false;
    }
    // Enter on the console as a keyboard types it: through the X server.
    bool enter()
    {
        QWidget *console = presenting().console();
        console->setFocus();
        const int before = presenting().show()->state().shown;
        const QString window = QString::number(console->window()->winId());
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                                          QStringLiteral("key"), QStringLiteral("Return")}) != 0)
            return false;
        return QTest::qWaitFor([&] { return presenting().show()->state().shown == before + 1; });
    }
};

} // namespace

class LanguagesX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with four monitors (run under xvfb-run with four_displays.sh)");
        QStringList names;
        for (QScreen *s : QGuiApplication::screens())
            names << s->name();
        names.sort();
        QCOMPARE(names, (QStringList{"A", "B", "C", "D"}));
    }

    void eachDisplayShowsItsLanguages()
    {
        Editor w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QVERIFY(w.present());
        QVERIFY(QTest::qWaitFor([] { return windowOn("B") && windowOn("C") && windowOn("D"); }));
        QVERIFY(w.chooseLanguage("C", "en"));
        QVERIFY(w.chooseLanguage("D", "pt + fr"));
        // Remembered with the displays, as the setting is kept.
        const std::vector<OutputChoice> &choices = w.screens().choices();
        QCOMPARE(int(choices.size()), 3);
        QCOMPARE(choices[1].langs, (OutputLanguages{"en", {}}));
        QCOMPARE(choices[2].langs, (OutputLanguages{"pt", "fr"}));

        const QString shots = QString::fromLocal8Bit(qgetenv("OMBREL_SHOTS"));
        if (!shots.isEmpty())
            QDir().mkpath(shots);
        const QList<QPair<QString, QRect>> displays{{"B", monitorNamed("B").geometry},
                                                    {"C", monitorNamed("C").geometry},
                                                    {"D", monitorNamed("D").geometry}};
        // Each cue's pictures once the windows have drawn it: the X server is
        // read again until the lit bands come to what the cue should light
        // (or it gives up, and the checks below say what was seen).
        const auto look = [&](int cue, QList<int> bandCounts) {
            QMap<QString, QImage> out;
            for (int attempt = 0; attempt < 30; ++attempt) {
                QTest::qWait(50);
                const QImage root = rootPicture();
                QList<int> counts;
                for (const auto &[name, rect] : displays) {
                    out[name] = root.copy(rect);
                    counts << int(litBands(out[name]).size());
                }
                if (counts == bandCounts) {
                    if (!shots.isEmpty())
                        root.save(QStringLiteral("%1/cue%2.png").arg(shots).arg(cue));
                    break;
                }
            }
            return out;
        };

        const ProjectionState state = w.presenting().show()->state().projection;
        const SurtitleLetter letter = w.presenting().show()->state().letter;

        // 1: every language has the surtitle.
        QVERIFY(w.enter());
        QTRY_COMPARE(received("B"), QStringLiteral("Aonde vais, Carmen?"));
        QCOMPARE(received("C"), QStringLiteral("Where are you going, Carmen?"));
        QCOMPARE(received("D"), QStringLiteral("Aonde vais, Carmen? | Où vas-tu, Carmen ?"));
        QMap<QString, QImage> seen = look(1, {1, 1, 2});
        QList<Band> b = litBands(seen["B"]), c = litBands(seen["C"]), d = litBands(seen["D"]);
        qInfo("cue 1 · B: %s · C: %s · D: %s", qPrintable(bandsText(b)), qPrintable(bandsText(c)), qPrintable(bandsText(d)));
        QCOMPARE(b.size(), 1);
        QCOMPARE(c.size(), 1);
        QCOMPARE(d.size(), 2);
        QVERIFY(whitish(b[0].colour) && whitish(c[0].colour));
        QVERIFY2(whitish(d[0].colour) && bluish(d[1].colour), qPrintable(bandsText(d)));
        // Stacked, both fit: the letters are no taller than one language alone.
        QVERIFY(d[0].bottom - d[0].top <= b[0].bottom - b[0].top + 1);
        // C is the English rendering, not the Portuguese.
        const QImage english = reference(seen["C"].size(), state, letter, formatSurtitle({"Where are you going, Carmen?"}));
        const QImage portuguese = reference(seen["C"].size(), state, letter, formatSurtitle({"Aonde vais, Carmen?"}));
        const double toEnglish = difference(seen["C"], english), toPortuguese = difference(seen["C"], portuguese);
        qInfo("C against English %.3f, against Portuguese %.3f", toEnglish, toPortuguese);
        QVERIFY(toEnglish < 0.2);
        QVERIFY(toPortuguese > 5 * toEnglish);
        QVERIFY(difference(seen["B"], portuguese) < 0.2);
        // D is Portuguese with French below it in the profile's colour, as the one renderer draws them.
        const QImage stacked = reference(seen["D"].size(), state, letter, formatSurtitle({"Aonde vais, Carmen?"}),
                                         formatSurtitle({"Où vas-tu, Carmen ?"}));
        qInfo("D against pt + fr %.3f", difference(seen["D"], stacked));
        QVERIFY(difference(seen["D"], stacked) < 0.2);
        // The console's previews show every language in use: the own text, the others below it.
        ConsoleView &console = *w.presenting().console();
        QCOMPARE(plain(console.livePreview().box().text()), QStringLiteral("Aonde vais, Carmen?"));
        QCOMPARE(plain(console.livePreview().box().second()),
                 QStringLiteral("Where are you going, Carmen?/Où vas-tu, Carmen ?"));
        QCOMPARE(plain(console.cuePreview().box().second()), QStringLiteral("Au théâtre."));

        // 2: no English: C is blank, as a [TIRA]; D keeps both.
        QVERIFY(w.enter());
        QTRY_COMPARE(received("B"), QStringLiteral("Ao teatro."));
        QCOMPARE(received("C"), QString());
        QCOMPARE(received("D"), QStringLiteral("Ao teatro. | Au théâtre."));
        seen = look(2, {1, 0, 2});
        b = litBands(seen["B"]), c = litBands(seen["C"]), d = litBands(seen["D"]);
        qInfo("cue 2 · B: %s · C: %s · D: %s", qPrintable(bandsText(b)), qPrintable(bandsText(c)), qPrintable(bandsText(d)));
        QCOMPARE(b.size(), 1);
        QCOMPARE(c.size(), 0);
        QCOMPARE(d.size(), 2);

        // 3: no French: D keeps the script's own text alone, in its own colour.
        QVERIFY(w.enter());
        QTRY_COMPARE(received("B"), QStringLiteral("Adeus."));
        QCOMPARE(received("C"), QStringLiteral("Goodbye."));
        QCOMPARE(received("D"), QStringLiteral("Adeus."));
        seen = look(3, {1, 1, 1});
        b = litBands(seen["B"]), c = litBands(seen["C"]), d = litBands(seen["D"]);
        qInfo("cue 3 · B: %s · C: %s · D: %s", qPrintable(bandsText(b)), qPrintable(bandsText(c)), qPrintable(bandsText(d)));
        QCOMPARE(b.size(), 1);
        QCOMPARE(c.size(), 1);
        QCOMPARE(d.size(), 1);
        QVERIFY(whitish(d[0].colour));
        QVERIFY(difference(seen["D"], seen["B"]) < 0.2);

        // Each output's small preview in the console follows that output's language.
        QCOMPARE(console.outputPreviews().size(), size_t(3));
        QStringList captions;
        for (const QLabel *l : console.findChildren<QLabel *>(QStringLiteral("cOutputName")))
            captions << l->text();
        QCOMPARE(captions, (QStringList{"B · perfil ativo · pt", "C · perfil ativo · en", "D · perfil ativo · pt + fr"}));
        QCOMPARE(plain(console.outputPreviews()[1]->box().text()), QStringLiteral("Goodbye."));
        w.presenting().end();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LanguagesX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languages_x11.moc"
