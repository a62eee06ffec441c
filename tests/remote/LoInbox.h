#pragma once
// A liblo server in the test that keeps what it receives, and the replies
// of the show in short.
#include "services/Json.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <lo/lo.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

using ombrel::Json;

struct Received {
    QString path;
    Json json;
};

// A liblo server that keeps what it receives.
class Inbox {
public:
    explicit Inbox(int proto = LO_UDP)
    {
        m_server = lo_server_new_with_proto(nullptr, proto, nullptr);
        lo_server_add_method(m_server, nullptr, nullptr, &Inbox::take, this);
    }
    ~Inbox() { lo_server_free(m_server); }
    lo_server server() const { return m_server; }
    int port() const { return lo_server_get_port(m_server); }

    // Waits, serving the show's thread, for a message at `path`.
    std::optional<Received> wait(const QString &path, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            lo_server_recv_noblock(m_server, 5);
            for (auto it = m_got.begin(); it != m_got.end(); ++it)
                if (it->path == path) {
                    Received r = *it;
                    m_got.erase(it);
                    return r;
                }
        }
        return std::nullopt;
    }

private:
    static int take(const char *path, const char *types, lo_arg **argv, int argc, lo_message, void *self)
    {
        Received r{QString::fromUtf8(path), nullptr};
        if (argc == 1 && types[0] == LO_STRING)
            r.json = Json::parse(&argv[0]->s, nullptr, false);
        static_cast<Inbox *>(self)->m_got.push_back(r);
        return 0;
    }
    lo_server m_server;
    std::vector<Received> m_got;
};

// "ok 85", "error não há legenda 7", "denied …": the reply in short.
inline QString brief(const std::optional<Received> &r)
{
    if (!r)
        return QStringLiteral("no reply");
    const Json &j = r->json;
    if (!j.is_object())
        return QStringLiteral("not JSON");
    QString out = QString::fromStdString(j["status"].get<std::string>());
    const Json &d = j["data"];
    if (d.is_string())
        return out + QLatin1Char(' ') + QString::fromStdString(d.get<std::string>());
    if (d.is_object() && d.contains("live") && d["live"]["number"].is_string())
        out += QLatin1Char(' ') + QString::fromStdString(d["live"]["number"].get<std::string>());
    return out;
}

