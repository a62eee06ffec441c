#pragma once
// The one message every page receives: the complete state of the show as
// JSON, made once per change for each kind of page. The audience's pages
// never get the next surtitle or the operator's notes: they are left out of
// their text, not hidden by the page.
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowState.h"

#include <QByteArray>
#include <QJsonObject>

namespace ombrel::remote {

// {"type":"state","seq","serverMs","startedAtMs","sinceStartMs","black",
//  "number","rows":[[{"t","b","i"}]],"shown","count","progress","progressText",
//  "picture":{…}, "languages":["pt","en"], "langs":{"pt":rows,"en":rows}}
// and, for the stage, "live", "next" (each with its "langs"), "notes" and the
// labels. "rows" is the script's own text; "langs" holds each language the
// surtitle on air has text in, so each page picks its own.
// `serverMs` is the server's wall clock when the state was sent.
QByteArray stateJson(const presentation::ShowState &state, bool stage, qint64 serverMs);
// The same, as an object to add to.
QJsonObject stateObject(const presentation::ShowState &state, bool stage, qint64 serverMs);

// The letter, colours, shadow and area of a profile's picture, as the
// streaming overlay draws the surtitle with them.
QJsonObject pictureJson(const presentation::ShowModel::Picture &picture);

} // namespace ombrel::remote
