/*
 * Turns log entries into compact JSON objects and back, and maps levels and channels to the keys
 * stored in them. Reading is lenient: an entry is refused only when it is not an object or has no
 * text under "m", while other missing or mistyped fields take defaults. One table supplies the
 * channel keys and display names in both directions. An entry whose channel key is not recognised
 * gets a channel from the wording of its message.
 */
#include "services/log/LogEntry.h"

#include "services/JsonRead.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

struct ChannelNames {
    LogChannel channel;
    const char *key;
    const char *name;
    const char *shortName;
};

// The keys are written into stored entries, so changing one makes older entries fall back to the
// guess from their message. Keep them ASCII: they are written as UTF-8 but compared as Latin-1.
const ChannelNames channelTable[] = {
    {LogChannel::Pres, "pres", "Apresentação", "Apresentação"},
    {LogChannel::Screen, "screen", "Ecrãs e projeção", "Ecrãs"},
    {LogChannel::File, "file", "Ficheiros", "Ficheiros"},
    {LogChannel::Update, "update", "Atualizações", "Atualização"},
    {LogChannel::App, "app", "App", "App"},
};

const ChannelNames &namesOf(LogChannel c)
{
    for (const auto &n : channelTable)
        if (n.channel == c)
            return n;
    // Picks the App row by position, so a row inserted before it would change this fallback.
    return channelTable[4];
}

// Empty when the key is missing or holds another type; the type is checked first because get
// throws on a mismatch.
QString text(const Json &v, const char *key)
{
    auto it = v.find(key);
    if (it == v.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

qint64 number(const Json &v, const char *key)
{
    auto it = v.find(key);
    return it == v.end() ? 0 : integerOf<qint64>(*it).value_or(0);
}

} // namespace

QString levelKey(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return QStringLiteral("info");
    case LogLevel::Warn: return QStringLiteral("warn");
    case LogLevel::Error: return QStringLiteral("error");
    }
    return QStringLiteral("info");
}

std::optional<LogLevel> levelFromKey(const QString &key)
{
    if (key == QLatin1String("info"))
        return LogLevel::Info;
    if (key == QLatin1String("warn"))
        return LogLevel::Warn;
    if (key == QLatin1String("error"))
        return LogLevel::Error;
    return std::nullopt;
}

QString channelKey(LogChannel channel) { return QString::fromUtf8(namesOf(channel).key); }
QString channelName(LogChannel channel) { return QString::fromUtf8(namesOf(channel).name); }
QString channelShortName(LogChannel channel) { return QString::fromUtf8(namesOf(channel).shortName); }

std::optional<LogChannel> channelFromKey(const QString &key)
{
    for (const auto &n : channelTable)
        if (key == QLatin1String(n.key))
            return n.channel;
    return std::nullopt;
}

// The order of the tests decides, and case matters: "Apresentação no ecrã 2" gives Pres, because
// its start is tested before "ecrã" is searched for anywhere in the text.
LogChannel channelFromMessage(const QString &m)
{
    static const char *const fileStarts[] = {"Aberto", "Guardado", "Exportado", "Rascunhos", "Ficheiro FOCON",
                                             "Não foi possível abrir", "Não foi possível guardar",
                                             "Não foi possível exportar"};
    for (const char *s : fileStarts)
        if (m.startsWith(QString::fromUtf8(s)))
            return LogChannel::File;
    if (m.startsWith(QStringLiteral("Apresentação")) || m.startsWith(QStringLiteral("Modo da apresentação")))
        return LogChannel::Pres;
    for (const char *s : {"projeção", "Projeção", "ecrã", "Ecrã"})
        if (m.contains(QString::fromUtf8(s)))
            return LogChannel::Screen;
    for (const char *s : {"Há uma versão nova", "A instalar a versão", "Atualizações"})
        if (m.startsWith(QString::fromUtf8(s)))
            return LogChannel::Update;
    return LogChannel::App;
}

Json LogEntry::toJson() const
{
    Json j = Json::object();
    j["t"] = t;
    j["s"] = s;
    j["k"] = levelKey(k).toStdString();
    j["c"] = channelKey(c).toStdString();
    j["m"] = m.toStdString();
    // Empty or false fields are left out; fromJson reads their absence as the same empty or false
    // value.
    if (!d.isEmpty())
        j["d"] = d.toStdString();
    if (!src.isEmpty())
        j["src"] = src.toStdString();
    if (sum)
        j["sum"] = true;
    if (!x.isEmpty())
        j["x"] = x.toStdString();
    if (!ver.isEmpty())
        j["ver"] = ver.toStdString();
    return j;
}

std::optional<LogEntry> LogEntry::fromJson(const Json &v)
{
    if (!v.is_object())
        return std::nullopt;
    auto msg = v.find("m");
    if (msg == v.end() || !msg->is_string())
        return std::nullopt;
    LogEntry e;
    e.t = number(v, "t");
    e.s = number(v, "s");
    e.k = levelFromKey(text(v, "k")).value_or(LogLevel::Info);
    e.m = QString::fromStdString(msg->get<std::string>());
    // Guessed from the message only for entries stored without a channel.
    const std::optional<LogChannel> channel = channelFromKey(text(v, "c"));
    e.c = channel ? *channel : channelFromMessage(e.m);
    // The detail is cut here, on reading; toJson writes it at full length.
    e.d = text(v, "d").left(maxDetail);
    e.src = text(v, "src");
    auto sum = v.find("sum");
    // Only a JSON true counts; a number such as 1 gives false.
    e.sum = sum != v.end() && sum->is_boolean() && sum->get<bool>();
    e.x = text(v, "x");
    e.ver = text(v, "ver");
    return e;
}

} // namespace ombrel::app
