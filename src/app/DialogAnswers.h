#pragma once
// The in-window dialogs in the shapes the layers below ask for: they know
// nothing of the dialogs, only of a question and a later answer.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace ombrel::app {

class Dialogs;

using DangerConfirm = std::function<void(const QString &message, const QString &ok, const QString &cancel,
                                         std::function<void(bool)> answer)>;
using IndexChoice = std::function<void(const QString &message, const QStringList &buttons, std::function<void(int)> answer)>;

// A confirm dialog whose `ok` button is dangerous (cancel is the default).
DangerConfirm dangerConfirm(Dialogs &dialogs, QObject *context);
// A choice among buttons answered with the chosen index, -1 when cancelled.
IndexChoice indexChoice(Dialogs &dialogs, QObject *context);

} // namespace ombrel::app
