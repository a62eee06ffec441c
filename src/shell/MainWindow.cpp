#include "shell/MainWindow.h"

#include <QCloseEvent>

namespace ombrel::shell {

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(label());
}

void MainWindow::closeNow()
{
    m_closing = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing || !m_onCloseRequest || m_onCloseRequest()) {
        m_closing = true;
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace ombrel::shell
