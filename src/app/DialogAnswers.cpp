/*
 * Wraps the dialogs as plain callback functions, so that callers can ask a question and get a bool
 * or an index without handling the dialog types. Both wrappers keep a reference to dialogs, which
 * must outlive them.
 */
#include "app/DialogAnswers.h"

#include "services/widgets/Dialogs.h"

namespace ombrel::app {

DangerConfirm dangerConfirm(Dialogs &dialogs, QObject *context)
{
    return [&dialogs, context](const QString &message, const QString &ok, const QString &cancel,
                               std::function<void(bool)> answer) {
        ConfirmOptions options;
        options.okText = ok;
        options.cancelText = cancel;
        options.danger = true;
        dialogs.confirm(message, options).then(context, std::move(answer));
    };
}

// Each button's position serves as its id, so equal labels stay distinct: the second button has id
// "1" and answers 1. No choice answers -1, which cannot be mistaken for the first button's 0.
IndexChoice indexChoice(Dialogs &dialogs, QObject *context)
{
    return [&dialogs, context](const QString &message, const QStringList &buttons, std::function<void(int)> answer) {
        std::vector<ChoiceEntry> entries;
        for (int i = 0; i < buttons.size(); ++i)
            entries.push_back({buttons[i], QString::number(i)});
        dialogs.choice(message, entries).then(context, [answer = std::move(answer)](std::optional<QString> chosen) {
            answer(chosen ? chosen->toInt() : -1);
        });
    };
}

} // namespace ombrel::app
