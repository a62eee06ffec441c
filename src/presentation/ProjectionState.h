#pragma once
// Typed views of the profile's parts, as every projection surface reads them.
#include <QColor>
#include <QString>
#include <QStringList>

namespace ombrel::presentation {

enum class Placement { Top, Centre, Bottom };

// Margins in percent of the projection box (l, r of its width; t, b of its
// height) and the letter size factor `s`.
struct Area {
    double l = 0;
    double r = 0;
    double t = 58.05;
    double b = 1.68;
    Placement v = Placement::Centre;
    double s = 0.9;
    bool operator==(const Area &) const = default;
};

struct Look {
    QColor bg = QColor(0, 0, 0);
    QColor fg = QColor(255, 255, 255);
    int shadow = 1; // 0 none, 1 soft, 2 strong
    bool operator==(const Look &) const = default;
};

enum class LineStyle { Dashed, Dotted, Solid };

// The debug contour of the surtitle area; `width` in pixels of a 1080-high picture.
struct Outline {
    QColor color = QColor(0x3f, 0xa9, 0xf5);
    int width = 3;
    LineStyle style = LineStyle::Dashed;
    bool operator==(const Outline &) const = default;
};

// How a second language stacked below the first is told apart from it:
// in italic, or in a colour of its own.
struct SecondLook {
    bool italic = true;
    QColor colour = QColor(0xff, 0xd6, 0x00); // when not in italic
    bool operator==(const SecondLook &) const = default;
};

// What every projection surface is drawn from.
struct ProjectionState {
    Area area;
    Look look;
    bool debug = false;
    bool test = false;
    double grid = 0.5;
    Outline outline;
    SecondLook second;
    bool operator==(const ProjectionState &) const = default;
};

// The current surtitle letter: a family key ("atkinson", "source", "arial")
// and a weight (400, 500, 600; bold runs are 300 heavier).
struct SurtitleLetter {
    QString key = QStringLiteral("atkinson");
    int weight = 500;
    QStringList families() const;
    bool operator==(const SurtitleLetter &) const = default;
};

} // namespace ombrel::presentation
