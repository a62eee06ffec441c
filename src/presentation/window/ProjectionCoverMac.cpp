// The projection window on macOS: above the menu bar and the Dock, on every
// desktop space and beside full-screen applications, skipped by window
// cycling, and still shown when another application is active.
#include "presentation/window/ProjectionCover.h"

#ifdef Q_OS_MACOS
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <objc/message.h>
#include <objc/runtime.h>

namespace ombrel::presentation {

namespace {

constexpr long screenSaverLevel = 1000;
// Can join all spaces 1, stationary 16, ignores cycle 64, full-screen auxiliary 256.
constexpr unsigned long coverBehaviour = 1 | 16 | 64 | 256;

void raiseNativeWindow(WId view)
{
    using IdSend = id (*)(id, SEL);
    using LongSend = void (*)(id, SEL, long);
    using ULongSend = void (*)(id, SEL, unsigned long);
    using BoolSend = void (*)(id, SEL, BOOL);
    id nsView = reinterpret_cast<id>(view);
    id nsWindow = reinterpret_cast<IdSend>(objc_msgSend)(nsView, sel_registerName("window"));
    if (!nsWindow)
        return;
    reinterpret_cast<LongSend>(objc_msgSend)(nsWindow, sel_registerName("setLevel:"), screenSaverLevel);
    reinterpret_cast<ULongSend>(objc_msgSend)(nsWindow, sel_registerName("setCollectionBehavior:"), coverBehaviour);
    reinterpret_cast<BoolSend>(objc_msgSend)(nsWindow, sel_registerName("setHidesOnDeactivate:"), NO);
}

class ScreenSaverLevelCover : public ProjectionCover {
public:
    std::optional<QString> cover(QWidget &window) override
    {
        QPointer<QWidget> target(&window);
        // Native window changes belong on the main thread; answer once scheduled.
        const bool scheduled = QMetaObject::invokeMethod(
            qApp,
            [target] {
                if (target)
                    raiseNativeWindow(target->winId());
            },
            Qt::QueuedConnection);
        if (!scheduled)
            return QStringLiteral("não foi possível pôr a janela de projeção por cima de tudo");
        return std::nullopt;
    }
    bool mustSucceed() const override { return true; }
};

} // namespace

std::unique_ptr<ProjectionCover> makeScreenSaverLevelCover()
{
    return std::make_unique<ScreenSaverLevelCover>();
}

} // namespace ombrel::presentation
#endif
