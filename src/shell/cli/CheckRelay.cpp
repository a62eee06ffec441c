#include "shell/cli/CheckRelay.h"

#include "shell/cli/Cli.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace ombrel::cli {

namespace {

// The folder of this program, from the kernel rather than from argv[0],
// which whoever starts it may set to anything.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string self(path, size_t(n));
    return self.substr(0, self.rfind('/') + 1);
}

// Reached only when the hand-over failed: the command is still listed in
// --help, and says why it cannot run.
int run(const QStringList &, Io &io)
{
    return report(io, Failed, QStringLiteral("não foi possível verificar: falta o programa ombrel-check"));
}

const bool registered = registerSubCommand({QStringLiteral("check"), checkSynopsis(), checkSummary(), run});

} // namespace

void handOverCheck(char **argv)
{
    const std::string folder = ownFolder();
    if (folder.empty())
        return;
    // Beside this program in a build folder; under libexec once installed.
    for (const std::string &path : {folder + "ombrel-check", folder + OMBREL_CHECK_FROM_BIN + "/ombrel-check"})
        execv(path.c_str(), argv);
}

} // namespace ombrel::cli
