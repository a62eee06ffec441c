/*
 * Runs the show's local-network server for the length of a presentation. open() builds it from the
 * start settings, attaches it to the show as an output and to the console's footer, and close()
 * undoes this. m_start says whether and where to listen, m_server whether that is happening now,
 * and m_error why it could not; stateText() derives its sentence from these three. configure() can
 * replace the server in mid-show, for which it uses the show and console that open() remembered.
 * stateChanged tells listeners to read the state again.
 */
#include "app/ShowNetwork.h"

#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"
#include "remote/network/NetworkServer.h"
#include "remote/network/CorePageCommands.h"
#include "remote/network/PageCommands.h"
#include "remote/network/QrCode.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <QPointer>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <utility>

namespace ombrel::app {

using namespace presentation;
using remote::NetworkServer;

// m_flagged is read from m_start, which is declared before it and so is already initialised.
ShowNetwork::ShowNetwork(std::optional<remote::NetworkStart> flagged, Profiles &profiles, Logger log)
    : m_start(std::move(flagged)), m_flagged(m_start.has_value()), m_profiles(profiles), m_log(std::move(log))
{
}

void ShowNetwork::configure(const remote::NetworkSettings &settings)
{
    if (m_flagged)
        return;
    m_keepCodes = settings.keepCodes;
    // Codes kept from an earlier show are dropped as soon as the choice is turned off, so they
    // cannot return if it is turned on again.
    if (!m_keepCodes)
        m_kept.reset();
    const std::optional<remote::NetworkStart> start = remote::networkStart(settings);
    // Two absent starts count as the same, and otherwise only address and port decide: port 8765
    // to 8766 is a change. m_start is dereferenced only once both are known to hold a value.
    const bool same = start.has_value() == m_start.has_value()
                      && (!start || (start->address == m_start->address && start->port == m_start->port));
    m_start = start;
    // During a show the server is opened again where the settings now say,
    // or tried again when it could not open before.
    if (ShowModel *show = m_show; show && (!same || !m_server)) {
        // close() sets m_show to null, so the reopening works with the local copy of the show.
        const QPointer<ConsoleView> console = m_console;
        close();
        if (m_start && console)
            open(*show, *console);
        else if (console)
            console->setNetworkStatus({});
    }
    // Sent even when no server was touched, because m_start alone can turn "Desligada" into
    // "Abre-se ao apresentar".
    Q_EMIT stateChanged();
}

QString ShowNetwork::stateText() const
{
    // The order matters: a running server comes before everything, and an error is told only while
    // the network is wanted. One viewer gives "telemóvel", 0 or 2 give "telemóveis".
    if (m_server)
        return QStringLiteral("A escutar em %1:%2 · %3 %4")
            .arg(m_server->address().toString())
            .arg(m_server->port())
            .arg(m_server->viewers())
            .arg(m_server->viewers() == 1 ? QStringLiteral("telemóvel") : QStringLiteral("telemóveis"));
    if (!m_start)
        return QStringLiteral("Desligada");
    if (!m_error.isEmpty())
        return m_error;
    return QStringLiteral("Abre-se ao apresentar");
}

ShowNetwork::~ShowNetwork()
{
    // m_show is a plain pointer, so a show still remembered here must be alive for its output to
    // be removed.
    close();
}

void ShowNetwork::open(ShowModel &show, ConsoleView &console)
{
    // Remembered even when the network is off or cannot open, so the
    // settings can open it for this show.
    m_console = &console;
    m_show = &show;
    if (!m_start || m_server)
        return;
    NetworkServer::Options options;
    options.address = m_start->address;
    options.port = m_start->port;
    // m_kept is filled by close(), so the first server of a run finds it empty.
    if (m_keepCodes)
        options.codes = m_kept;
    auto server = std::make_unique<NetworkServer>(options, m_log);
    // On failure the local pointer destroys the server and m_server stays null, which lets
    // configure() try again during this show.
    if (const auto error = server->start()) {
        m_log.warn(*error);
        m_error = *error;
        console.setNetworkStatus(QStringLiteral("Rede local: fechada"));
        console.showMessage(*error);
        Q_EMIT stateChanged();
        return;
    }
    m_error.clear();
    // The active profile answers with its current state, any other name with a picture built from
    // its stored record, and an unknown name with nothing. The lookup holds a reference, so the
    // profiles must outlive the server.
    server->setPictureLookup([&profiles = m_profiles](const QString &name) -> std::optional<ShowModel::Picture> {
        if (name == profiles.activeName())
            return ShowModel::Picture{name, profiles.projectionState(), profiles.letter()};
        const std::optional<Json> record = profiles.profileByName(name);
        if (!record)
            return std::nullopt;
        const OutputLook look = outputLookOf(name, *record);
        ProjectionState picture;
        picture.area = look.area;
        picture.look = look.look;
        return ShowModel::Picture{name, picture, look.letter};
    });
    if (!m_start->codesFile.isEmpty())
        if (const auto error = remote::writeCodes(*server, m_start->codesFile))
            m_log.warn(*error);
    QPointer<ConsoleView> footer(&console);
    NetworkServer *s = server.get();
    QObject::connect(s, &NetworkServer::viewersChanged, &console, [footer, s] {
        if (footer)
            footer->setNetworkStatus(s->statusText());
    });
    QObject::connect(s, &NetworkServer::viewersChanged, this, &ShowNetwork::stateChanged);
    console.setNetworkStatus(s->statusText());
    // The server gets a plain pointer to the commands, so m_commands has to live as long as it
    // does.
    if (m_core)
        m_commands = std::make_unique<remote::CorePageCommands>(*m_core);
    else
        m_commands = std::make_unique<remote::ShowPageCommands>(show);
    s->setCommands(m_commands.get());
    show.addOutput(s);
    // Stored before the signal, so that a listener calling stateText() already finds the server.
    m_server = std::move(server);
    Q_EMIT stateChanged();
}

void ShowNetwork::showQr(QWidget *over, const QString &page)
{
    if (!m_server)
        return;
    const QList<QUrl> addresses = m_server->addresses(page);
    if (addresses.isEmpty())
        return;
    // Only the first address is shown; assigning m_qr destroys the window of an earlier call.
    const QUrl address = addresses.front();
    m_qr = std::make_unique<QWidget>(over, Qt::Tool);
    m_qr->setWindowTitle(page == QLatin1String("palco") ? QStringLiteral("Palco na rede local")
                                                        : QStringLiteral("Legendas no telemóvel"));
    auto *layout = new QVBoxLayout(m_qr.get());
    auto *picture = new QLabel(m_qr.get());
    picture->setObjectName(QStringLiteral("netQrCode"));
    picture->setPixmap(QPixmap::fromImage(remote::qrImage(address, 8)));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(QStringLiteral("Código QR de ") + address.toString());
    auto *text = new QLabel(address.toString(), m_qr.get());
    text->setObjectName(QStringLiteral("netQrAddress"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    layout->addWidget(text);
    m_qr->show();
    m_qr->raise();
}

void ShowNetwork::close()
{
    // The window and the error go even when no server is open, so a failed opening is forgotten
    // with its show.
    m_qr.reset();
    m_error.clear();
    ShowModel *show = std::exchange(m_show, nullptr);
    if (!m_server)
        return;
    // The show must stop feeding the server before it is destroyed.
    if (show)
        show->removeOutput(m_server.get());
    // The codes can only be read while the server exists.
    if (m_keepCodes)
        m_kept = m_server->codes();
    // The server goes before the commands it points to.
    m_server.reset();
    m_commands.reset();
    Q_EMIT stateChanged();
}

void ShowNetwork::renewCodes()
{
    if (!m_server)
        return;
    m_server->renewCodes();
    // The code shown is an old one now.
    m_qr.reset();
    // An open server implies that m_start has a value, since configure() closes it when the start
    // disappears. The file is rewritten so that it does not keep the old codes.
    if (!m_start->codesFile.isEmpty())
        if (const auto error = remote::writeCodes(*m_server, m_start->codesFile))
            m_log.warn(*error);
}

std::unique_ptr<ShowNetwork> networkFromArguments(const QStringList &arguments, const Json &record, Profiles &profiles,
                                                  Logger log)
{
    const remote::NetworkFlags flags = remote::networkFlags(arguments);
    if (!flags.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(flags.error));
        log.warn(flags.error);
    }
    auto network = std::make_unique<ShowNetwork>(flags.start, profiles, std::move(log));
    // Returns at once when the flags gave a start; otherwise the stored settings take effect here.
    network->configure(remote::networkSettings(record));
    return network;
}

} // namespace ombrel::app
