#pragma once
// The editor's fit measurements and checks for one projection profile,
// answered by the shared measuring box of the surtitle layout.
#include "editor/style/FitMeasure.h"
#include "presentation/FitCheck.h"
#include "presentation/ProjectionState.h"

namespace ombrel::presentation {
class MeasuringBox;
}

namespace ombrel::app {

class ProfileFit final : public editor::FitMeasure {
public:
    ProfileFit(presentation::MeasuringBox &box, const presentation::Area &area,
               const presentation::SurtitleLetter &letter, const QString &profileName);

    int maxLines() const override;
    std::optional<int> lineFit(const QString &line) const override;
    void measureAhead(const QStringList &lines) const override;
    QString profileName() const override { return m_name; }
    // Every language measured on the active profile for now; the outputs'
    // own choice of language and letter can refine this per language.
    QStringList translationWarnings(const QString &lang, const QStringList &lines) const override;
    // Measures exactly as a fit for these would.
    bool sameAs(const presentation::Area &area, const presentation::SurtitleLetter &letter,
                const QString &profileName) const
    {
        return m_area == area && m_letter == letter && m_name == profileName;
    }

    // The checks plugged into the parse, measured the same way.
    const script::BlockCheck &check() const { return m_check; }

private:
    presentation::MeasuringBox &m_box;
    presentation::Area m_area;
    presentation::SurtitleLetter m_letter;
    QString m_name;
    presentation::FitCheck m_check;
};

} // namespace ombrel::app
