#pragma once
// The editor edition's main window built in this process on a data folder of
// its own, as the shell builds it at start.
#include "services/Json.h"
#include "services/SettingsStore.h"
#include "app/UiLayer.h"
#include "shell/AppConfig.h"
#include "shell/CommandTable.h"
#include "shell/EventBus.h"
#include "shell/MainWindow.h"
#include "shell/Native.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

class EditorWindow {
public:
    // `settings`: the stored settings record to start from (null for none);
    // `prepare` is given the data folder before the window starts on it.
    explicit EditorWindow(const ombrel::Json &settings = nullptr,
                          ombrel::shell::Edition edition = ombrel::shell::Edition::Vadoduzi,
                          const std::function<void(const QString &)> &prepare = {})
    {
        if (edition == ombrel::shell::Edition::Duvarivozeza)
            config = ombrel::shell::duvarivozezaConfig();
        if (!settings.is_null())
            ombrel::app::SettingsStore(data.path()).set("settings", settings);
        if (prepare)
            prepare(data.path());
        window = std::make_unique<ombrel::shell::MainWindow>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        native = std::make_unique<ombrel::shell::Native>(ombrel::shell::Native{
            config, edition, data.path(), commands, events, *window});
        layer = new ombrel::app::UiLayer(*native);
        layer->start();
    }
    ~EditorWindow()
    {
        window.reset();
    }

    // Shown at a usual size and active, as a user has it.
    void showActive()
    {
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
    }
    // Writes `bytes` as `name` in the data folder and opens it in a tab.
    QString openScript(const QByteArray &bytes, const QString &name = QStringLiteral("Tosca.ombrel"));

    QTemporaryDir data;
    ombrel::shell::AppConfig config = ombrel::shell::vadoduziConfig();
    ombrel::shell::CommandTable commands;
    ombrel::shell::EventBus events;
    std::unique_ptr<ombrel::shell::MainWindow> window;
    std::unique_ptr<ombrel::shell::Native> native;
    ombrel::app::UiLayer *layer = nullptr; // a child of the window
};

#include "app/EditorEdition.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

inline QString EditorWindow::openScript(const QByteArray &bytes, const QString &name)
{
    const QString path = data.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    out.close();
    layer->editor()->openPaths({path});
    return path;
}

// The visible button of the window (a dialog's too) with this text.
inline QPushButton *visibleButton(QWidget &window, const QString &text)
{
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// The message of the dialog showing, empty when none shows.
inline QString dialogMessage(QWidget &window)
{
    for (QLabel *l : window.findChildren<QLabel *>(QStringLiteral("dialogMessage")))
        if (l->isVisible())
            return l->text();
    return {};
}
