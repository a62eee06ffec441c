/*
 * Holds the table of sub-commands and picks the one named by the first argument. Entries arrive
 * through registerSubCommand before main runs, and runCli then answers the general options itself
 * or hands the remaining arguments to the command's function, whose return value becomes the exit
 * code. Errors go through report, which translates system texts first.
 */
#include "shell/cli/Cli.h"

#include "shell/cli/SystemErrors.h"

#include <map>

namespace ombrel::cli {

namespace {

std::map<QString, SubCommand> &table()
{
    // Built on first call, so static initialisers in other files can register in whatever order
    // they run.
    static std::map<QString, SubCommand> commands;
    return commands;
}

void printHelp(QTextStream &to)
{
    to << "uso: ombrel <comando> [argumentos]\n"
          "     ombrel --version | --help\n\ncomandos:\n";
    for (const auto &[name, cmd] : table())
        to << "  " << cmd.synopsis.leftJustified(44) << ' ' << cmd.summary << '\n';
}

} // namespace

bool registerSubCommand(SubCommand command)
{
    QString name = command.name;
    // The name is copied out beforehand because the command is moved here; with a duplicate name
    // the first entry stays.
    table().emplace(name, std::move(command));
    return true;
}

int report(Io &io, ExitCode code, const QString &message)
{
    io.err << "ombrel: " << inPortuguese(message) << '\n';
    io.err.flush();
    return code;
}

int runCli(const QStringList &arguments, Io &io)
{
    const QStringList args = arguments.mid(1);
    if (args.isEmpty()) {
        printHelp(io.err);
        return Usage;
    }
    const QString &first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printHelp(io.out);
        return Ok;
    }
    if (first == QLatin1String("--version")) {
        io.out << "ombrel 0.11.0\n";
        return Ok;
    }
    auto it = table().find(first);
    if (it == table().end())
        return report(io, Usage, QStringLiteral("comando desconhecido: ") + first
                                     + QStringLiteral(" (veja ombrel --help)"));
    const QStringList rest = args.mid(1);
    // Found anywhere after the command's name, even where an option expects its value, --help
    // stops the command from running.
    if (rest.contains(QLatin1String("--help"))) {
        io.out << "uso: ombrel " << it->second.synopsis << "\n  " << it->second.summary << '\n';
        return Ok;
    }
    return it->second.run(rest, io);
}

} // namespace ombrel::cli
