// Helper process of the kill test: saves or records drafts in a loop until
// it is killed, telling its parent on stdout what has been written.
#include "services/SettingsStore.h"
#include "files/FS.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace ombrel;

// The two contents a save alternates between: large enough that a write
// takes a while, different in every block.
QByteArray content(char letter)
{
    QByteArray line(79, letter);
    line.append('\n');
    return QByteArray("#% Formato: 2\n\n") + line.repeated(25000);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    if (args[1] == QLatin1String("save")) {
        const QString a = QString::fromLatin1(content('a')), b = QString::fromLatin1(content('b'));
        for (long n = 0;; ++n) {
            if (!files::FS::write(args[2], n % 2 ? b : a).ok())
                return 1;
            if (n == 0) {
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    }
    if (args[1] == QLatin1String("drafts")) {
        app::SettingsStore store(args[2]);
        for (long n = 0;; ++n) {
            const Json drafts = Json::array({Json{{"id", "t1"}, {"name", "A.ombrel"}, {"auto", false},
                                                  {"text", "edição " + std::to_string(n)}, {"eol", "\r\n"},
                                                  {"bom", false}, {"t", n}}});
            if (!store.set("drafts", drafts))
                return 1;
            std::printf("%ld\n", n);
            std::fflush(stdout);
        }
    }
    return 2;
}
