#pragma once
// The editor's dialogs and status message, answered on a later turn of the
// event loop as every dialog of the application is.
#include "editor/workspace/EditorHost.h"

#include <QObject>

class QWidget;

namespace ombrel::app {

class StatusMessage;

class DialogHost : public QObject, public editor::EditorHost {
    Q_OBJECT
public:
    DialogHost(QWidget &window, StatusMessage &status);

    void status(const QString &text) override;
    void alert(const QString &text, std::function<void()> done) override;
    void confirm(const QString &text, const QString &detail, const QString &button, bool danger,
                 std::function<void(bool)> answer) override;
    void prompt(const QString &text, const QString &initial,
                std::function<void(std::optional<QString>)> answer) override;

private:
    QWidget &m_window;
    StatusMessage &m_status;
};

} // namespace ombrel::app
