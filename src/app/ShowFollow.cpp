/*
 * Lets two computers present the same script, one driving and the other mirroring it, and passes
 * the lead between them. started() takes this show's identity, then follows the computer named by
 * the start flags or asks the remembered ones whether they hold the show. States heard through the
 * Follower reach mirrored(), takeOver() claims the lead and yieldTo() checks another's claim.
 * setFollowing() moves screens, inputs and console to the new role. Epochs settle who leads: the
 * newer one wins, so m_epoch must be set before the role is published.
 */
#include "app/ShowFollow.h"

#include "app/Presenting.h"
#include "app/ShowNetwork.h"
#include "editor/actions/ActionTable.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowModel.h"
#include "presentation/show/ShowRecorder.h"
#include "remote/control/ShowCommands.h"
#include "remote/follow/Follower.h"
#include "remote/network/AccessCodes.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QDateTime>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <nlohmann/json.hpp>
#include <cstdio>

namespace ombrel::app {

using namespace presentation;
using namespace remote::follow;

namespace {

constexpr int takeOverKey = Qt::Key_F8;
// How long a computer started again waits for those that followed it to say
// whether one holds its show: nobody answering delays a normal start by this.
constexpr int askLimitMs = 1000;
constexpr const char *followedByField = "followedBy";

// The peer as a server sees it may be an IPv4 address mapped into IPv6.
QString plainHost(const QString &host)
{
    const QHostAddress address(host);
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ip).toString();
    return address.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + address.toString() + QLatin1Char(']') : host;
}

QString clock(qint64 wallMs)
{
    return QDateTime::fromMSecsSinceEpoch(wallMs).toString(QStringLiteral("HH:mm:ss"));
}

QString seconds(qint64 ms)
{
    // 1540 ms gives "1,5 s", with the decimal comma of the interface's language.
    return QString::number(ms / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" s");
}

} // namespace

ShowFollow::ShowFollow(Services &services, Presenting &presenting, Profiles &profiles, std::optional<FollowStart> start,
                       QObject *parent)
    : QObject(parent), m_services(services), m_presenting(presenting), m_profiles(profiles),
      m_log(services.log.logger(LogChannel::Pres)), m_start(std::move(start)),
      m_name(remote::AccessCodes::makeCode().left(8))
{
    m_clock.start();
    // Silence and delay grow without any signal, so while a link exists the title is redrawn five
    // times a second.
    m_header.setInterval(200);
    connect(&m_header, &QTimer::timeout, this, &ShowFollow::showHeader);
    m_askLimit.setSingleShot(true);
    m_askLimit.setInterval(askLimitMs);
    connect(&m_askLimit, &QTimer::timeout, this, &ShowFollow::endAsking);
    connect(&presenting, &Presenting::started, this, &ShowFollow::started);
    connect(&presenting, &Presenting::ending, this, &ShowFollow::ending);
    presenting.setKeyFilter([this](QKeyEvent *key) { return filterKey(key); });
    // The exit question lets the other inputs go when it is answered; a
    // follower's stay still.
    connect(&presenting, &Presenting::askingChanged, this, [this] {
        // RemoteControl also answers this signal, with setBlocked(asking). Qt calls slots in the
        // order they were connected, so for the same commands this one has to be connected later
        // to have the last word.
        if (m_following && m_commands)
            m_commands->setBlocked(true);
    });
}

ShowFollow::~ShowFollow()
{
    // The filter holds a plain `this`; left in place it would be called after this object is gone.
    m_presenting.setKeyFilter({});
}

void ShowFollow::defineActions(editor::ActionTable &actions)
{
    actions.define(QStringLiteral("projFollow"), QStringLiteral("Seguir outro computador…"), {}, [this] { ask(); });
    actions.define(QStringLiteral("projTakeOver"), QStringLiteral("Tomar o lugar  (F8)"), {}, [this] {
        // takeOver() returns silently when nothing is followed, so the menu action checks first in
        // order to say why nothing happens.
        if (m_following)
            takeOver(false);
        else
            m_services.status.show(QStringLiteral("Este computador não está a seguir outro"));
    });
}

void ShowFollow::ask()
{
    if (!m_presenting.presenting()) {
        m_services.status.show(QStringLiteral("Para seguir outro computador, apresente primeiro o mesmo guião"));
        return;
    }
    std::vector<FormField> fields{
        {QStringLiteral("address"), QStringLiteral("Endereço do computador principal"), m_current.host.isEmpty() ? QString()
                                     : QStringLiteral("%1:%2").arg(m_current.host).arg(m_current.port),
         false, QStringLiteral("10.0.0.5:8765, ou o endereço da página do palco")},
        {QStringLiteral("code"), QStringLiteral("Código do palco"), QString(), false,
         QStringLiteral("vazio se o endereço colado já o traz")},
        {QStringLiteral("auto"), QStringLiteral("Tomar o lugar sozinho após (segundos sem notícias; 0: só à mão)"),
         QStringLiteral("1,5"), false, {}},
        {QStringLiteral("screens"), QStringLiteral("Ecrãs deste computador (escuros ou iguais)"), QStringLiteral("escuros"),
         false, QStringLiteral("«iguais» para um segundo conjunto de ecrãs")},
    };
    FormOptions options;
    options.title = QStringLiteral("Seguir outro computador");
    options.okText = QStringLiteral("Seguir");
    // The answer comes later, and the presentation may have ended by then; follow() therefore
    // checks presenting() again. With `this` as context, the continuation is dropped if this
    // object goes first.
    m_services.dialogs.form(QStringLiteral("O guião aberto aqui é comparado com o do principal antes de o seguir."), fields, options)
        .then(this, [this](const std::optional<FormAnswer> &answer) {
            if (!answer)
                return;
            const auto address = parseFollowAddress(answer->value(QStringLiteral("address")));
            if (!address) {
                m_services.status.show(QStringLiteral("Endereço inválido: escreva ENDEREÇO:PORTA, como 10.0.0.5:8765"));
                return;
            }
            FollowStart start;
            start.host = address->host;
            start.port = address->port;
            // A code typed in its own field wins over one carried by the pasted address.
            start.code = answer->value(QStringLiteral("code")).isEmpty() ? address->code : answer->value(QStringLiteral("code"));
            if (start.code.isEmpty()) {
                m_services.status.show(QStringLiteral("Falta o código do palco do computador principal"));
                return;
            }
            bool ok = false;
            // "1,5" is read as 1.5 and gives 1500 ms. An empty, unreadable, zero or negative value
            // gives 0, which leaves the take-over to the operator.
            const double s = QString(answer->value(QStringLiteral("auto"))).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            start.autoMs = ok && s > 0 ? qint64(s * 1000) : 0;
            // "iguais", "Igual" and the like light the screens; any other text keeps them dark.
            start.screens = answer->value(QStringLiteral("screens")).startsWith(QLatin1String("igua"), Qt::CaseInsensitive);
            follow(start);
        });
}

void ShowFollow::started()
{
    ConsoleView *console = m_presenting.console();
    if (!console)
        return;
    // Taken once, from what is presented now; compare(), the remembered entries and the server all
    // use this copy until the next start.
    m_identity = identityOf(m_presenting.presentedText(), m_profiles.activeName(), m_profiles.snapshotWorkingProfile(),
                            m_profiles.letter(), console->model().all());
    // No take-over lies behind a fresh start, so the epoch begins at 0; only takeOver() moves it
    // on.
    m_epoch = {0, m_name};
    m_note.clear();
    m_differ = false;
    m_differences.clear();
    m_mirrors = 0;
    m_following = false;
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("cTakeOver"));
    button->setText(QStringLiteral("Tomar o lugar (F8)"));
    button->setAccessibleName(QStringLiteral("Tomar o lugar do computador principal"));
    // Without focus of its own, the button cannot draw the keyboard away from the console when
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    connect(button, &QToolButton::clicked, this, [this] { takeOver(false); });
    console->addHeaderWidget(button);
    m_button = button;
    if (ShowNetwork *network = m_presenting.network(); network && network->server()) {
        // started() runs for each presentation and may meet the same server again; a second
        // connection would run yieldTo() and remember() twice for one signal.
        connect(network->server(), &remote::NetworkServer::takenOver, this, &ShowFollow::yieldTo, Qt::UniqueConnection);
        connect(network->server(), &remote::NetworkServer::followerJoined, this, &ShowFollow::remember, Qt::UniqueConnection);
        network->server()->setReturnHosts({});
        tellServer();
    }
    // Start flags already name the main computer, so nobody is asked; they hold for every
    // presentation of this run.
    if (m_start)
        follow(*m_start);
    else
        askWhoHoldsTheShow();
}

void ShowFollow::askWhoHoldsTheShow()
{
    const QList<FollowedBy> remembered =
        forScript(followedByFromJson(m_services.settings.value(followedByField)), m_identity.script);
    if (remembered.isEmpty())
        return;
    QStringList who;
    for (const FollowedBy &f : remembered)
        who << QStringLiteral("%1:%2").arg(f.host).arg(f.port);
    m_log.info(QStringLiteral("Antes de projetar: a perguntar a quem seguia esta apresentação se lhe tomou o lugar"),
               who.join(QStringLiteral(", ")));
    // Nothing reaches the show until they answer: the screens stay as the
    // start leaves them, dark.
    if (m_commands)
        m_commands->setBlocked(true);
    m_askAnswered = 0;
    for (const FollowedBy &f : remembered) {
        Follower::Options options;
        options.host = f.host;
        options.port = f.port;
        // No stage code was stored with the entry, so the question is made with the script's
        // identity instead.
        options.script = m_identity.script;
        // A quarter of a second leaves room for about four tries within the 1000 ms of askLimitMs.
        options.retryMs = 250;
        if (ShowNetwork *network = m_presenting.network(); network && network->server()) {
            options.backPort = network->server()->port();
            options.backCode = network->server()->codes().stage();
        }
        auto asking = std::make_unique<Follower>(options);
        Follower *link = asking.get();
        connect(link, &Follower::mirrored, this, [this, link, f](const Mirrored &state) {
            // States may still come once the asking is over. For the link that was kept, the
            // handlers set by wire() deal with them.
            if (m_asking.empty() || m_follower.get() == link)
                return;
            if (holdsTheShow(f, m_identity.script, link->mainIdentity(), state)) {
                holderFound(link, state);
                return;
            }
            // Its answer is no: it says nothing more.
            link->stop();
            // Refusals and negative answers share one count. With three computers asked, two
            // saying no and one refusing make 3 of 3, and the wait ends before its limit.
            if (++m_askAnswered == int(m_asking.size()))
                endAsking();
        });
        connect(link, &Follower::refused, this, [this] {
            if (++m_askAnswered == int(m_asking.size()))
                endAsking();
        });
        // Listed before it starts, because the handler above ignores answers while m_asking is
        // empty.
        m_asking.push_back(std::move(asking));
        link->start();
    }
    m_askLimit.start();
    showHeader();
}

void ShowFollow::holderFound(Follower *link, const Mirrored &state)
{
    m_askLimit.stop();
    // The link that answered becomes m_follower with its connection open. Its entry is left null
    // by the move, which is why the next loop tests each one.
    for (auto &asking : m_asking)
        if (asking.get() == link)
            m_follower = std::move(asking);
    // The others are let go later: one of them may be the one speaking now.
    for (auto &asking : m_asking)
        if (asking) {
            asking->stop();
            asking.release()->deleteLater();
        }
    m_asking.clear();
    if (!m_follower)
        return;
    m_current = {};
    m_current.host = link->options().host;
    m_current.port = link->options().port;
    m_current.autoMs = m_start ? m_start->autoMs : FollowStart{}.autoMs;
    // The asking handlers stay connected to this link too, but with m_asking empty they no longer
    // act.
    wire(link);
    m_differ = false;
    m_differences.clear();
    m_refusal.clear();
    m_note = QStringLiteral("tomado por %1 às %2").arg(m_current.host, clock(state.epoch.at));
    m_log.warn(QStringLiteral("%1 tomou o lugar desta apresentação às %2: este computador, começado de novo, passa a segui-lo")
                   .arg(m_current.host, clock(state.epoch.at)));
    // The identity arrived before wire() connected compare(), so it is compared here by hand.
    if (link->mainIdentity())
        compare(*link->mainIdentity());
    // The role changes before the position does, so screens meant to be dark are off the show when
    // it jumps to the holder's place.
    setFollowing(true);
    // wire() connected mirrored() while this very state was being delivered, and Qt does not call
    // a slot connected during the emission. The state is therefore counted and shown here.
    ++m_mirrors;
    if (ShowModel *show = m_presenting.show())
        show->mirror(state.position, ShowChange::Again);
    m_header.start();
}

void ShowFollow::endAsking()
{
    // Both the time limit and the last answer lead here; whichever comes second finds the list
    // empty.
    if (m_asking.empty())
        return;
    m_askLimit.stop();
    for (auto &asking : m_asking) {
        asking->stop();
        // One of these links may be the sender of the signal being handled, so none is deleted on
        // the spot.
        asking.release()->deleteLater();
    }
    m_asking.clear();
    m_log.info(QStringLiteral("Nenhum computador que seguia esta apresentação tem o espetáculo: este computador é o principal"));
    // Following may have been started by hand in the meantime, and then the commands must stay
    // blocked.
    if (m_commands && !m_following)
        m_commands->setBlocked(false);
    // Put back here because showHeader() leaves the title alone once nothing is asked, followed or
    // noted.
    if (ConsoleView *console = m_presenting.console(); console && !m_following)
        console->setTitle(QStringLiteral("Apresentação"));
    showHeader();
}

void ShowFollow::remember(const remote::NetworkServer::FollowerPeer &peer)
{
    // Without a server of its own it could not be asked later.
    if (!m_presenting.presenting() || peer.port == 0 || m_identity.script.isEmpty())
        return;
    const FollowedBy entry{m_identity.script, plainHost(peer.host), peer.port, m_epoch};
    // The list is read again from the settings before the entry goes in, so entries of other
    // scripts are kept. The qualified name is needed, as `remember` alone means this method.
    m_services.settings.set(followedByField,
                            followedByJson(remote::follow::remember(followedByFromJson(m_services.settings.value(followedByField)), entry)));
}

void ShowFollow::rememberEpoch()
{
    // The entry is what holdsTheShow() is given at a later start, so a take-over has to reach
    // those already stored. Settings are written only if an epoch really changed.
    QList<FollowedBy> list = followedByFromJson(m_services.settings.value(followedByField));
    bool changed = false;
    for (FollowedBy &f : list)
        if (f.script == m_identity.script && f.epoch != m_epoch) {
            f.epoch = m_epoch;
            changed = true;
        }
    if (changed)
        m_services.settings.set(followedByField, followedByJson(list));
}

void ShowFollow::ending()
{
    // Written before the reset below, while m_follower and m_following still tell how the show
    // ended. The note also covers a computer that was left without a link.
    if (m_follower || !m_note.isEmpty()) {
        const QString main = m_current.host;
        QString line = QStringLiteral("Seguimento de %1: %2 estados espelhados").arg(main).arg(m_mirrors);
        if (m_following)
            line += QStringLiteral(" · acabou a seguir: o registo e as marcas desta apresentação ficaram no principal");
        else if (!m_note.isEmpty())
            line += QStringLiteral(" · %1: o registo e as marcas seguiram neste computador desde então").arg(m_note);
        m_log.summary(line);
    }
    m_header.stop();
    m_askLimit.stop();
    m_asking.clear();
    m_follower.reset();
    m_following = false;
    // A block set for following or asking would otherwise outlast the presentation.
    if (m_commands)
        m_commands->setBlocked(false);
}

void ShowFollow::follow(const FollowStart &start, bool watchOnly)
{
    if (!m_presenting.presenting()) {
        m_services.status.show(QStringLiteral("Para seguir outro computador, apresente primeiro o mesmo guião"));
        return;
    }
    m_current = start;
    Follower::Options options;
    options.host = start.host;
    options.port = start.port;
    options.code = start.code;
    // With 0 the rule keeps its own silence limit; the handler in wire() then ignores the signal,
    // because autoMs is 0.
    if (start.autoMs > 0)
        options.rule.silenceMs = start.autoMs;
    if (ShowNetwork *network = m_presenting.network(); network && network->server()) {
        options.backPort = network->server()->port();
        options.backCode = network->server()->codes().stage();
    }
    // Replaces any earlier link, whose connections go with it.
    m_follower = std::make_unique<Follower>(options, m_log);
    Follower *f = m_follower.get();
    wire(f);
    m_differ = false;
    m_differences.clear();
    m_refusal.clear();
    m_log.info(QStringLiteral("A seguir %1:%2").arg(start.host).arg(start.port),
               start.screens ? QStringLiteral("os ecrãs deste computador mostram o que o principal mostra")
                             : QStringLiteral("os ecrãs deste computador ficam escuros"));
    // A watch-only link, asked for by yieldTo(), leaves this computer in the lead; mirrored()
    // decides later. Otherwise the role changes before the link starts, so no mirrored state finds
    // the screens still attached.
    if (!watchOnly)
        setFollowing(true);
    f->start();
    m_header.start();
}

void ShowFollow::wire(Follower *f)
{
    connect(f, &Follower::mirrored, this, &ShowFollow::mirrored);
    connect(f, &Follower::identityReceived, this, &ShowFollow::compare);
    connect(f, &Follower::linkedChanged, this, &ShowFollow::showHeader);
    connect(f, &Follower::refused, this, [this](const QString &reason) {
        // Kept for the title, where it outranks the other link troubles until a new link clears
        // it.
        m_refusal = reason;
        // A main one whose watch on the other is refused (started again with
        // new codes) has nothing to be told.
        if (ConsoleView *console = m_presenting.console(); console && m_following)
            console->showMessage(QStringLiteral("O principal recusou: ") + reason);
        showHeader();
    });
    connect(f, &Follower::silent, this, [this] {
        // Tested when the silence comes, not when wiring: a watch-only link may have become a
        // followed one since. A main computer has nothing to take over.
        if (m_following && m_current.autoMs > 0)
            takeOver(true);
    });
}

void ShowFollow::compare(const ShowIdentity &main)
{
    m_differences = remote::follow::differences(m_identity, main);
    // A difference only warns, in the log, the console and the title; mirroring goes on.
    m_differ = !m_differences.isEmpty();
    if (m_differ) {
        const QString text = m_differences.join(QStringLiteral("; "));
        m_log.warn(QStringLiteral("Não é o mesmo espetáculo que no principal: ") + text, m_current.host);
        if (ConsoleView *console = m_presenting.console())
            console->showMessage(text.left(1).toUpper() + text.mid(1));
    } else {
        m_log.info(QStringLiteral("O guião, o perfil e a letra são os mesmos que no principal"), m_current.host);
    }
    showHeader();
}

void ShowFollow::mirrored(const Mirrored &state)
{
    ShowModel *show = m_presenting.show();
    if (!show)
        return;
    if (m_following) {
        // mirror() drives the show model directly, so the block on the commands does not stop it.
        ++m_mirrors;
        // A console that joins mid-show shows the state as any later one.
        show->mirror(state.position, state.change == ShowChange::Start ? ShowChange::Again : state.change);
        return;
    }
    // This computer is the main one and still hears the other.
    if (state.following)
        return;
    // Equal epochs match neither branch, and both computers stay as they are.
    if (newer(m_epoch, state.epoch)) {
        // It has not heard of the take-over yet: told again, once a second.
        if (m_lastNotice < 0 || m_clock.elapsed() - m_lastNotice >= 1000) {
            // A negative value means no notice was sent yet, so the first goes out at once; with
            // one sent at 5000 on m_clock, the next waits for 6000.
            m_lastNotice = m_clock.elapsed();
            m_follower->sendTakeOver(m_epoch);
        }
    } else if (newer(state.epoch, m_epoch)) {
        // The proof yieldTo() waits for: the other presents as main with a newer epoch. A computer
        // still at epoch 0, for instance, gives way to one that took over during the show.
        m_note = QStringLiteral("tomado por %1 às %2").arg(m_current.host, clock(state.epoch.at));
        m_log.warn(QStringLiteral("%1 tomou o lugar desta apresentação às %2: este computador passa a segui-lo")
                       .arg(m_current.host, clock(state.epoch.at)));
        setFollowing(true);
        ++m_mirrors;
        show->mirror(state.position, ShowChange::Again);
    }
}

void ShowFollow::takeOver(bool automatic)
{
    if (!m_following || !m_presenting.show())
        return;
    // The last epoch heard goes into the new one along with this computer's clock; if no state
    // ever came, a default Epoch stands in.
    const Epoch main = m_follower && m_follower->last() ? m_follower->last()->epoch : Epoch{};
    m_epoch = takeOverEpoch(main, QDateTime::currentMSecsSinceEpoch(), m_name);
    const ShowState &state = m_presenting.show()->state();
    m_note = QStringLiteral("tomou o lugar de %1 às %2").arg(m_current.host, clock(m_epoch.at));
    // Epoch and note are set first, because setFollowing() hands the epoch to the server and the
    // note to the title.
    setFollowing(false);
    const QString how = automatic ? QStringLiteral("sozinho: %1 sem notícias").arg(seconds(m_follower->silentForMs()))
                                  : QStringLiteral("à mão");
    m_log.warn(QStringLiteral("Este computador tomou o lugar de %1 em %2 nº %3 (%4)")
                   .arg(m_current.host, state.black ? QStringLiteral("blackout depois da") : QStringLiteral("no ar a"),
                        state.onAir.number, how));
    if (ConsoleView *console = m_presenting.console())
        console->showMessage(QStringLiteral("Este computador é agora o principal: Enter mostra a nº ") + state.nextValue);
    // The link is kept after the take-over: if the old main goes on presenting, its states reach
    // mirrored(), which repeats this notice.
    if (m_follower)
        m_follower->sendTakeOver(m_epoch);
    m_lastNotice = m_clock.elapsed();
    if (ShowNetwork *network = m_presenting.network(); network && network->server())
        network->server()->setReturnHosts({m_current.host});
    rememberEpoch();
}

void ShowFollow::yieldTo(const Epoch &epoch, const remote::NetworkServer::FollowerPeer &peer)
{
    // A computer that follows has no lead to give up.
    if (!m_presenting.presenting() || m_following)
        return;
    const QString host = plainHost(peer.host);
    // An equal epoch is turned away as well, not just an older one.
    if (!newer(epoch, m_epoch)) {
        m_log.info(QStringLiteral("Uma tomada de lugar mais antiga que a deste computador foi ignorada"), host);
        return;
    }
    // Anyone holding the stage code could say so: the screens are given up
    // only once the other computer's own server shows it presenting as the
    // main one, after a newer take-over (see mirrored()). No proof sent on
    // this connection would do: all a follower knows of this show (the code,
    // the identity, the states) the stage page's viewers may know too, and
    // that code must not become one that darkens the screens.
    if (peer.port == 0 || peer.code.isEmpty()) {
        m_log.warn(QStringLiteral("%1 diz que tomou o lugar desta apresentação, mas sem rede local própria não se pode "
                                  "confirmar: este computador continua a ser o principal")
                       .arg(host));
        return;
    }
    m_log.info(QStringLiteral("%1 diz que tomou o lugar desta apresentação às %2: a confirmar na sua rede local")
                   .arg(host, clock(epoch.at)));
    // Links back to the server the other computer named. The screens choice is carried over, and
    // autoMs counts only if this computer ends up following.
    FollowStart start;
    start.host = host;
    start.port = peer.port;
    start.code = peer.code;
    start.autoMs = m_start ? m_start->autoMs : 1500;
    start.screens = m_current.screens;
    follow(start, true);
}

void ShowFollow::setFollowing(bool on)
{
    ShowModel *show = m_presenting.show();
    if (!show)
        return;
    // Only the signal depends on a real change. The outputs are gone through each time, since a
    // new follow() may keep the role yet ask for lit screens instead of dark ones.
    const bool changed = m_following != on;
    m_following = on;
    // Outputs leave the show only when following with dark screens. As the main computer, or
    // following with «iguais», each one missing from the show is added back.
    if (!on || !m_current.screens) {
        for (ProjectionOutput *output : m_presenting.outputs()) {
            if (on && show->hasOutput(output)) {
                // Once removed, an output hears no more changes and would keep its last picture,
                // so it is handed one dark state directly. The show's own state is not touched.
                show->removeOutput(output);
                ShowState dark = show->state();
                dark.black = true;
                dark.projected.clear();
                output->receive(dark);
            } else if (!on && !show->hasOutput(output)) {
                show->addOutput(output);
            }
        }
    } else {
        for (ProjectionOutput *output : m_presenting.outputs())
            if (!show->hasOutput(output))
                show->addOutput(output);
    }
    if (ShowRecorder *recorder = m_presenting.recorder()) {
        if (on && show->hasOutput(recorder)) {
            // This computer's screens go dark now: its record says so, and
            // records again only once it is the main one again.
            ShowState dark = show->current(ShowChange::Blackout);
            dark.black = true;
            dark.projected.clear();
            recorder->receive(dark);
            show->removeOutput(recorder);
        }
        else if (!show->hasOutput(recorder))
            show->addOutput(recorder, true);
    }
    if (m_commands)
        m_commands->setBlocked(on);
    if (ConsoleView *console = m_presenting.console()) {
        // The list and the two mode buttons could move this show apart from the one it mirrors;
        // they work again when the role is given back.
        console->list().setEnabled(!on);
        for (const char *name : {"cModeFocon", "cModePpt"})
            if (auto *b = console->findChild<QToolButton *>(QLatin1String(name)))
                b->setEnabled(!on);
    }
    if (m_button)
        m_button->setVisible(on);
    // After m_following is set, since the server is told identity, epoch and role together.
    tellServer();
    showHeader();
    if (changed)
        Q_EMIT followingChanged(on);
}

void ShowFollow::tellServer()
{
    if (ShowNetwork *network = m_presenting.network(); network && network->server())
        network->server()->setFollowInfo(m_identity, m_epoch, m_following);
}

void ShowFollow::showHeader()
{
    ConsoleView *console = m_presenting.console();
    // A plain presentation that never asked or followed keeps the title the console gave it.
    if (!console || (!m_follower && m_note.isEmpty() && !m_following && m_asking.empty()))
        return;
    QString text;
    if (!m_asking.empty()) {
        text = QStringLiteral("Apresentação · a perguntar se outro computador lhe tomou o lugar…");
    } else if (m_following) {
        text = QStringLiteral("A SEGUIR ") + m_current.host;
        // The first trouble that applies is the one shown: a refusal hides a lost link, and a lost
        // link hides the silence.
        if (!m_follower)
            text += QStringLiteral(" · sem ligação para o seguir");
        else if (!m_refusal.isEmpty())
            text += QStringLiteral(" · RECUSADO: ") + m_refusal;
        else if (!m_follower->linked())
            text += QStringLiteral(" · sem ligação");
        else if (const qint64 silent = m_follower->silentForMs(); silent > m_follower->options().rule.beatMs * 2)
            text += QStringLiteral(" · sem notícias há ") + seconds(silent);
        else if (m_follower->delayMs() >= 0)
            text += QStringLiteral(" · %1 ms").arg(m_follower->delayMs());
        if (m_differ)
            text += QStringLiteral(" · GUIÃO DIFERENTE");
    } else {
        text = QStringLiteral("Apresentação");
    }
    if (!m_note.isEmpty())
        text += QStringLiteral(" · ") + m_note;
    console->setTitle(text);
}

bool ShowFollow::filterKey(QKeyEvent *key)
{
    // True means the key is swallowed. While asking, that includes F8, as there is no one to take
    // over from yet.
    if (!m_asking.empty())
        return key->key() != Qt::Key_Escape;
    if (!m_following)
        return false;
    // Only the first press counts; the repeats of a held key do not take over.
    if (key->key() == takeOverKey && !key->isAutoRepeat()) {
        takeOver(false);
        return true;
    }
    // Leaving the presentation stays possible; nothing else reaches the show.
    return key->key() != Qt::Key_Escape;
}

std::optional<FollowStart> followFromArguments(const QStringList &arguments, Logger log)
{
    const FollowFlags flags = followFlags(arguments);
    if (!flags.error.isEmpty()) {
        // Goes to the terminal as well as the log. The program then starts as if no computer to
        // follow had been given.
        std::fprintf(stderr, "%s\n", qUtf8Printable(flags.error));
        log.warn(flags.error);
        return std::nullopt;
    }
    return flags.start;
}

} // namespace ombrel::app
