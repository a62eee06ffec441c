// Helper process of the marks kill test: marks one surtitle after another,
// as an operator pressing keys quickly, until it is killed, telling its
// parent on stdout how many marks it has been told are written.
#include "app/RehearsalMarks.h"
#include "app/marks/MarksShelf.h"
#include "services/SettingsStore.h"
#include "services/ValueStore.h"
#include "services/log/EventLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

using namespace ombrel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    // args[1]: the script's path; args[2]: the application's data folder.
    app::SettingsStore store(args[2]);
    app::SettingsStoreValues values(store);
    app::EventLog log(values);
    app::MarksShelf shelf(log, &store, {});
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    app::RehearsalMarks marks(log, shelf, {args[1], QStringLiteral("Aida.ombrel"), QStringLiteral("t1"), {}}, started, {});
    static const char *types[] = {"tira+", "split", "joinPrev", "text", "delete"};
    for (int n = 0;; ++n) {
        files::MarkPut put;
        put.type = QString::fromLatin1(types[n % 5]);
        put.at = started + n;
        put.step = n;
        put.num = QString::number(n * 5);
        put.seq = n * 5;
        put.text = {QStringLiteral("Legenda %1").arg(n)};
        marks.put(put);
        if (!shelf.find(args[1]) || shelf.find(args[1])->pending)
            return 1;
        std::printf("%d\n", n + 1);
        std::fflush(stdout);
    }
}
