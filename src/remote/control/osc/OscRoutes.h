#pragma once
// The OSC addresses and what each asks for. No sockets: a message in, the
// request out.
#include "remote/control/ShowCommands.h"
#include "remote/control/osc/OscWire.h"

namespace ombrel::remote::osc {

struct Request {
    enum class Kind {
        Command,     // one of the show's commands
        Connect,     // /ombrel/connect {passcode}
        Subscribe,   // /ombrel/subscribe 1|0
        ReplyPort,   // /ombrel/replyport {port}: UDP replies go there
        Unknown,     // no such address: answered with an error
        Invalid,     // a known address with arguments it does not take
    };
    Kind kind = Kind::Unknown;
    Command command;
    QString passcode;
    bool on = true;
    int port = 0;
    QString reason;   // Invalid: why
};

// `/ombrel/go`, `/ombrel/back`, `/ombrel/blackout [1|0|T|F]`,
// `/ombrel/cue/{N}`, `/ombrel/cue/{N}/arm`, `/ombrel/mode/{focon|ppt}`,
// `/ombrel/status`, `/ombrel/connect`, `/ombrel/subscribe`,
// `/ombrel/replyport`, and for desks that speak only that dialect `/go`
// and `/cue/{N}/start`.
Request route(const Message &message);

// Where the answer to `path` goes: "/ombrel/reply/ombrel/go".
QByteArray replyPath(const QString &path);

} // namespace ombrel::remote::osc
