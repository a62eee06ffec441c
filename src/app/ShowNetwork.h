#pragma once
// The show on the local network during a presentation, when the settings or
// the start's flags ask for it: the server made for the show (so its codes
// are new unless the operator keeps them), fed by the show, its state in the
// console's footer and the settings page. The settings change it while the
// program runs; the flags, when given, win for the whole run.
#include "remote/network/AccessCodes.h"
#include "remote/network/NetworkSettings.h"
#include "remote/network/NetworkStart.h"
#include "services/log/Logger.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace ombrel::presentation {
class ConsoleView;
class Profiles;
class ShowModel;
}

namespace ombrel::remote {
class NetworkServer;
class PageCommands;
class ShowCommands;
}

namespace ombrel::app {

class ShowNetwork : public QObject {
    Q_OBJECT
public:
    // `flagged`: what the start's flags ask; it wins over the settings.
    ShowNetwork(std::optional<remote::NetworkStart> flagged, presentation::Profiles &profiles, Logger log);
    ~ShowNetwork() override;

    // The stored settings; a server open for a show is opened again where
    // they now say. Nothing changes while the flags rule.
    void configure(const remote::NetworkSettings &settings);
    bool flagged() const { return m_flagged; }
    // For the settings page: "A escutar em 127.0.0.1:8765 · 2 telemóveis",
    // "Abre-se ao apresentar", "Desligada", or why it could not open.
    QString stateText() const;
    // The server was to open for the running show and could not.
    bool failed() const { return !m_error.isEmpty(); }

    bool wanted() const { return m_start.has_value(); }
    // The remote page's commands go through `core` (not owned; it outlives
    // the presentations), so they keep the rules every other input keeps.
    void useCommands(remote::ShowCommands *core) { m_core = core; }
    // Opens the server for this show; a failure is logged and shown in the footer.
    void open(presentation::ShowModel &show, presentation::ConsoleView &console);
    void close();
    // "Novos códigos": the pages holding the old ones are closed.
    void renewCodes();
    remote::NetworkServer *server() const { return m_server.get(); }
    // A small window over `over` with the QR code and the address of the
    // audience's page ("vista") or the stage's ("palco"); shown again, it follows new codes.
    void showQr(QWidget *over, const QString &page);

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<remote::NetworkStart> m_start;
    bool m_flagged = false;
    bool m_keepCodes = false;
    std::optional<remote::AccessCodes> m_kept;
    QString m_error;
    QPointer<presentation::ConsoleView> m_console;
    presentation::Profiles &m_profiles;
    Logger m_log;
    presentation::ShowModel *m_show = nullptr;
    remote::ShowCommands *m_core = nullptr;
    std::unique_ptr<remote::PageCommands> m_commands;
    std::unique_ptr<remote::NetworkServer> m_server;
    std::unique_ptr<QWidget> m_qr;
};

// From the start's flags (--network PORT …) over the stored settings; flags
// that are wrong are said on the error output and in the log, and left out.
std::unique_ptr<ShowNetwork> networkFromArguments(const QStringList &arguments, const Json &record,
                                                  presentation::Profiles &profiles, Logger log);

} // namespace ombrel::app
