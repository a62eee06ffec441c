#pragma once
// Offscreen displays for tests: A (1920×1080 at 0,0) and B (1280×720 at
// 1920,0) from the start; changed at run time through the offscreen
// platform's "setConfiguration", as a projector being unplugged would.
#include <QByteArray>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <qpa/qplatformnativeinterface.h>

namespace screens {

inline QJsonObject screen(const QString &name, int x, int width, int height)
{
    return {{"name", name}, {"x", x}, {"y", 0}, {"width", width}, {"height", height},
            {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}};
}

inline QJsonObject config(const QJsonArray &list)
{
    return {{"screens", list}};
}

inline QJsonObject twoScreens()
{
    return config({screen("A", 0, 1920, 1080), screen("B", 1920, 1280, 720)});
}

// Before the application exists: the platform reads its screens from a file.
inline void useOffscreenScreens(const QJsonObject &configuration)
{
    static QTemporaryFile file;
    file.open();
    file.write(QJsonDocument(configuration).toJson());
    file.flush();
    // The GLX flavour of the plugin answers no "setConfiguration".
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
}

// While running: replaces the displays, firing screenAdded/screenRemoved.
inline bool setScreens(const QJsonObject &configuration)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    using Set = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    auto set = reinterpret_cast<Set>(native->nativeResourceForIntegration("setConfiguration"));
    if (!set)
        return false;
    set(configuration, native);
    return true;
}

} // namespace screens
