/*
 * Builds the black, borderless, always-on-top window that wraps the projection view, and finds or
 * destroys such windows later. No list of open windows is kept: each lookup scans the
 * application's top-level widgets for the class and object name together.
 */
#include "presentation/window/ProjectionWindow.h"

#include "presentation/window/ProjectionView.h"

#include <QApplication>
#include <QVBoxLayout>

namespace ombrel::presentation {

ProjectionWindow::ProjectionWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
    , m_view(new ProjectionView(this))
{
    // The lookups below compare this name, so a window without it would be neither found nor
    // cleaned up.
    setObjectName(QLatin1String(label));
    setWindowTitle(QStringLiteral("Ombrel Vadoduzi · Projeção"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::BlankCursor);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    // Without margins the view covers the whole window and no border shows around the picture.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

ProjectionWindow *ProjectionWindow::find()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ProjectionWindow *>(w); window && window->objectName() == QLatin1String(label))
            return window;
    return nullptr;
}

QList<ProjectionWindow *> ProjectionWindow::findAll()
{
    QList<ProjectionWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ProjectionWindow *>(w); window && window->objectName() == QLatin1String(label))
            out << window;
    return out;
}

void ProjectionWindow::destroyLeftover()
{
    // The windows are deleted at once, not on a later event loop pass, so no caller may still be
    // using one.
    qDeleteAll(findAll());
}

void ProjectionWindow::makeRoom(const QString &display)
{
    // The loop runs over a list of its own, so deleting a window does not disturb the iteration.
    for (ProjectionWindow *window : findAll())
        if (window->display().isEmpty() || window->display() == display)
            delete window;
}

} // namespace ombrel::presentation
