/*
 * Builds and edits the JSON record of rehearsal marks in memory, and converts it from and to bytes
 * without touching the disk. A record starts in parseMarks or emptyMarks, which both ensure that
 * "sessions" is an array, as the editing functions expect. During a presentation, putMark and
 * closeSession find their session by an id derived from the start time, so each call must pass the
 * same `from`. Afterwards marks are found by their own id, through the shared walk in eachMark.
 */
#include "files/MarksFile.h"

#include "services/JsonRead.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ombrel::files {

QString marksFileName(const QString &scriptName)
{
    // Anchored at the end, so one ending goes at most: "Carmen.txt.ombrel" becomes
    // "Carmen.txt.marcas".
    static const QRegularExpression ending(QStringLiteral("\\.(txt|ombrel)$"), QRegularExpression::CaseInsensitiveOption);
    return QString(scriptName).remove(ending) + QStringLiteral(".marcas");
}

Result<Json> parseMarks(const QString &fileName, const QByteArray &bytes)
{
    const QString named = QLatin1Char('"') + fileName + QStringLiteral("\" não se consegue ler (");
    std::string error;
    std::optional<Json> read = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())), &error);
    if (!read)
        return fail(named + QString::fromStdString(error) + QLatin1Char(')'));
    Json record = std::move(*read);
    // Valid JSON is not enough: without a "sessions" array the file is refused here, so that the
    // functions that index "sessions" directly can rely on it.
    if (!record.is_object() || !record.contains("sessions") || !record["sessions"].is_array())
        return fail(named + QStringLiteral("não é um ficheiro de marcas)"));
    if (!record.contains("v"))
        record["v"] = 1;
    return record;
}

// Takes the record by value, so setting `v` leaves the caller's copy as it was.
QByteArray marksBytes(Json record)
{
    record["v"] = 1;
    return QByteArray::fromStdString(record.dump(1)) + '\n';
}

Json emptyMarks(const QString &scriptName)
{
    Json record = Json::object();
    record["app"] = "Ombrel Vadoduzi";
    record["v"] = 1;
    record["file"] = scriptName.toStdString();
    record["sessions"] = Json::array();
    return record;
}

QString sessionId(qint64 from)
{
    // Serves as the lookup key as well as a label, so its format must not change, or sessions
    // already stored would no longer be found. A start of 0 gives "1970-01-01T00:00:00.000Z".
    return QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

namespace {

// The pointer leads into the record's own array: adding or removing a session can leave it
// dangling, so look it up again afterwards.
Json *sessionOf(Json &record, qint64 from)
{
    const QString id = sessionId(from);
    for (Json &s : record["sessions"])
        if (textOf(s, "id") == id)
            return &s;
    return nullptr;
}

Json optionalInt(const std::optional<int> &n)
{
    return n ? Json(*n) : Json(nullptr);
}

} // namespace

void putMark(Json &record, qint64 from, const std::optional<QString> &mode, const MarkPut &mark)
{
    Json *session = sessionOf(record, from);
    if (!session) {
        Json s = Json::object();
        s["id"] = sessionId(from).toStdString();
        s["from"] = from;
        s["to"] = mark.at;
        s["version"] = nullptr;
        // The mode is stored only when the session is created; a later call with another mode does
        // not change it.
        if (mode)
            s["mode"] = mode->toStdString();
        s["marks"] = Json::array();
        record["sessions"].push_back(s);
        // Taken after push_back, which copies `s` into the array; later edits must reach that copy
        // and not the local one.
        session = &record["sessions"].back();
    }
    Json &marks = (*session)["marks"];
    // A session read from a file may hold anything there; its marks are ours.
    if (!marks.is_array())
        marks = Json::array();
    if (mark.on) {
        Json m = Json::object();
        // Time and type together make the id: a "split" at 1500 becomes "1500-split". setMarkState
        // and markById look for this string.
        m["id"] = QStringLiteral("%1-%2").arg(mark.at).arg(mark.type).toStdString();
        m["type"] = mark.type.toStdString();
        m["at"] = mark.at;
        m["step"] = mark.step;
        m["num"] = mark.num.toStdString();
        m["seq"] = optionalInt(mark.seq);
        m["focon"] = optionalInt(mark.focon);
        Json lines = Json::array();
        for (const QString &line : mark.text)
            lines.push_back(line.toStdString());
        m["text"] = lines;
        m["state"] = "open";
        m["when"] = nullptr;
        marks.push_back(m);
    } else {
        for (auto it = marks.begin(); it != marks.end(); ++it)
            if (numberOf(*it, "step", -1) == mark.step && textOf(*it, "type") == mark.type) {
                marks.erase(it);
                // Erasing invalidates the iterator, so the loop must end here; one call removes
                // one mark at most.
                break;
            }
    }
    (*session)["to"] = mark.at;
}

int closeSession(Json &record, qint64 from, qint64 to)
{
    Json *session = sessionOf(record, from);
    if (!session)
        return 0;
    (*session)["to"] = to;
    const Json &marks = (*session)["marks"];
    // Copied to a plain number before the removal below, because `marks` refers into the session
    // that is then destroyed.
    const int count = marks.is_array() ? int(marks.size()) : 0;
    if (count == 0) {
        Json &sessions = record["sessions"];
        removeSession(record, sessionId(from));
    }
    return count;
}

void mergeMarks(Json &record, const Json &pending)
{
    if (!pending.is_object() || !pending.contains("sessions") || !pending["sessions"].is_array())
        return;
    Json &sessions = record["sessions"];
    for (const Json &p : pending["sessions"]) {
        const QString id = textOf(p, "id");
        auto same = std::find_if(sessions.begin(), sessions.end(), [&](const Json &s) { return textOf(s, "id") == id; });
        // Sessions are replaced whole, not mark by mark: a pending one with three marks takes the
        // place of one with five.
        if (same != sessions.end())
            *same = p;
        else
            sessions.push_back(p);
    }
    // A session without a usable `from` counts as 0, and the stable sort keeps sessions with equal
    // starts in their order.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Json &a, const Json &b) { return numberOf(a, "from") < numberOf(b, "from"); });
}

QString textOf(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return QString::fromStdString(object[key].get<std::string>());
}

qint64 numberOf(const Json &object, const char *key, qint64 fallback)
{
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    return it == object.end() ? fallback : integerOf<qint64>(*it).value_or(fallback);
}

namespace {

// The marks of every session, skipping what is not an object.
template <typename Fn>
void eachMark(Json &record, Fn fn)
{
    if (!record.is_object() || !record.contains("sessions") || !record["sessions"].is_array())
        return;
    for (Json &s : record["sessions"]) {
        if (!s.is_object() || !s.contains("marks") || !s["marks"].is_array())
            continue;
        for (Json &m : s["marks"])
            if (m.is_object() && fn(m))
                return;
    }
}

} // namespace

bool setMarkState(Json &record, const QString &markId, const QString &state, qint64 when)
{
    bool found = false;
    eachMark(record, [&](Json &m) {
        if (textOf(m, "id") != markId)
            return false;
        m["state"] = state.toStdString();
        m["when"] = state == QLatin1String("open") ? Json(nullptr) : Json(when);
        found = true;
        return true;
    });
    return found;
}

bool removeSession(Json &record, const QString &id)
{
    if (!record.is_object() || !record.contains("sessions") || !record["sessions"].is_array())
        return false;
    Json &sessions = record["sessions"];
    const auto before = sessions.size();
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [&](const Json &s) { return textOf(s, "id") == id; }),
                   sessions.end());
    return sessions.size() != before;
}

void setSessionVersion(Json &record, qint64 from, const QString &version)
{
    if (Json *session = sessionOf(record, from))
        (*session)["version"] = version.toStdString();
}

const Json *markById(const Json &record, const QString &markId)
{
    const Json *found = nullptr;
    // The cast only lets the shared walk be used: this callback changes nothing. The pointer found
    // leads into `record` and lasts only until its sessions or marks are changed.
    eachMark(const_cast<Json &>(record), [&](Json &m) {
        if (textOf(m, "id") != markId)
            return false;
        found = &m;
        return true;
    });
    return found;
}

MarkCounts countMarks(const Json &record)
{
    MarkCounts counts;
    eachMark(const_cast<Json &>(record), [&](Json &m) {
        ++counts.total;
        // Anything but the two closed states counts as open, a missing state included: "done",
        // "same" and one without a state give open 1, total 3.
        if (textOf(m, "state") != QLatin1String("done") && textOf(m, "state") != QLatin1String("same"))
            ++counts.open;
        return false;
    });
    return counts;
}

} // namespace ombrel::files
