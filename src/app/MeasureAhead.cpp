/*
 * Collects the lines of the given script files that the styling would ask about and hands them to
 * the measuring box, as a function it calls to get them.
 */
#include "app/MeasureAhead.h"

#include "app/files/FileSession.h"
#include "editor/style/FitMeasure.h"
#include "files/ScriptDecoding.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profiles.h"
#include "script/Whitespace.h"

#include <QFile>

namespace ombrel::app {

namespace {

// The lines the styling will ask about, as it asks. Anything that is no
// script is left to the opening to refuse.
QStringList fitQuestions(const QStringList &paths)
{
    QStringList lines;
    for (const QString &path : paths) {
        if (!files::acceptedForOpening(path) || path.endsWith(QLatin1String(".pptx"), Qt::CaseInsensitive))
            continue;
        QFile file(path);
        // The size is tested before opening, so a file over the limit is never read; a missing one
        // fails at open().
        if (file.size() > files::FileSession::maxScriptBytes || !file.open(QIODevice::ReadOnly))
            continue;
        const Result<files::DecodedScript> decoded = files::decodeScriptBytes(file.readAll());
        if (!decoded)
            continue;
        // The pieces are views into decoded->text, so what is kept must be copied out with
        // toString().
        for (const QStringView line : QStringView(decoded->text).split(u'\n')) {
            const QStringView asked = editor::fitAsked(script::trimmedEnd(line));
            if (!asked.isEmpty())
                lines.append(asked.toString());
        }
    }
    return lines;
}

} // namespace

void measureScriptsAhead(const QStringList &paths, const presentation::Profiles &profiles)
{
    if (paths.isEmpty())
        return;
    // Captures the list by value, so the function does not depend on the caller's list still
    // existing.
    presentation::measuringBox().measureAhead(profiles.workingArea(), profiles.letter(),
                                              [paths] { return fitQuestions(paths); });
}

} // namespace ombrel::app
