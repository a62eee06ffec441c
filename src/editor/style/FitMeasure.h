#pragma once
// What the styling and the hover tips need to know about the projection
// area: lines that fit and characters of a line that fit. The surtitle layout
// answers these for the active projection profile.
#include "script/Translations.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace ombrel::editor {

class FitMeasure {
public:
    virtual ~FitMeasure() = default;
    // Text lines that fit in the height of the area, at least 1.
    virtual int maxLines() const = 0;
    // Plain characters of `line` (trailing whitespace removed) that fit in
    // the width, or nothing when the whole line fits.
    virtual std::optional<int> lineFit(const QString &line) const = 0;
    // Measures these lines at once (on more than one core when many), so
    // that the lineFit() questions that follow are answered from memory.
    virtual void measureAhead(const QStringList &lines) const { (void)lines; }
    virtual QString profileName() const = 0;
    // The fit warnings of a translation's lines, measured as the text's are
    // for the outputs that show `lang`; none when nothing is measured.
    virtual QStringList translationWarnings(const QString &lang, const QStringList &lines) const
    {
        (void)lang;
        (void)lines;
        return {};
    }
};

// Whether the styling asks how much of a line fits, given the line without
// its trailing whitespace: not for blank lines, nor for comments and tags.
inline bool asksForFit(QStringView line)
{
    return !line.isEmpty() && !line.startsWith(u'#');
}

// What the styling measures of a line without its trailing whitespace: the
// line itself, a translation's text after its language mark, or nothing.
inline QStringView fitAsked(QStringView line)
{
    if (asksForFit(line))
        return line;
    const int mark = script::translationMarkLength(line);
    return mark > 0 ? line.sliced(mark) : QStringView();
}

} // namespace ombrel::editor
