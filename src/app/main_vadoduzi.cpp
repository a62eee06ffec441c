/*
 * Checks the command line and then hands over to the shared shell. A request for help is answered
 * first, straight from the raw arguments, and ends the program with 0. Next the remote and follow
 * parsers read the same list, and an error from either ends it with 2 before any window is opened.
 * When both accept it, the shell gets the original arguments with this program's configuration and
 * its two start functions.
 */
#include "app/UiStart.h"
#include "remote/control/RemoteSettings.h"
#include "remote/follow/FollowStart.h"
#include "remote/network/NetworkStart.h"
#include "shell/Shell.h"

#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {

const char usage[] =
    "Utilização: ombrel-vadoduzi [opções] [FICHEIRO…]\n"
    "\n"
    "  --present                abre logo a apresentação do primeiro FICHEIRO\n"
    "  --osc PORTA              escuta comandos OSC nesta porta (UDP e TCP) nesta execução\n"
    "  --osc-address ENDEREÇO   o endereço onde escuta (predefinido: 127.0.0.1)\n"
    "  --osc-passcode CÓDIGO    o código que cada emissor dá com /ombrel/connect\n"
    "  --midi-port NOME         recebe MIDI Show Control da porta com este nome\n"
    "  --help                   mostra esta ajuda\n"
    "\n"
    "As opções de OSC e MIDI valem só para esta execução, por cima das definições guardadas.\n";

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Tested while the list is still being built, so help wins wherever it stands, even after
        // an option that would be refused.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            std::fputs(qUtf8Printable(ombrel::remote::networkHelp()), stdout);
            std::fputs(qUtf8Printable(ombrel::remote::follow::followHelp()), stdout);
            return 0;
        }
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const ombrel::remote::ParsedFlags flags = ombrel::remote::parseRemoteFlags(arguments);
    // If both parsers find an error, this is the one reported, although the other parser ran
    // first.
    if (const QString error = ombrel::remote::follow::followFlags(arguments).error; !error.isEmpty()) {
        // Errors go to stderr with the usage after them, while requested help goes to stdout and
        // can be piped.
        std::fprintf(stderr, "ombrel-vadoduzi: %s\n%s", error.toLocal8Bit().constData(), usage);
        return 2;
    }
    if (!flags.error.isEmpty()) {
        std::fprintf(stderr, "ombrel-vadoduzi: %s\n%s", flags.error.toLocal8Bit().constData(), usage);
        return 2;
    }
    // The flags parsed above served here just to find errors; what is passed on is the untouched
    // argc and argv.
    return ombrel::shell::run(argc, argv, ombrel::shell::vadoduziConfig(), ombrel::app::startUi,
                              ombrel::app::prepareUi);
}
