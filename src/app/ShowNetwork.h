#pragma once
// The show on the local network during a presentation, when the start asked
// for it: the server made for the show (so its codes are new), fed by the
// show, its state in the console's footer.
#include "remote/network/NetworkStart.h"
#include "services/log/Logger.h"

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

class ShowNetwork {
public:
    ShowNetwork(std::optional<remote::NetworkStart> start, presentation::Profiles &profiles, Logger log);
    ~ShowNetwork();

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

private:
    std::optional<remote::NetworkStart> m_start;
    presentation::Profiles &m_profiles;
    Logger m_log;
    presentation::ShowModel *m_show = nullptr;
    remote::ShowCommands *m_core = nullptr;
    std::unique_ptr<remote::PageCommands> m_commands;
    std::unique_ptr<remote::NetworkServer> m_server;
    std::unique_ptr<QWidget> m_qr;
};

// From the start's flags (--network PORT …); none when they do not ask for
// it or are wrong (said on the error output and in the log).
std::unique_ptr<ShowNetwork> networkFromArguments(const QStringList &arguments, presentation::Profiles &profiles, Logger log);

} // namespace ombrel::app
