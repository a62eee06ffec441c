/*
 * Holds start-up tasks back until the window has had its first exposure, and lets a handler refuse
 * a close. showEvent puts the filter on the native window handle, and the first exposure seen
 * there leads to runAfterFirstFrame, which sets m_framed for good. Tasks are posted to the event
 * loop, not called directly.
 */
#include "shell/MainWindow.h"

#include "shell/StartTimes.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <utility>

namespace ombrel::shell {

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(label());
}

bool MainWindow::focusNextPrevChild(bool next)
{
    if (m_focusWalk && m_focusWalk(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void MainWindow::closeNow()
{
    m_closing = true;
    close();
}

void MainWindow::afterFirstFrame(std::function<void()> task)
{
    if (m_framed) {
        QTimer::singleShot(0, this, std::move(task));
        return;
    }
    // Only the first waiting task starts the fallback timer. Whichever comes second, timer or
    // exposure, finds m_framed set and does nothing.
    if (m_afterFirstFrame.empty())
        QTimer::singleShot(1000, this, [this] { runAfterFirstFrame(); });
    m_afterFirstFrame.push_back(std::move(task));
}

void MainWindow::runAfterFirstFrame()
{
    if (m_framed)
        return;
    m_framed = true;
    if (QWindow *handle = windowHandle())
        handle->removeEventFilter(this);
    for (auto &task : std::exchange(m_afterFirstFrame, {}))
        QTimer::singleShot(0, this, std::move(task));
}

void MainWindow::showEvent(QShowEvent *event)
{
    if (!m_framed && windowHandle())
        windowHandle()->installEventFilter(this);
    QWidget::showEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The first frame is drawn while the first exposure is handled, right
    // after this filter: what waits for it is posted to run after that.
    if (!m_framed && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        startMark("first exposure");
        // Posted ahead of the waiting tasks, so the mark and a possible exit come before them.
        QTimer::singleShot(0, this, [] {
            startMark("first frame drawn");
            if (quitAtFirstFrame())
                std::_Exit(0);
        });
        runAfterFirstFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Once m_closing is set the handler is not asked again, which lets closeNow() pass a handler
    // that would refuse.
    if (m_closing || !m_onCloseRequest || m_onCloseRequest()) {
        m_closing = true;
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace ombrel::shell
