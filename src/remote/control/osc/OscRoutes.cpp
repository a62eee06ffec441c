/*
 * Turns one decoded OSC message into a request, by splitting its path at the slashes and matching
 * the pieces against fixed shapes. The first piece decides which set of addresses applies: those
 * under /ombrel, or the short dialect without it. Arguments are looked at only for the addresses
 * that take one, and a wrong one gives an Invalid request carrying its reason. No state is kept
 * between messages, so the order in which they come does not matter here.
 */
#include "remote/control/osc/OscRoutes.h"

#include <QStringList>

namespace ombrel::remote::osc {

namespace {

Request command(Command::Kind kind)
{
    Request r;
    r.kind = Request::Kind::Command;
    r.command.kind = kind;
    return r;
}

Request invalid(const QString &reason)
{
    Request r;
    r.kind = Request::Kind::Invalid;
    r.reason = reason;
    return r;
}

// No argument: `fallback`; one number or T/F: that.
std::optional<std::optional<bool>> onOff(const Message &m)
{
    if (m.args.isEmpty())
        return std::optional<bool>();
    bool ok = false;
    const bool on = m.args.size() == 1 ? m.args.front().truth(&ok) : false;
    if (!ok)
        return std::nullopt;
    return std::optional<bool>(on);
}

} // namespace

Request route(const Message &m)
{
    // A path starts with a slash, so the first piece of the split is empty and is skipped.
    // "/ombrel/cue/12/arm" leaves cue, 12 and arm in `p`, with n = 3; a slash at the end would add
    // an empty piece and match nothing.
    const QStringList parts = m.path.split(QLatin1Char('/')).mid(1);
    const bool ours = parts.value(0) == QLatin1String("ombrel");
    const QStringList p = ours ? parts.mid(1) : parts;
    const qsizetype n = p.size();
    const QString head = p.value(0);
    // Commands take no argument unless said otherwise; a desk that adds one
    // anyway (many send a 1 with every button) is obeyed all the same.
    if (ours && n == 1 && head == QLatin1String("go"))
        return command(Command::Kind::Go);
    if (!ours && n == 1 && head == QLatin1String("go"))
        return command(Command::Kind::Go);
    if (ours && n == 1 && head == QLatin1String("back"))
        return command(Command::Kind::Back);
    if (ours && n == 1 && head == QLatin1String("status"))
        return command(Command::Kind::Status);
    if (ours && n == 1 && head == QLatin1String("blackout")) {
        const auto on = onOff(m);
        if (!on)
            return invalid(QStringLiteral("o blackout leva 1 ou 0, T ou F, ou nada"));
        Request r = command(Command::Kind::Blackout);
        // With no argument this stays an empty optional, so the command still tells "nothing said"
        // apart from off.
        r.command.on = *on;
        return r;
    }
    if (head == QLatin1String("cue") && n >= 2 && !p[1].isEmpty()) {
        // The cue number stays text, cut at 20 characters, and is not checked here for being a
        // number.
        const QString number = p[1].left(20);
        if (ours && n == 2) {
            Request r = command(Command::Kind::Cue);
            r.command.number = number;
            return r;
        }
        if (ours && n == 3 && p[2] == QLatin1String("arm")) {
            Request r = command(Command::Kind::Arm);
            r.command.number = number;
            return r;
        }
        if (!ours && n == 3 && p[2] == QLatin1String("start")) {
            Request r = command(Command::Kind::Cue);
            r.command.number = number;
            return r;
        }
    }
    if (ours && n == 2 && head == QLatin1String("mode")) {
        if (p[1] != QLatin1String("focon") && p[1] != QLatin1String("ppt"))
            return invalid(QStringLiteral("os modos são focon e ppt"));
        Request r = command(Command::Kind::Mode);
        r.command.mode = p[1] == QLatin1String("ppt") ? presentation::ConsoleMode::Ppt : presentation::ConsoleMode::Focon;
        return r;
    }
    if (ours && n == 1 && head == QLatin1String("connect")) {
        if (m.args.size() != 1 || (m.args.front().type != 's' && m.args.front().type != 'S'))
            return invalid(QStringLiteral("o /ombrel/connect leva o código, um texto"));
        Request r;
        r.kind = Request::Kind::Connect;
        r.passcode = m.args.front().s;
        return r;
    }
    if (ours && n == 1 && head == QLatin1String("subscribe")) {
        const auto on = onOff(m);
        if (!on)
            return invalid(QStringLiteral("o /ombrel/subscribe leva 1 ou 0"));
        Request r;
        r.kind = Request::Kind::Subscribe;
        // A bare subscribe counts as 1.
        r.on = on->value_or(true);
        return r;
    }
    if (ours && n == 1 && head == QLatin1String("replyport")) {
        const bool isInt = m.args.size() == 1 && (m.args.front().type == 'i' || m.args.front().type == 'h');
        // Tested on the 64-bit value, so the narrowing to int below cannot turn a huge number into
        // a valid port.
        if (!isInt || m.args.front().i < 1 || m.args.front().i > 65535)
            return invalid(QStringLiteral("o /ombrel/replyport leva um número de porta"));
        Request r;
        r.kind = Request::Kind::ReplyPort;
        r.port = int(m.args.front().i);
        return r;
    }
    // A default Request is of kind Unknown, which also covers near misses such as /cue/5 without
    // start.
    return Request{};
}

QByteArray replyPath(const QString &path)
{
    return QByteArrayLiteral("/ombrel/reply") + path.toUtf8();
}

} // namespace ombrel::remote::osc
