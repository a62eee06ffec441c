#include "shell/cli/Cli.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrel"));
    QTextStream out(stdout), err(stderr);
    ombrel::cli::Io io{out, err};
    const int code = ombrel::cli::runCli(QCoreApplication::arguments(), io);
    out.flush();
    err.flush();
    return code;
}
