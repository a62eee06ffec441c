/*
 * Puts the editor's questions to the dialogs and passes status text straight to the status
 * message. Each answer comes later, through `then` with this host as context.
 */
#include "app/DialogHost.h"

#include "services/StatusMessage.h"
#include "services/widgets/Dialogs.h"

namespace ombrel::app {

DialogHost::DialogHost(Dialogs &dialogs, StatusMessage &status, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_status(status)
{
}

void DialogHost::status(const QString &text)
{
    m_status.show(text);
}

void DialogHost::alert(const QString &text, std::function<void()> done)
{
    // `done` may be empty, and calling an empty std::function throws, so it is tested first.
    m_dialogs.alert(text).then(this, [done](const Done &) {
        if (done)
            done();
    });
}

void DialogHost::confirm(const QString &text, const QString &detail, const QString &button, bool danger,
                         std::function<void(bool)> answer)
{
    ConfirmOptions options;
    options.okText = button;
    options.danger = danger;
    // Text "A" with detail "B" gives A, a blank line, then B; an empty detail leaves no trailing
    // blank line.
    const QString message = detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail;
    m_dialogs.confirm(message, options).then(this, [answer](const bool &yes) { answer(yes); });
}

void DialogHost::prompt(const QString &text, const QString &initial,
                        std::function<void(std::optional<QString>)> answer)
{
    m_dialogs.prompt(text, initial).then(this, [answer](const std::optional<QString> &value) { answer(value); });
}

} // namespace ombrel::app
