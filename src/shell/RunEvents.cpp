/*
 * Filters the application's events, turning a quit into a close of the main window and passing
 * opened files to the hand-over.
 */
#include "shell/RunEvents.h"

#include "shell/FileHandover.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QMetaObject>

namespace ombrel::shell {

RunEvents::RunEvents(FileHandover &handover, QObject *parent) : QObject(parent), m_handover(handover) {}

bool RunEvents::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees the events of other objects; those pass
    // untouched.
    if (watched != QCoreApplication::instance())
        return false;
    switch (event->type()) {
    case QEvent::Quit:
        // The guarded pointer is null before setMainWindow() and after the window is destroyed;
        // the quit then takes its normal course.
        if (m_main) {
            // Asked, not forced: the layer may keep the application running.
            QMetaObject::invokeMethod(m_main.data(), &QWidget::close, Qt::QueuedConnection);
            event->ignore();
            return true;
        }
        return false;
    case QEvent::FileOpen:
        m_handover.openDocuments({static_cast<QFileOpenEvent *>(event)->url()});
        return true;
    default:
        return false;
    }
}

} // namespace ombrel::shell
