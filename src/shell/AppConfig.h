#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace ombrel::shell {

struct WindowEntry {
    QString label;
    QString title;
    QSize size;
    QSize minimumSize;
    bool visible = false;
};

// The fixed configuration of one edition build.
struct AppConfig {
    QString name;            // the configuration's own name, used in start-up errors
    QString productName;
    QString executableName;
    QString version;
    QByteArray identifier;
    QStringList icons;
    QString updaterEndpoint;
    QString updaterPublicKey;
    std::vector<WindowEntry> windows;

    const WindowEntry *window(const QString &label) const;
};

AppConfig vadoduziConfig();
AppConfig duvarivozezaConfig();

} // namespace ombrel::shell
