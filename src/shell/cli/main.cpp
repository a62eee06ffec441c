#include "shell/cli/CheckRelay.h"
#include "shell/cli/Cli.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#ifdef OMBREL_CLI_MEASURES
#include <QGuiApplication>
#endif

namespace {

// The tool's own messages are written by the commands, in Portuguese. Qt's
// diagnostics (about a runtime folder, fonts or the display) mean nothing to
// whoever runs a command and are not shown; only a fatal one is told.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "ombrel: erro interno: %s\n", qUtf8Printable(message));
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietQt);
#ifdef OMBREL_CLI_MEASURES
    // Measuring surtitles needs fonts, hence a graphical application, which
    // never shows a window and so needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = std::make_unique<QGuiApplication>(argc, argv);
#else
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        ombrel::cli::handOverCheck(argv); // returns only when it could not
    const auto app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("ombrel"));
    QTextStream out(stdout), err(stderr);
    ombrel::cli::Io io{out, err};
    const int code = ombrel::cli::runCli(QCoreApplication::arguments(), io);
    out.flush();
    err.flush();
    return code;
}
