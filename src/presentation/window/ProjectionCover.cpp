#include "presentation/window/ProjectionCover.h"

#include "presentation/window/ProjectionWindow.h"

#include <QWidget>
#include <QWindow>

namespace ombrel::presentation {

#ifdef Q_OS_MACOS
std::unique_ptr<ProjectionCover> makeScreenSaverLevelCover(); // ProjectionCoverMac.cpp
#endif

std::unique_ptr<ProjectionCover> platformCover()
{
#ifdef Q_OS_MACOS
    return makeScreenSaverLevelCover();
#else
    return std::make_unique<FullScreenCover>();
#endif
}

std::optional<QString> coverProjection(ProjectionCover &cover)
{
    QWidget *window = ProjectionWindow::find();
    if (!window)
        return QStringLiteral("não há janela de projeção");
    return cover.cover(*window);
}

std::optional<QString> FullScreenCover::cover(QWidget &window)
{
    // Full screen keeps the window's screen, so the window must already be
    // there. Not showFullScreen(): it would try to take the focus. Its
    // stays-on-top flag keeps it above.
    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    window.show();
    return std::nullopt;
}

} // namespace ombrel::presentation
