/*
 * Builds the main window's content for the running edition and shows it. start() sets the
 * application's look, creates the editor, fetches the files handed over by the system and shows
 * the window last, at its stored place. Without the editor the window gets only a label with its
 * title, and no files are fetched. Received paths go through m_openPaths, which just logs them
 * until the editor takes over.
 */
#include "app/ui/UiLayer.h"

#include "app/SettingsStore.h"
#include "app/ValueStore.h"
#include "app/settings/Settings.h"
#include "app/theme/Fonts.h"
#include "app/theme/Palette.h"
#include "app/theme/StyleSheet.h"
#include "app/ui/EditorEdition.h"
#include "app/ui/UiStart.h"
#include "app/ui/WindowPlaceKeeper.h"
#include "shell/CommandTable.h"
#include "shell/MainWindow.h"
#include "shell/Native.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPalette>
#include <QLabel>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

// "auto" follows the system: a dark window colour means a dark appearance.
Tone chosenTone(const QString &theme)
{
    switch (themeChoiceFromKey(theme)) {
    case ThemeChoice::Light:
        return Tone::Light;
    case ThemeChoice::Dark:
        return Tone::Dark;
    case ThemeChoice::Auto:
        break;
    }
    // Lightness runs from 0 to 255, so #202020 (32) is dark and #f0f0f0 (240) is light. This has
    // to be read before start() sets its own palette, or it would measure that one.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Tone::Dark : Tone::Light;
}

} // namespace

UiLayer::UiLayer(shell::Native &native)
    : QObject(&native.mainWindow), m_native(native), m_store(std::make_unique<SettingsStore>(native.dataDir))
{
    m_openPaths = [](const QStringList &paths) {
        for (const QString &p : paths)
            qInfo("Ficheiro recebido do sistema: %s", qUtf8Printable(p));
    };
}

UiLayer::~UiLayer()
{
    // The listeners capture `this`, so they must leave the bus before the object goes.
    for (auto id : m_listeners)
        m_native.events.unlisten(id);
}

void UiLayer::start()
{
    auto &window = m_native.mainWindow;
    auto *layout = new QVBoxLayout(&window);
    if (m_native.edition == shell::Edition::Vadoduzi) {
        registerCarriedFonts([](const QString &address) {
            qWarning("Fonte por carregar: %s", qUtf8Printable(address));
        });
        SettingsStoreValues values(*m_store);
        const Settings settings(values);
        const Palette palette = Palette::make(chosenTone(settings.theme()), accentFromKey(settings.accent()));
        qApp->setPalette(qtPalette(palette));
        qApp->setStyleSheet(appStyleSheet(palette));
        m_editor = new EditorEdition(window, *layout);
        m_editor->applyPalette(palette);
        m_editor->setFontSize(settings.editorFontSize());
        // A receiver set before start() is replaced here. It has to be in place before
        // consumeHandedOverFiles() asks for the queued files.
        m_openPaths = [this](const QStringList &paths) { m_editor->openPaths(paths); };
    } else {
        auto *placeholder = new QLabel(window.windowTitle(), &window);
        placeholder->setAlignment(Qt::AlignCenter);
        layout->addWidget(placeholder);
    }

    if (m_native.edition == shell::Edition::Vadoduzi) {
        const Json last = m_store->get("lastVersion", nullptr);
        m_store->set("lastVersion", m_native.config.version.toStdString());
        consumeHandedOverFiles();
    }
    restoreAndShow();
}

void UiLayer::consumeHandedOverFiles()
{
    // Listening comes before the first fetch, so a file announced in between is not missed. The
    // event's own data is ignored: it only prompts a fetch.
    m_listeners.push_back(m_native.events.listen(shell::MainWindow::label(), QStringLiteral("open-files"),
                                                 [this](const Json &) { takePendingFiles(); }));
    // Files queued before we listened (command line, a request at launch).
    takePendingFiles();
}

void UiLayer::takePendingFiles()
{
    m_native.commands.call(QStringLiteral("take_pending_files"), Json::object(),
                           [this](shell::CommandTable::Answer answer) {
        // An answer that is not a JSON array, or is an empty one, ends here. Entries that are not
        // strings are skipped: ["a.txt", 5] opens one path.
        const Json *list = std::get_if<Json>(&answer);
        if (!list || !list->is_array() || list->empty())
            return;
        QStringList paths;
        for (const Json &p : *list)
            if (p.is_string())
                paths << QString::fromStdString(p.get<std::string>());
        if (!paths.isEmpty() && m_openPaths)
            m_openPaths(paths);
    });
}

void UiLayer::restoreAndShow()
{
    m_place = new WindowPlaceKeeper(m_native.mainWindow, *m_store);
    // Restoring while the window is hidden keeps it from jumping on screen, and recording starts
    // only afterwards.
    m_place->restore();
    m_native.mainWindow.show();
    m_place->startRecording();
}

void startUi(shell::Native &native)
{
    // The layer makes itself a child of the main window, which deletes it.
    auto *layer = new UiLayer(native);
    layer->start();
}

} // namespace ombrel::app
