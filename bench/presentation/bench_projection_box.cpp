// Painting the projection box at a projector's size and at a preview's size;
// with an output folder, also saves both pictures as PNG.
#include "presentation/CarriedFonts.h"
#include "presentation/Profile.h"
#include "presentation/ProjectionBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

using namespace ombrel::presentation;

// Paints one fixed surtitle with a ProjectionBox into an off-screen image, at two sizes, and
// prints the median time and which rows overflow. The state and letter are set before the text,
// and the same box then serves both sizes. The overflow marks are worked out anew for each size
// before painting. Given a folder as first argument, it also writes the last painted picture of
// each size there.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ensureCarriedFonts();

    // The built-in profile, grid at 50 %, contours on; the last row is wider
    // than the picture and is marked as overflowing.
    const ombrel::Json profile = defaultProfile();
    ProjectionState state;
    state.area = areaFrom(profile["area"]);
    state.look = lookFrom(profile["look"]);
    state.outline = outlineFrom(profile["outline"]);
    state.test = true;
    state.grid = 0.5;
    state.debug = true;
    ProjectionBox box;
    applyProjectionState(box, state);
    box.setLetter(letterFrom(profile["font"], profile["weight"]));
    box.setText(formatSurtitle({QStringLiteral("-**Não** me deixes, Carmen!"),
                                QStringLiteral("-Deixo-te *sempre*: sou livre."),
                                QStringLiteral("E livre hei de morrer, aqui, diante de ti e de toda esta gente que me olha!")}));

    std::printf("workload: built-in profile, three rows with bold and italic, test grid at 50 %%, contours on\n");
    for (const QSize size : {QSize(1920, 1080), QSize(480, 270)}) {
        QImage image(size, QImage::Format_RGB32);
        const QRectF rect(QPointF(0, 0), QSizeF(size));
        // Done for each size because the marks refer to the rectangle given, and before the timer
        // so that only painting is measured.
        markOverflow(box, rect);
        std::vector<double> times;
        for (int i = 0; i < 15; ++i) {
            // Creating the painter is not timed, but ending it is, so drawing still pending in the
            // painter is counted.
            QPainter painter(&image);
            QElapsedTimer t;
            t.start();
            box.paint(painter, rect);
            painter.end();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        // Of 15 sorted runs, index 7 is the exact middle.
        std::sort(times.begin(), times.end());
        // One character per row, from top to bottom: with only the third row too wide it reads
        // "..X".
        QString marks;
        for (bool m : box.overflow())
            marks += m ? QLatin1Char('X') : QLatin1Char('.');
        std::printf("paint %dx%d: median %.1f ms over %zu runs; overflowing rows %s\n", size.width(),
                    size.height(), times[times.size() / 2], times.size(), qPrintable(marks));
        if (argc > 1) {
            // filePath only joins the names and creates nothing, so the folder has to exist. The
            // size in the name keeps the pictures apart, as in projection-480x270.png.
            const QString file = QDir(QString::fromLocal8Bit(argv[1]))
                                     .filePath(QStringLiteral("projection-%1x%2.png").arg(size.width()).arg(size.height()));
            image.save(file);
            std::printf("saved %s\n", qPrintable(file));
        }
    }
    return 0;
}
