#include "shell/cli/Cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    // Measuring surtitles needs fonts, hence a graphical application, which
    // never shows a window and so needs no display.
    const bool measuresText = argc > 1 && std::strcmp(argv[1], "check") == 0;
    if (measuresText && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = measuresText
        ? std::make_unique<QGuiApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrel"));
    QTextStream out(stdout), err(stderr);
    ombrel::cli::Io io{out, err};
    const int code = ombrel::cli::runCli(QCoreApplication::arguments(), io);
    out.flush();
    err.flush();
    return code;
}
