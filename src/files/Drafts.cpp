/*
 * Converts the list of drafts to and from its stored JSON and words the banner that announces
 * them. Reading is lenient about what is absent: an entry needs a string `text`, and a missing id,
 * name or path becomes empty. Writing stamps the entries with the one time passed in, not with
 * their own `t`.
 */
#include "files/Drafts.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace ombrel::files {

namespace {

QString text(const Json &e, const char *key)
{
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

QList<Draft> draftsFromJson(const Json &stored)
{
    QList<Draft> out;
    if (!stored.is_array())
        return out;
    for (const Json &e : stored) {
        // The text is the one field a draft cannot do without; an empty string is accepted.
        if (!e.is_object() || !e.contains("text") || !e["text"].is_string())
            continue;
        Draft d;
        d.id = text(e, "id");
        d.name = text(e, "name");
        d.text = text(e, "text");
        const QString eol = text(e, "eol");
        // Anything but a lone "\n", even a missing value, becomes CR LF, so `eol` holds one of two
        // values.
        d.eol = eol == QLatin1String("\n") ? eol : QStringLiteral("\r\n");
        d.autoName = e.value("auto", false) == true;
        d.bom = e.value("bom", false) == true;
        d.t = e.contains("t") && e["t"].is_number() ? e["t"].get<qint64>() : 0;
        d.path = text(e, "path");
        out << d;
    }
    return out;
}

Json draftsToJson(const QList<Draft> &drafts, qint64 t)
{
    Json out = Json::array();
    for (const Draft &d : drafts) {
        Json e{{"id", d.id.toStdString()},
               {"name", d.name.toStdString()},
               {"auto", d.autoName},
               {"text", d.text.toStdString()},
               {"eol", d.eol.toStdString()},
               {"bom", d.bom},
               {"t", t}};
        if (!d.path.isEmpty())
            e["path"] = d.path.toStdString();
        out.push_back(std::move(e));
    }
    return out;
}

QString draftsBannerText(const QList<Draft> &drafts)
{
    QStringList names;
    qint64 newest = 0;
    for (const Draft &d : drafts) {
        names << d.name;
        newest = std::max(newest, d.t);
    }
    const QString when = QDateTime::fromMSecsSinceEpoch(newest).toString(QStringLiteral("dd/MM/yyyy, HH:mm:ss"));
    // Names and time go in through one two-argument call, so a draft named "A%3" keeps its "%3"
    // instead of having the time put there.
    return QStringLiteral("Há %1 rascunho(s) não guardado(s) (%2) de %3.")
        .arg(drafts.size())
        .arg(names.join(QStringLiteral(", ")), when);
}

} // namespace ombrel::files
