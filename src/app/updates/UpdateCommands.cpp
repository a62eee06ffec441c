/*
 * Takes an update from the first question to the restart. check() asks the Updater and deals with
 * the answer in a callback; a newer version goes on to offer(), a yes there leads to install(),
 * and a successful install ends in the restart callback. check() and install() share m_running:
 * each sets it before handing work to the updater and clears it in the callback, and while it is
 * set check() returns without asking.
 */
#include "app/updates/UpdateCommands.h"

#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/update/Updater.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"
#include "shell/InstallKind.h"

namespace ombrel::app {

UpdateCommands::UpdateCommands(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
}

// The three texts go in through a single arg() call, so a file name that itself contains "%3" is
// not taken for a placeholder. The pronoun follows the count: for a.txt and b.txt the message says
// "2 ficheiros", lists "a.txt, b.txt" and uses "Guarde-os (ou feche-os)"; for one name it says "um
// ficheiro" and "Guarde-o".
QString UpdateCommands::unsavedMessage(const QStringList &names)
{
    const bool one = names.size() == 1;
    return QStringLiteral("Há %1 com alterações por guardar (%2).\n\nGuarde-%3 (ou feche-%3) e volte a carregar em "
                          "Verificar atualizações…")
        .arg(one ? QStringLiteral("um ficheiro") : QStringLiteral("%1 ficheiros").arg(names.size()),
             names.join(QStringLiteral(", ")), one ? QStringLiteral("o") : QStringLiteral("os"));
}

void UpdateCommands::check(bool quiet)
{
    if (m_running)
        return;
    // Set before the updater is called, so that an answer that comes at once still finds the flag
    // to clear.
    m_running = true;
    Services &s = m_parts.services;
    const QString running = m_parts.updater.source().version;
    m_parts.updater.check([this, quiet, running, &s](Result<std::optional<UpdateFound>> answer) {
        m_running = false;
        if (!answer) {
            // A server that answered without version data and a failed connection both arrive as
            // errors. They are told apart here so that the user is not sent to check an internet
            // connection that works.
            const bool server = serverHasNothing(answer.error());
            s.log.logger(LogChannel::Update)
                .warn(server ? QStringLiteral("Atualizações: o servidor não tem informação sobre versões novas")
                             : QStringLiteral("Atualizações: não foi possível ver se há versão nova (sem internet?)"),
                      answer.error());
            // The failure is already in the log at this point; quiet drops just the dialog.
            if (quiet)
                return;
            s.dialogs.alert(server ? QStringLiteral("Não foi possível ver se há atualizações: o servidor de atualizações "
                                                    "não tem informação sobre versões novas neste momento.\n\nTente mais tarde.")
                                   : QStringLiteral("Não foi possível ver se há atualizações.\n\nConfirme a ligação à "
                                                    "internet e tente de novo.\n\n(")
                                         + answer.error() + QLatin1Char(')'));
            return;
        }
        if (!answer.value()) {
            if (!quiet)
                s.dialogs.alert(QStringLiteral("Tem a versão mais recente do %1 (%2).").arg(m_parts.productName, running));
            return;
        }
        offer(*answer.value());
    });
}

// `update` refers to the answer held by the callback in check(), so whatever runs after this
// method returns needs its own copy.
void UpdateCommands::offer(const UpdateFound &update)
{
    Services &s = m_parts.services;
    const QString running = m_parts.updater.source().version;
    s.log.logger(LogChannel::Update)
        .info(QStringLiteral("Há uma versão nova: %1 (esta é a %2)").arg(update.version, running));
    QString message = QStringLiteral("Há uma versão nova do %1: %2 (tem a %3).").arg(m_parts.productName, update.version, running);
    if (!update.notes.isEmpty())
        message += QStringLiteral("\n\nNovidades:\n") + update.notes;
    // A packaged copy is told about the new version but gets no install button: the message ends
    // with the package manager's instructions and install() is not reached.
    if (isPackaged()) {
        s.dialogs.alert(message + QStringLiteral("\n\n") + shell::packagedUpdateMessage(),
                        QStringLiteral("Atualização disponível"));
        return;
    }
    ConfirmOptions options;
    options.title = QStringLiteral("Atualização disponível");
    options.okText = QStringLiteral("Atualizar e reiniciar");
    options.cancelText = QStringLiteral("Mais tarde");
    // The reply comes after offer() has returned, hence the capture of `update` by value. Passing
    // `this` as the context ties the continuation to the life of this object.
    s.dialogs.confirm(message, options).then(this, [this, update](bool yes) {
        if (!yes)
            return;
        // Asked after the yes, not before the dialog: files may be edited or a show started while
        // the question is open. An empty reason lets the install go on.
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
    // Blocks check() for as long as the install runs.
    m_running = true;
    m_parts.updater.install(
        update, [&s](const QString &text) { s.status.show(text); },
        [this, &s](Status installed) {
            m_running = false;
            if (!installed) {
                s.log.logger(LogChannel::Update).error(QStringLiteral("Não foi possível instalar a atualização"),
                                                       installed.error());
                s.dialogs.alert(QStringLiteral("Não foi possível instalar a atualização.\n\n") + installed.error());
                return;
            }
            s.status.show(QStringLiteral("A reiniciar…"));
            // Reached only after a successful install; a null restart leaves the program running
            // with the message in the status bar.
            if (m_parts.restart)
                m_parts.restart();
        });
}

} // namespace ombrel::app
