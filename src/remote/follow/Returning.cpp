/*
 * Reads and writes the list of computers that followed this one, and decides both sides of a
 * return: holdsTheShow() for the computer that asks, letsReturn() for the server that is asked.
 * The list goes from followedByFromJson() through remember() and back out by followedByJson().
 * Addresses are compared as parsed values, not as text, so the spelling of a host does not matter.
 */
#include "remote/follow/Returning.h"

#include <QHostAddress>
#include <nlohmann/json.hpp>

namespace ombrel::remote::follow {

namespace {

QString text(const Json &j, const char *name)
{
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Takes the brackets off, "[::1]" to "::1", as QHostAddress does not read them. A host name is not
// looked up: it gives a null address, which the callers treat as no match.
QHostAddress addressOf(QString host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return QHostAddress(host);
}

} // namespace

QList<FollowedBy> followedByFromJson(const Json &json)
{
    QList<FollowedBy> out;
    if (!json.is_array())
        return out;
    for (const Json &e : json) {
        if (!e.is_object())
            continue;
        FollowedBy f;
        f.script = text(e, "script");
        f.host = text(e, "host");
        const auto port = e.find("port");
        if (port != e.end() && port->is_number_integer() && port->get<int>() > 0 && port->get<int>() <= 65535)
            f.port = quint16(port->get<int>());
        const auto epoch = e.find("epoch");
        if (epoch != e.end() && epoch->is_object()) {
            const auto at = epoch->find("at");
            if (at != epoch->end() && at->is_number())
                f.epoch.at = at->get<qint64>();
            f.epoch.by = text(*epoch, "by");
        }
        // Script, address and port are required. A missing epoch is not a reason to drop the
        // entry: it stays at 0, and holdsTheShow() then accepts any later take-over.
        if (!f.script.isEmpty() && !addressOf(f.host).isNull() && f.port != 0)
            out.append(f);
    }
    return out;
}

Json followedByJson(const QList<FollowedBy> &list)
{
    Json out = Json::array();
    for (const FollowedBy &f : list)
        out.push_back({{"script", f.script.toStdString()},
                       {"host", f.host.toStdString()},
                       {"port", int(f.port)},
                       {"epoch", {{"at", f.epoch.at}, {"by", f.epoch.by.toStdString()}}}});
    return out;
}

QList<FollowedBy> remember(QList<FollowedBy> list, const FollowedBy &entry, int keep)
{
    // The port counts too, so two servers at one address keep an entry each. The old entry goes
    // before the new one is put first, and the cut at `keep` then drops the oldest.
    list.removeIf([&](const FollowedBy &f) { return f.script == entry.script && f.port == entry.port && sameHost(f.host, entry.host); });
    list.prepend(entry);
    if (list.size() > keep)
        list.resize(keep);
    return list;
}

QList<FollowedBy> forScript(const QList<FollowedBy> &list, const QString &script)
{
    QList<FollowedBy> out;
    for (const FollowedBy &f : list)
        if (f.script == script)
            out.append(f);
    return out;
}

bool holdsTheShow(const FollowedBy &remembered, const QString &script, const std::optional<ShowIdentity> &identity,
                  const Mirrored &state)
{
    // Compared by time only: a main that never took over has an epoch at 0
    // and a name of its own, which must not pass for a take-over.
    return identity && !script.isEmpty() && identity->script == script && remembered.script == script && !state.following
           && state.epoch.at > remembered.epoch.at;
}

bool letsReturn(const QString &asked, const QString &peer, const QString &script, const Epoch &epoch, bool following,
                const QStringList &from)
{
    // An empty script is turned away first, or it would equal a server's own empty one. An epoch
    // at 0 means this server never took a show over, so there is nothing to give back.
    if (asked.isEmpty() || asked != script || following || epoch.at <= 0)
        return false;
    for (const QString &host : from)
        if (sameHost(host, peer))
            return true;
    return false;
}

bool sameHost(const QString &a, const QString &b)
{
    const QHostAddress x = addressOf(a), y = addressOf(b);
    return !x.isNull() && x.isEqual(y, QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertLocalHost);
}

} // namespace ombrel::remote::follow
