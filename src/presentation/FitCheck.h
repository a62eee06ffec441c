#pragma once
// The fit checks of a surtitle against the projection area: more lines than
// fit in its height, or a line wider than it. Plugged into the script parse.
#include "presentation/ProjectionState.h"
#include "script/Parser.h"

#include <QStringList>

namespace ombrel::presentation {

class MeasuringBox;

QString tooManyLinesWarning(int lines, int fit);
QString tooWideWarning(int excess);

// The warnings of one surtitle's text lines (trailing whitespace removed),
// line count first, then width.
QStringList fitWarnings(const QStringList &lines, MeasuringBox &box, const Area &area,
                        const SurtitleLetter &letter);

class FitCheck : public script::BlockCheck {
public:
    FitCheck(MeasuringBox &box, const Area &area, const SurtitleLetter &letter)
        : m_box(box), m_area(area), m_letter(letter) {}
    void check(script::Block &block) const override;

private:
    MeasuringBox &m_box;
    Area m_area;
    SurtitleLetter m_letter;
};

} // namespace ombrel::presentation
