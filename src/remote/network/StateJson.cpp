/*
 * Flattens a show state into the JSON object the pages draw from, with helpers for the text rows,
 * the steps and the picture. The fields in stateObject's first list go to both kinds of page, and
 * the stage flag then adds the steps, notes and labels; a field that the audience must not receive
 * therefore belongs in the second part. stateJson is the same object written as compact text.
 */
#include "remote/network/StateJson.h"

#include "presentation/show/OutputLanguages.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ombrel::remote {

using namespace presentation;

namespace {

// Nests three deep: an array of rows, each an array of runs, each an object with its text, bold
// and italic. A text without rows gives an empty array, not null, so a reader can loop over it
// without a test.
QJsonArray rowsJson(const TextBlock &text)
{
    QJsonArray rows;
    for (const Row &row : text) {
        QJsonArray runs;
        for (const Run &run : row)
            runs.append(QJsonObject{{QStringLiteral("t"), run.text}, {QStringLiteral("b"), run.bold},
                                    {QStringLiteral("i"), run.italic}});
        rows.append(runs);
    }
    return rows;
}

QString placementKey(Placement v)
{
    switch (v) {
    case Placement::Top: return QStringLiteral("top");
    case Placement::Centre: return QStringLiteral("centre");
    case Placement::Bottom: return QStringLiteral("bottom");
    }
    // Reached only by a value outside the three enumerators. The switch has no default, which lets
    // the compiler warn when a new placement is not handled.
    return QStringLiteral("centre");
}

// Each language the step has text in, by its code; a language missing here
// has no translation of this step.
QJsonObject langsJson(const ShowStep &step)
{
    QJsonObject langs;
    // Inserting under a code already present replaces it, so if a language came twice the last
    // text would stand.
    for (const LanguageText &t : step.texts)
        langs.insert(t.lang, rowsJson(t.text));
    return langs;
}

QJsonObject stepJson(const ShowStep &step)
{
    // "present" is false for a step with a negative index, which lets a page tell a step that is
    // not there from one whose text is empty.
    return {{QStringLiteral("number"), step.number}, {QStringLiteral("rows"), rowsJson(step.text)},
            {QStringLiteral("tira"), step.tira}, {QStringLiteral("present"), step.index >= 0},
            {QStringLiteral("langs"), langsJson(step)}};
}

// What the audience sees in each language: the sample in every language in
// configuration mode, nothing in blackout.
QJsonObject projectedLangsJson(const ShowState &s)
{
    QJsonObject langs;
    // Configuration mode is tested first, so the sample goes out even while `black` is set, the
    // same rows under each language. Otherwise a blackout, or no step on air, leaves the object
    // empty.
    if (s.config) {
        for (const QString &lang : s.languages)
            langs.insert(lang, rowsJson(s.projected));
    } else if (!s.black && s.onAir.index >= 0) {
        langs = langsJson(s.onAir);
    }
    return langs;
}

} // namespace

QJsonObject pictureJson(const ShowModel::Picture &picture)
{
    const Area &a = picture.projection.area;
    const Look &look = picture.projection.look;
    // The colours go as "#rrggbb", the form name() gives and CSS reads; an alpha value would not
    // be carried.
    return {{QStringLiteral("profile"), picture.profile},
            {QStringLiteral("fg"), look.fg.name()},
            {QStringLiteral("bg"), look.bg.name()},
            {QStringLiteral("shadow"), look.shadow},
            {QStringLiteral("letter"), picture.letter.key},
            {QStringLiteral("weight"), picture.letter.weight},
            {QStringLiteral("area"), QJsonObject{{QStringLiteral("l"), a.l}, {QStringLiteral("r"), a.r},
                                                 {QStringLiteral("t"), a.t}, {QStringLiteral("b"), a.b},
                                                 {QStringLiteral("s"), a.s},
                                                 {QStringLiteral("v"), placementKey(a.v)}}},
            {QStringLiteral("second"), QJsonObject{{QStringLiteral("italic"), picture.projection.second.italic},
                                                   {QStringLiteral("color"), picture.projection.second.colour.name()}}}};
}

QByteArray stateJson(const ShowState &s, bool stage, qint64 serverMs)
{
    return QJsonDocument(stateObject(s, stage, serverMs)).toJson(QJsonDocument::Compact);
}

QJsonObject stateObject(const ShowState &s, bool stage, qint64 serverMs)
{
    // The counter and the times go as double because JSON numbers are read as doubles in a
    // browser. Whole numbers stay exact up to 2^53, far above a present wall clock in
    // milliseconds.
    QJsonObject o{
        {QStringLiteral("type"), QStringLiteral("state")},
        {QStringLiteral("seq"), double(s.seq)},
        {QStringLiteral("serverMs"), double(serverMs)},
        {QStringLiteral("startedAtMs"), double(s.startedAtMs)},
        {QStringLiteral("sinceStartMs"), double(s.sinceStartNs / 1'000'000)},
        {QStringLiteral("black"), s.black},
        {QStringLiteral("number"), s.onAir.number},
        {QStringLiteral("rows"), rowsJson(s.projected)},
        {QStringLiteral("shown"), s.shown},
        {QStringLiteral("count"), s.count},
        {QStringLiteral("progress"), s.progress},
        {QStringLiteral("progressText"), s.progressText},
        {QStringLiteral("picture"), pictureJson({s.profile, s.projection, s.letter})},
        {QStringLiteral("languages"), QJsonArray::fromStringList(s.languages)},
        {QStringLiteral("langs"), projectedLangsJson(s)},
    };
    // "live" is taken from the step on air, whatever `black` says: in a blackout outside
    // configuration mode the stage still gets that step's text here, while "langs" above is empty.
    if (stage) {
        o.insert(QStringLiteral("live"), stepJson(s.onAir));
        o.insert(QStringLiteral("next"), stepJson(s.next));
        o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(s.onAir.notes));
        o.insert(QStringLiteral("nextNotes"), QJsonArray::fromStringList(s.next.notes));
        o.insert(QStringLiteral("liveLabel"), s.liveLabel);
        o.insert(QStringLiteral("nextLabel"), s.nextLabel);
        o.insert(QStringLiteral("nextValue"), s.nextValue);
    }
    return o;
}

} // namespace ombrel::remote
