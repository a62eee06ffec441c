/*
 * Builds the fixed settings of the two editions. Both builders fill an AppConfig from literals,
 * sharing mainWindow() and iconSet() so that window sizes and icon file names stay the same in
 * both. Shell then reads the result: the identifier picks the edition and window() finds the main
 * window's entry.
 */
#include "shell/AppConfig.h"

#include "shell/Edition.h"

#ifndef OMBREL_UPDATER_HOST
#define OMBREL_UPDATER_HOST "https://atualizacoes.ombrel.pt"
#endif
#ifndef OMBREL_UPDATER_PUBKEY
#define OMBREL_UPDATER_PUBKEY ""
#endif

namespace ombrel::shell {

// The pointer leads into `windows`, so adding an entry or destroying the config can leave it
// dangling. With duplicate labels the first wins.
const WindowEntry *AppConfig::window(const QString &label) const
{
    for (const WindowEntry &w : windows)
        if (w.label == label)
            return &w;
    return nullptr;
}

namespace {

WindowEntry mainWindow(const QString &title)
{
    // Opens at 1440x900 and shrinks no further than 900x560. The label must equal
    // MainWindow::label(), or Shell::start() fails.
    return {QStringLiteral("main"), title, QSize(1440, 900), QSize(900, 560), false};
}

QStringList iconSet(const QString &folder)
{
    return {folder + QLatin1String("/32x32.png"), folder + QLatin1String("/128x128.png"),
            folder + QLatin1String("/128x128@2x.png"), folder + QLatin1String("/icon.icns"),
            folder + QLatin1String("/icon.ico")};
}

} // namespace

AppConfig vadoduziConfig()
{
    AppConfig c;
    c.name = QStringLiteral("ombrel-vadoduzi.conf.json");
    c.productName = QStringLiteral("Ombrel Vadoduzi");
    c.executableName = QStringLiteral("ombrel-vadoduzi");
    c.version = QStringLiteral("0.11.0");
    c.identifier = "pt.ombrel.vadoduzi";
    c.icons = iconSet(QStringLiteral("icons-vadoduzi"));
    c.updaterEndpoint = QStringLiteral(OMBREL_UPDATER_HOST "/software-ombrel-legendas/vadoduzi/latest.json");
    c.updaterPublicKey = QStringLiteral(OMBREL_UPDATER_PUBKEY);
    c.windows.push_back(mainWindow(c.productName));
    return c;
}

AppConfig duvarivozezaConfig()
{
    AppConfig c;
    c.name = QStringLiteral("ombrel-duvarivozeza.conf.json");
    c.productName = QStringLiteral("Ombrel Duvarivozeza");
    c.executableName = QStringLiteral("ombrel-duvarivozeza");
    c.version = QStringLiteral("1.2.0");
    // The same constant editionFor() compares with; any other value would select the Vadoduzi
    // edition.
    c.identifier = duvarivozezaIdentifier;
    c.icons = iconSet(QStringLiteral("icons-duvarivozeza"));
    c.updaterEndpoint = QStringLiteral(OMBREL_UPDATER_HOST "/software-ombrel-legendas/duvarivozeza/latest.json");
    c.updaterPublicKey = QStringLiteral(OMBREL_UPDATER_PUBKEY);
    c.windows.push_back(mainWindow(c.productName));
    return c;
}

} // namespace ombrel::shell
