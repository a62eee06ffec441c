/*
 * Finds a program by name and runs it to its end, returning exit code and output as text, so a
 * test can skip on an empty path and print the error text on failure.
 */
#pragma once
// Runs the real readers (unzip, LibreOffice, python-docx) when installed; the
// tests that need them skip cleanly otherwise.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace ombrel::exchange::testing {

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

inline ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs = 120000,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    ToolRun run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return run;
    run.started = true;
    // A process that outlives timeoutMs is killed and waited for, so the output read below is
    // complete. It counts as crashed, which makes exitCode -1, the same as for a program that
    // never started.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace ombrel::exchange::testing
