/*
 * Registers a command that reads the power settings on a pool thread and replies from there;
 * CommandTable brings the answer back to its own thread.
 */
#include "shell/PowerCommand.h"

#include "services/power/PowerCheck.h"
#include "shell/CommandTable.h"

#include <QThreadPool>
#include <nlohmann/json.hpp>

namespace ombrel::shell {

void addPowerCommand(CommandTable &commands)
{
    commands.add(QStringLiteral("power_check"), [](const Json &, CommandTable::Reply reply) {
        QThreadPool::globalInstance()->start([reply = std::move(reply)] {
            app::Power power;
            try {
                power = app::systemPowerCheck()->read();
            } catch (...) {
                // An exception leaving a pool task would end the process.
                power = {};
            }
            reply(app::powerToJson(power));
        });
    });
}

} // namespace ombrel::shell
