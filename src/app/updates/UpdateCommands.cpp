/*
 * Runs the update check asked for by command, from the request through the question to the install
 * and restart. check() hands a found version to offer(), which asks the user and, on a yes with
 * nothing blocking, calls install(). m_running covers both the check and the install, and
 * m_installing tells the two apart. A request made while m_running is set starts no second check;
 * unless quiet, it leads to askToStop(), which may cancel the work under way.
 */
#include "app/updates/UpdateCommands.h"

#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/update/UpdateManifest.h"
#include "services/update/Updater.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"
#include "shell/InstallKind.h"

namespace ombrel::app {

UpdateCommands::UpdateCommands(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
}

QString UpdateCommands::unsavedMessage(const QStringList &names)
{
    // One name gives "um ficheiro" and "Guarde-o (ou feche-o)"; two give "2 ficheiros" and
    // "Guarde-os (ou feche-os)". The three values go into a single arg() call, so a "%1" inside a
    // file name is not taken for a placeholder.
    const bool one = names.size() == 1;
    return QStringLiteral("Há %1 com alterações por guardar (%2).\n\nGuarde-%3 (ou feche-%3) e volte a carregar em "
                          "Verificar atualizações…")
        .arg(one ? QStringLiteral("um ficheiro") : QStringLiteral("%1 ficheiros").arg(names.size()),
             names.join(QStringLiteral(", ")), one ? QStringLiteral("o") : QStringLiteral("os"));
}

void UpdateCommands::check(bool quiet)
{
    // A quiet request during a running one is simply dropped.
    if (m_running) {
        // A second request is the way out of one that takes long.
        if (!quiet)
            askToStop();
        return;
    }
    m_running = true;
    Services &s = m_parts.services;
    if (!quiet)
        s.status.show(QStringLiteral("A procurar atualizações…"));
    // Read before the request, for the message that says this version is the latest.
    const QString running = m_parts.updater.source().version;
    m_parts.updater.check([this, quiet, running, &s](Result<std::optional<UpdateFound>> answer) {
        // Cleared before any dialog opens, so a new check can start while the result is still on
        // screen.
        m_running = false;
        if (!answer) {
            // The kind of failure chooses both the log text and the dialog. The log is written in
            // quiet mode too; only the dialog is left out.
            const CheckFailure kind = checkFailureKind(answer.error());
            s.log.logger(LogChannel::Update)
                .warn(kind == CheckFailure::NothingThere
                          ? QStringLiteral("Atualizações: o servidor não tem informação sobre versões novas")
                      : kind == CheckFailure::BadAnswer
                          ? QStringLiteral("Atualizações: o servidor de atualizações deu uma resposta errada")
                          : QStringLiteral("Atualizações: não foi possível ver se há versão nova (sem internet?)"),
                      answer.error());
            if (quiet)
                return;
            switch (kind) {
            case CheckFailure::NothingThere:
                s.dialogs.alert(QStringLiteral("Não foi possível ver se há atualizações: o servidor de atualizações "
                                               "não tem informação sobre versões novas neste momento.\n\nTente mais tarde."));
                break;
            case CheckFailure::BadAnswer:
                s.dialogs.alert(QStringLiteral("Não foi possível ver se há atualizações: ") + checkFailureReason(answer.error())
                                + QStringLiteral(".\n\nTente mais tarde."));
                break;
            // Here the raw error is added in brackets, after the advice to check the connection.
            case CheckFailure::NoConnection:
                s.dialogs.alert(QStringLiteral("Não foi possível ver se há atualizações.\n\nConfirme a ligação à "
                                               "internet e tente de novo.\n\n(")
                                + answer.error() + QLatin1Char(')'));
                break;
            }
            return;
        }
        // A successful answer with an empty optional means there is nothing newer, which a quiet
        // check keeps to itself.
        if (!answer.value()) {
            if (!quiet)
                s.dialogs.alert(QStringLiteral("Tem a versão mais recente do %1 (%2).").arg(m_parts.productName, running));
            return;
        }
        // Reached in quiet mode as well: a newer version is always offered.
        offer(*answer.value());
    });
}

void UpdateCommands::askToStop()
{
    // Repeated requests must not stack a second question on the first.
    if (m_asking)
        return;
    m_asking = true;
    // Remembers what the question is about, so that a yes cannot be applied to something else.
    const bool installing = m_installing;
    ConfirmOptions options;
    options.title = QStringLiteral("Atualizações");
    options.okText = installing ? QStringLiteral("Cancelar a atualização") : QStringLiteral("Parar a procura");
    options.cancelText = QStringLiteral("Continuar à espera");
    const QString question = installing ? QStringLiteral("A atualização ainda está a descarregar.")
                                        : QStringLiteral("Ainda se está a procurar atualizações.");
    m_parts.services.dialogs.confirm(question, options).then(this, [this, installing](bool stop) {
        // Cleared whatever the answer, otherwise the question could never be asked again.
        m_asking = false;
        // The answer may have come while the question was open.
        if (!stop || !m_running || m_installing != installing)
            return;
        // Reached only if the same kind of work is still going on. If the question was about a
        // check and an install has started since, installing is false and m_installing true, so
        // the yes is ignored and the download continues.
        m_parts.updater.cancel();
        // Both flags are cleared here, so a new check can be requested right after the cancelling.
        m_running = false;
        m_installing = false;
        m_parts.services.log.logger(LogChannel::Update)
            .info(installing ? QStringLiteral("Atualização cancelada") : QStringLiteral("Procura de atualizações cancelada"));
        m_parts.services.status.show(installing ? QStringLiteral("Atualização cancelada")
                                                : QStringLiteral("Procura de atualizações cancelada"));
    });
}

void UpdateCommands::offer(const UpdateFound &update)
{
    Services &s = m_parts.services;
    const QString running = m_parts.updater.source().version;
    s.log.logger(LogChannel::Update)
        .info(QStringLiteral("Há uma versão nova: %1 (esta é a %2)").arg(update.version, running));
    QString message = QStringLiteral("Há uma versão nova do %1: %2 (tem a %3).").arg(m_parts.productName, update.version, running);
    if (!update.notes.isEmpty())
        message += QStringLiteral("\n\nNovidades:\n") + update.notes;
    // For a packaged install the message is information only: there is no choice to make, and the
    // blocking reasons are not asked for.
    if (isPackaged()) {
        s.dialogs.alert(message + QStringLiteral("\n\n") + shell::packagedUpdateMessage(),
                        QStringLiteral("Atualização disponível"));
        return;
    }
    ConfirmOptions options;
    options.title = QStringLiteral("Atualização disponível");
    options.okText = QStringLiteral("Atualizar e reiniciar");
    options.cancelText = QStringLiteral("Mais tarde");
    // The update is captured by value, because the reference passed in belongs to the check's
    // answer and the user replies later.
    s.dialogs.confirm(message, options).then(this, [this, update](bool yes) {
        if (!yes)
            return;
        // Asked after the yes and not before the question, since a show may start or a file may
        // change while the dialog is open. A reason ends the attempt, and the user has to start
        // again with a new check. An unset function means nothing blocks.
        if (m_parts.blocked) {
            if (const QString reason = m_parts.blocked(); !reason.isEmpty()) {
                m_parts.services.dialogs.alert(reason);
                return;
            }
        }
        install(update);
    });
}

void UpdateCommands::install(const UpdateFound &update)
{
    Services &s = m_parts.services;
    s.log.logger(LogChannel::Update).info(QStringLiteral("A instalar a versão ") + update.version);
    // check() has already cleared this flag. Setting both before the updater starts makes a new
    // request during the download offer to cancel it.
    m_running = true;
    m_installing = true;
    m_parts.updater.install(
        update, [&s](const QString &text) { s.status.show(text); },
        [this, &s](Status installed) {
            // Cleared on success and failure alike, so after a failed install the command works
            // again.
            m_running = false;
            m_installing = false;
            if (!installed) {
                s.log.logger(LogChannel::Update).error(QStringLiteral("Não foi possível instalar a atualização"),
                                                       installed.error());
                s.dialogs.alert(QStringLiteral("Não foi possível instalar a atualização.\n\n") + installed.error());
                return;
            }
            s.status.show(QStringLiteral("A reiniciar…"));
            // Restarting is left to the function supplied by the owner; without one, the status
            // message is the last step.
            if (m_parts.restart)
                m_parts.restart();
        });
}

} // namespace ombrel::app
