/*
 * Lets the editor ask and inform through an interface that hides the dialogs behind it. Answers
 * come through callbacks, not return values, and both services are held by reference, so they must
 * outlive the host.
 */
#pragma once
// The editor's questions and messages through the application's dialogs and
// status message.
#include "editor/workspace/EditorHost.h"

#include <QObject>

namespace ombrel::app {

class Dialogs;
class StatusMessage;

class DialogHost : public QObject, public editor::EditorHost {
    Q_OBJECT
public:
    DialogHost(Dialogs &dialogs, StatusMessage &status, QObject *parent = nullptr);

    void status(const QString &text) override;
    void alert(const QString &text, std::function<void()> done) override;
    void confirm(const QString &text, const QString &detail, const QString &button, bool danger,
                 std::function<void(bool)> answer) override;
    void prompt(const QString &text, const QString &initial,
                std::function<void(std::optional<QString>)> answer) override;

private:
    Dialogs &m_dialogs;
    StatusMessage &m_status;
};

} // namespace ombrel::app
