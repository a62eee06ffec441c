#pragma once
// The command-line tool: one sub-command per file, each registering itself.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace ombrel::cli {

enum ExitCode { Ok = 0, Failed = 1, Usage = 2 };

struct Io {
    QTextStream &out;
    QTextStream &err;
};

struct SubCommand {
    QString name;
    QString synopsis; // "dump FICHEIRO"
    QString summary;  // one line for --help
    std::function<int(const QStringList &args, Io &io)> run;
};

// Called from a static initialiser in each sub-command's file.
bool registerSubCommand(SubCommand command);

int runCli(const QStringList &arguments, Io &io);

// "ombrel: " + message on stderr, returning the code (for `return usage(...)`).
int report(Io &io, ExitCode code, const QString &message);

} // namespace ombrel::cli
