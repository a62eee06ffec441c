#pragma once
#include <QObject>
#include <QPointer>

namespace ombrel::shell {

class FileHandover;
class MainWindow;

// Application-wide events: a quit request from the platform becomes a close
// request of the main window (which the layer may refuse), and open-document
// requests go to the file hand-over.
class RunEvents : public QObject {
    Q_OBJECT
public:
    RunEvents(FileHandover &handover, QObject *parent = nullptr);
    void setMainWindow(MainWindow *window) { m_main = window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FileHandover &m_handover;
    QPointer<MainWindow> m_main;
};

} // namespace ombrel::shell
