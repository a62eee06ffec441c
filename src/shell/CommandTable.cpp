/*
 * Maps names to commands and passes their answers back through the event loop. Adding a name twice
 * keeps the later command.
 */
#include "shell/CommandTable.h"

#include <QMetaObject>

namespace ombrel::shell {

void CommandTable::add(const QString &name, Command command)
{
    m_commands[name] = std::move(command);
}

void CommandTable::call(const QString &name, const Json &args, Reply reply)
{
    // Queued on this object's thread, so a command may answer at once or from a worker.
    auto deferred = [this, reply = std::move(reply)](Answer answer) {
        QMetaObject::invokeMethod(this, [reply, answer = std::move(answer)] { reply(answer); },
                                  Qt::QueuedConnection);
    };
    auto it = m_commands.find(name);
    if (it == m_commands.end()) {
        deferred(QStringLiteral("comando desconhecido: ") + name);
        return;
    }
    it->second(args, deferred);
}

} // namespace ombrel::shell
