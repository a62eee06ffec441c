/*
 * Fills the set of callbacks through which the profile commands talk to the user, so that they
 * need not know the application's dialogs, files or log. Questions are answered later, through a
 * callback tied to the context object, while the file pickers and the write return their result at
 * once. Services and file access are captured by reference and must outlive the returned set.
 */
#include "app/ProfileAsks.h"

#include "app/DialogAnswers.h"
#include "files/FS.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

namespace ombrel::app {

presentation::ProfileAsks profileAsks(Services &services, const files::FS &fs, QObject *context,
                                      std::function<void()> done)
{
    presentation::ProfileAsks a;
    Dialogs &dialogs = services.dialogs;
    a.prompt = [&dialogs, context](const QString &question, const QString &proposal,
                                   std::function<void(std::optional<QString>)> answer) {
        // The context receives the answer: once it is destroyed, its continuation is not run.
        dialogs.prompt(question, proposal).then(context, std::move(answer));
    };
    a.choose = indexChoice(dialogs, context);
    const DangerConfirm confirm = dangerConfirm(dialogs, context);
    // The helper is a local, so it is captured by copy; this adapter adds the fixed cancel label.
    a.confirm = [confirm](const QString &message, const QString &ok, std::function<void(bool)> answer) {
        confirm(message, ok, QStringLiteral("Cancelar"), std::move(answer));
    };
    a.alert = [&dialogs](const QString &message) { dialogs.alert(message); };
    a.status = [&services](const QString &message) { services.status.show(message); };
    a.pickJson = [&fs]() -> Result<std::optional<presentation::PickedJson>> {
        auto picked = fs.pickFile(files::FileType::Json);
        // Three outcomes stay apart: a failure carries its error, a dialog closed without a choice
        // gives a success holding no file, and a choice gives the name and bytes.
        if (!picked)
            return fail(picked.error());
        if (!*picked)
            return std::optional<presentation::PickedJson>();
        return std::optional<presentation::PickedJson>(presentation::PickedJson{(*picked)->name, (*picked)->bytes});
    };
    a.pickSave = [&fs](const QString &proposal) -> std::optional<QString> {
        auto path = fs.pickSave(proposal);
        // A failed dialog and one closed without a choice look the same to the caller: no path.
        return path ? *path : std::nullopt;
    };
    a.write = [](const QString &path, const QByteArray &bytes) { return files::FS::writeBytes(path, bytes); };
    a.logFailure = [&services](const QString &context, const QString &error) {
        services.log.logger(LogChannel::Screen).error(context, error);
    };
    a.logWarning = [&services](const QString &message) { services.log.logger(LogChannel::Screen).warn(message); };
    a.done = std::move(done);
    return a;
}

} // namespace ombrel::app
