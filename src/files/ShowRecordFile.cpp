/*
 * Converts a script's presentation record between its structures and JSON bytes. Parsing fails
 * only when the bytes are not JSON or hold no "shows" list. Below that level it is tolerant: shows
 * that are not objects and cues without a usable kind or time are dropped, and other fields fall
 * back to defaults. Shows and cues are then sorted by time, whatever their order in the file.
 * Writing leaves out or nulls what is unset, in forms that the reading side turns back into the
 * same defaults.
 */
#include "files/ShowRecordFile.h"

#include "services/JsonRead.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace ombrel::files {

QString showRecordFileName(const QString &scriptName)
{
    // Anchored at the end, so one extension goes: "Ato.txt.ombrel" gives "Ato.txt.registo".
    static const QRegularExpression ending(QStringLiteral("\\.(txt|ombrel)$"), QRegularExpression::CaseInsensitiveOption);
    return QString(scriptName).remove(ending) + QStringLiteral(".registo");
}

QString RecordedShow::id() const
{
    // Derived from `from` alone: 0 gives "1970-01-01T00:00:00.000Z", and shows with equal starts
    // share an id.
    return QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

namespace {

const char *kindName(RecordedCue::Kind kind)
{
    switch (kind) {
    case RecordedCue::Kind::Show: return "show";
    case RecordedCue::Kind::Black: return "black";
    case RecordedCue::Kind::End: return "end";
    }
    // Reached only by a value outside the enum. With no default case above, compilers can warn
    // when a new kind is not handled.
    return "show";
}

std::optional<RecordedCue::Kind> kindFrom(const std::string &name)
{
    if (name == "show")
        return RecordedCue::Kind::Show;
    if (name == "black")
        return RecordedCue::Kind::Black;
    if (name == "end")
        return RecordedCue::Kind::End;
    return std::nullopt;
}

// A missing key and a value of another type both give an empty string.
QString text(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Whole numbers only, and only those that fit: a damaged or hand-made file
// must not turn into undefined conversions.
std::optional<qint64> integer(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_number_integer()) {
        // The parser stores non-negative numbers as unsigned, and one above the qint64 maximum
        // would turn negative in the conversion below.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // The range is tested first because casting a double that does not fit is undefined; NaN
        // fails it too. Within it, whole numbers are exact in a double. The cast back then refuses
        // fractions: 12.0 gives 12, 12.5 gives none.
        if (d >= -9.0e15 && d <= 9.0e15 && d == double(qint64(d)))
            return qint64(d);
    }
    return std::nullopt;
}

// Refuses rather than truncates: 3000000000 fits a qint64 but not an int, so it gives none.
std::optional<int> smallInteger(const Json &object, const char *key)
{
    const auto n = integer(object, key);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

Json optionalInt(const std::optional<int> &n)
{
    return n ? Json(*n) : Json(nullptr);
}

std::optional<RecordedCue> cueFrom(const Json &c)
{
    if (!c.is_object())
        return std::nullopt;
    // contains() has to come first, since operator[] on a const object must not be given a missing
    // key.
    const auto kind = c.contains("kind") && c["kind"].is_string() ? kindFrom(c["kind"].get<std::string>()) : std::nullopt;
    const auto at = integer(c, "t");
    // Without a kind and a time of 0 or more the cue has no place in the show, so the whole cue
    // goes.
    if (!kind || !at || *at < 0)
        return std::nullopt;
    RecordedCue cue;
    cue.kind = *kind;
    cue.at = *at;
    cue.step = smallInteger(c, "step").value_or(-1);
    cue.num = text(c, "num");
    cue.focon = smallInteger(c, "focon");
    cue.seq = smallInteger(c, "seq");
    if (const auto lines = c.find("lines"); lines != c.end() && lines->is_array())
        for (const Json &line : *lines)
            if (line.is_string())
                cue.lines.append(QString::fromStdString(line.get<std::string>()));
    cue.jump = c.contains("jump") && c["jump"].is_boolean() && c["jump"].get<bool>();
    return cue;
}

Json cueJson(const RecordedCue &cue)
{
    Json c = Json::object();
    c["t"] = cue.at;
    c["kind"] = kindName(cue.kind);
    // Black and End cues store only time and kind; anything set in their other fields does not
    // reach the file.
    if (cue.kind != RecordedCue::Kind::Show)
        return c;
    c["step"] = cue.step;
    c["num"] = cue.num.toStdString();
    // An absent number is written as null, which smallInteger() reads back as none.
    c["focon"] = optionalInt(cue.focon);
    c["seq"] = optionalInt(cue.seq);
    Json lines = Json::array();
    for (const QString &line : cue.lines)
        lines.push_back(line.toStdString());
    c["lines"] = std::move(lines);
    if (cue.jump)
        c["jump"] = true;
    return c;
}

} // namespace

Result<ShowRecord> parseShowRecord(const QString &fileName, const QByteArray &bytes)
{
    const QString named = QLatin1Char('"') + fileName + QStringLiteral("\" não se consegue ler (");
    std::string why;
    std::optional<Json> read = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())), &why);
    // `named` ends with an open parenthesis that each failure closes. rfind() from position 0 is a
    // prefix test: a reason starting with "encaixado" is shown as it is, others become the general
    // text.
    if (!read)
        return fail(named + (why.rfind("encaixado", 0) == 0 ? QString::fromStdString(why) : QStringLiteral("não é JSON válido"))
                    + QLatin1Char(')'));
    const Json &root = *read;
    if (!root.is_object() || !root.contains("shows") || !root["shows"].is_array())
        return fail(named + QStringLiteral("não é um registo de apresentações)"));
    ShowRecord record;
    record.file = text(root, "file");
    for (const Json &s : root["shows"]) {
        if (!s.is_object())
            continue;
        RecordedShow show;
        show.from = integer(s, "from").value_or(0);
        // A show without a usable end time gets its start time, so `to` is not left at 0.
        show.to = integer(s, "to").value_or(show.from);
        show.mode = text(s, "mode");
        if (const auto cues = s.find("cues"); cues != s.end() && cues->is_array())
            for (const Json &c : *cues)
                if (auto cue = cueFrom(c))
                    show.cues.append(std::move(*cue));
        // Times only move on; a cue out of order is a damaged entry.
        std::stable_sort(show.cues.begin(), show.cues.end(),
                         [](const RecordedCue &a, const RecordedCue &b) { return a.at < b.at; });
        record.shows.append(std::move(show));
    }
    // Stable, so shows with the same start, such as several without "from" that all read as 0,
    // keep their file order.
    std::stable_sort(record.shows.begin(), record.shows.end(),
                     [](const RecordedShow &a, const RecordedShow &b) { return a.from < b.from; });
    return record;
}

QByteArray showRecordBytes(const ShowRecord &record)
{
    Json root = Json::object();
    root["app"] = "Ombrel Vadoduzi";
    root["v"] = 1;
    root["file"] = record.file.toStdString();
    Json shows = Json::array();
    for (const RecordedShow &show : record.shows) {
        Json s = Json::object();
        // Written for other readers of the file: parsing ignores "id", "app" and "v", and the id
        // is computed again from `from`.
        s["id"] = show.id().toStdString();
        s["from"] = show.from;
        s["to"] = show.to;
        if (!show.mode.isEmpty())
            s["mode"] = show.mode.toStdString();
        Json cues = Json::array();
        for (const RecordedCue &cue : show.cues)
            cues.push_back(cueJson(cue));
        s["cues"] = std::move(cues);
        shows.push_back(std::move(s));
    }
    root["shows"] = std::move(shows);
    return QByteArray::fromStdString(root.dump(1)) + '\n';
}

// A show already recorded is returned as it is, and `mode` is then ignored. A new one goes at the
// end without sorting. The reference holds only until `record.shows` next changes, so don't keep
// it across another call.
RecordedShow &showStartedAt(ShowRecord &record, qint64 from, const QString &mode)
{
    for (RecordedShow &show : record.shows)
        if (show.from == from)
            return show;
    RecordedShow show;
    show.from = from;
    show.to = from;
    show.mode = mode;
    record.shows.append(std::move(show));
    return record.shows.last();
}

} // namespace ombrel::files
