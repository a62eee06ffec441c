#include "files/MarksFile.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ombrel::files {

QString marksFileName(const QString &scriptName)
{
    static const QRegularExpression ending(QStringLiteral("\\.(txt|ombrel)$"), QRegularExpression::CaseInsensitiveOption);
    return QString(scriptName).remove(ending) + QStringLiteral(".marcas");
}

Result<Json> parseMarks(const QString &fileName, const QByteArray &bytes)
{
    const QString named = QLatin1Char('"') + fileName + QStringLiteral("\" não se consegue ler (");
    Json record;
    try {
        record = Json::parse(bytes.toStdString());
    } catch (const Json::exception &e) {
        return fail(named + QString::fromUtf8(e.what()) + QLatin1Char(')'));
    }
    if (!record.is_object() || !record.contains("sessions") || !record["sessions"].is_array())
        return fail(named + QStringLiteral("não é um ficheiro de marcas)"));
    if (!record.contains("v"))
        record["v"] = 1;
    return record;
}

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
    return QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

namespace {

Json *sessionOf(Json &record, qint64 from)
{
    const std::string id = sessionId(from).toStdString();
    for (Json &s : record["sessions"])
        if (s.is_object() && s.value("id", std::string()) == id)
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
        if (mode)
            s["mode"] = mode->toStdString();
        s["marks"] = Json::array();
        record["sessions"].push_back(s);
        session = &record["sessions"].back();
    }
    Json &marks = (*session)["marks"];
    if (mark.on) {
        Json m = Json::object();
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
            if (it->value("step", -1) == mark.step && it->value("type", std::string()) == mark.type.toStdString()) {
                marks.erase(it);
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
    const int count = int((*session)["marks"].size());
    if (count == 0) {
        Json &sessions = record["sessions"];
        const std::string id = sessionId(from).toStdString();
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(),
                                      [&](const Json &s) { return s.value("id", std::string()) == id; }),
                       sessions.end());
    }
    return count;
}

void mergeMarks(Json &record, const Json &pending)
{
    if (!pending.is_object() || !pending.contains("sessions"))
        return;
    Json &sessions = record["sessions"];
    for (const Json &p : pending["sessions"]) {
        const std::string id = p.value("id", std::string());
        auto same = std::find_if(sessions.begin(), sessions.end(),
                                 [&](const Json &s) { return s.value("id", std::string()) == id; });
        if (same != sessions.end())
            *same = p;
        else
            sessions.push_back(p);
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Json &a, const Json &b) { return a.value("from", 0LL) < b.value("from", 0LL); });
}

} // namespace ombrel::files
