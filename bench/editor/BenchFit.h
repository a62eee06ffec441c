#pragma once
// The built-in projection profile as the editor's benchmarks measure against
// it, and the script most of them type in.
#include "editor/style/FitMeasure.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"

#include <QString>
#include <nlohmann/json.hpp>

// `count` surtitles of two lines and a note, with a [TIRA] every tenth and a
// hidden surtitle every seventeenth, under a header.
inline QString traviataScript(int count)
{
    QString s = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: La Traviata\n#= Ano: 2027\n\n");
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 3)
            s += QStringLiteral("[TIRA]\n\n");
        else if (i % 17 == 5)
            s += QStringLiteral("#! Legenda escondida %1\n\n").arg(i);
        else
            s += QStringLiteral("- Violetta, *minha* querida, %1\n- Não sei se vou **esta noite**.\n# nota %1\n\n").arg(i);
    }
    return s;
}

struct BoxFit : ombrel::editor::FitMeasure {
    ombrel::presentation::MeasuringBox &box;
    ombrel::presentation::Area area;
    ombrel::presentation::SurtitleLetter letter;
    BoxFit(ombrel::presentation::MeasuringBox &b, ombrel::presentation::Area a, ombrel::presentation::SurtitleLetter l)
        : box(b), area(a), letter(l) {}
    int maxLines() const override { return box.maxLines(area, letter); }
    std::optional<int> lineFit(const QString &line) const override { return box.lineFit(area, letter, {line}).value(0); }
    void measureAhead(const QStringList &lines) const override { (void)box.lineFit(area, letter, lines); }
    QString profileName() const override { return QStringLiteral("Predefinição"); }
    // Translations measured as the application measures them, so that a
    // bilingual script costs here what it costs there.
    QStringList translationWarnings(const QString &, const QStringList &lines) const override
    {
        return ombrel::presentation::fitWarnings(lines, box, area, letter);
    }
};

// The checks and the fit of the built-in profile, to give a workspace.
struct DefaultFit {
    ombrel::Json profile = ombrel::presentation::defaultProfile();
    ombrel::presentation::Area area = ombrel::presentation::areaFrom(profile["area"]);
    ombrel::presentation::SurtitleLetter letter = ombrel::presentation::letterFrom(profile["font"], profile["weight"]);
    ombrel::presentation::FitCheck check{ombrel::presentation::measuringBox(), area, letter};
    BoxFit fit{ombrel::presentation::measuringBox(), area, letter};
};

// The built-in profile's fit given to a benchmark's workspace and preview,
// and the editor and the preview shown at the benchmarks' sizes.
template <class Bench>
void showMeasured(Bench &b, DefaultFit &measured)
{
    b.ws.setFit(&measured.fit, &measured.check);
    b.panel.view().painter().setLetter(measured.letter);
    b.view.resize(800, 1000);
    b.panel.resize(600, 1000);
    b.view.show();
    b.panel.show();
}
