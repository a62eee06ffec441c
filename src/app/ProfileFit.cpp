/*
 * Binds one area and letter to a shared measuring box, so single lines, batches and the warnings
 * for whole lists are all measured alike.
 */
#include "app/ProfileFit.h"

#include "presentation/MeasuringBox.h"

namespace ombrel::app {

ProfileFit::ProfileFit(presentation::MeasuringBox &box, const presentation::Area &area,
                       const presentation::SurtitleLetter &letter, const QString &profileName)
    : m_box(box), m_area(area), m_letter(letter), m_name(profileName), m_check(box, area, letter)
{
}

int ProfileFit::maxLines() const
{
    return m_box.maxLines(m_area, m_letter);
}

std::optional<int> ProfileFit::lineFit(const QString &line) const
{
    // The box takes a list, so one line goes in as a list of one; value(0) gives a default if the
    // answer is empty.
    return m_box.lineFit(m_area, m_letter, {line}).value(0);
}

void ProfileFit::measureAhead(const QStringList &lines) const
{
    (void)m_box.lineFit(m_area, m_letter, lines);
}

QStringList ProfileFit::translationWarnings(const QString &lang, const QStringList &lines) const
{
    (void)lang;
    return presentation::fitWarnings(lines, m_box, m_area, m_letter);
}

} // namespace ombrel::app
