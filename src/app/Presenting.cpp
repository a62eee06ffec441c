/*
 * Connects the menu's projection commands to a running presentation, opens configuration mode over
 * it, passes the operator's marks on to be kept, and takes everything down on destruction. The
 * state shared by these methods is the console, the source being presented and the show; a null
 * console means nothing is being presented, so the commands test it first. Configuration mode
 * needs a console, so asking for it while idle presents sample surtitles instead. The
 * configuration mode and marks objects are made at first use, from the source and options held at
 * that moment.
 */
#include "app/Presenting.h"
#include "app/PresentingSource.h"

#include "app/ConfigMode.h"
#include "app/RehearsalMarks.h"
#include "app/ShowNetwork.h"
#include "app/files/FileSession.h"
#include "editor/actions/ActionTable.h"
#include "exchange/text/ExportSource.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/Steps.h"
#include "presentation/console/config/ConfigPanel.h"
#include "presentation/console/config/SampleSurtitles.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowRecorder.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/power/ScreenInhibitor.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace presentation;


Presenting::Presenting(Parts parts, QObject *parent) : QObject(parent), m_parts(parts) {}

// Takes down what may still be running, with the network closed first. The show is held by shared
// pointer and may outlive this object, while the recorder and outputs are owned here; each is
// therefore detached from the show before it is destroyed.
Presenting::~Presenting()
{
    if (m_network)
        m_network->close();
    if (m_recorder && m_show) {
        // The closing time is read from the show itself, so this needs the show still alive and
        // comes before the recorder is detached.
        m_recorder->finish(m_show->current(ShowChange::Again).sinceStartNs);
        m_show->removeOutput(m_recorder.get());
    }
    for (const auto &output : m_outputs) {
        if (m_show)
            m_show->removeOutput(output.get());
        output->close();
    }
    // Torn down mid-performance: the desktop may blank and sleep again.
    m_awake.reset();
}

// The handlers capture this object, which must therefore be alive whenever one of them runs.
void Presenting::defineActions()
{
    editor::ActionTable &a = m_parts.actions;
    a.define(QStringLiteral("present"), QStringLiteral("Modo apresentação (do início, em blackout)"),
             QStringLiteral("CmdOrCtrl+Shift+Enter"), [this] { present(false); });
    a.define(QStringLiteral("presentHere"), QStringLiteral("Apresentar nesta legenda"), QStringLiteral("CmdOrCtrl+Alt+Enter"),
             [this] { present(true); });
    a.define(QStringLiteral("projTestMode"), QStringLiteral("Modo testes"), {}, [this] {
        if (m_console)
            setTestMode(!m_console->testMode());
    }, true);
    a.define(QStringLiteral("projDebug"), QStringLiteral("Contornos (depuração)  (L)"), {}, [this] { toggleDebug(); }, true);
    a.define(QStringLiteral("projTest"), QStringLiteral("Grelha  (G)"), {}, [this] { toggleGrid(); }, true);
    a.define(QStringLiteral("projArea"), QStringLiteral("Configuração  (C)"), {}, [this] { projConfig(); }, true);
    a.define(QStringLiteral("projNetCodes"), QStringLiteral("Novos códigos"), {}, [this] {
        if (m_network && m_network->server()) {
            m_network->renewCodes();
            m_parts.services.status.show(QStringLiteral("Rede local: códigos novos; as páginas com os antigos foram desligadas"));
        } else {
            m_parts.services.status.show(QStringLiteral("A rede local não está aberta"));
        }
    });
    a.define(QStringLiteral("projNetQr"), QStringLiteral("Código QR das legendas"), {}, [this] { showNetworkQr(QStringLiteral("vista")); });
    a.define(QStringLiteral("projNetQrStage"), QStringLiteral("Código QR do palco"), {}, [this] { showNetworkQr(QStringLiteral("palco")); });
}

QString Presenting::presentedText() const
{
    // The samples yield an empty string even with a console open, because they are marked
    // configOnly and are no script of the user's.
    return m_console && m_source && m_source->text && !m_source->configOnly ? m_source->text() : QString();
}

void Presenting::showNetworkQr(const QString &page)
{
    if (m_network && m_network->server())
        m_network->showQr(&m_parts.window, page);
    else
        m_parts.services.status.show(QStringLiteral("A rede local não está aberta"));
}

// Null is accepted: the commands that use the network test it before each call.
void Presenting::setNetwork(std::unique_ptr<ShowNetwork> network)
{
    m_network = std::move(network);
}

void Presenting::presentSamples(const QString &name, bool keepWindowTitle)
{
    // A second start would replace the source under a running presentation, or one still opening,
    // so the call is dropped.
    if (m_console || m_starting)
        return;
    exchange::ExportSource read = exchange::exportSource(sampleScript(), name, QStringLiteral("\n"), false);
    auto source = std::make_unique<Source>();
    source->blocks = read.blocks;
    source->file = read.tab;
    source->name = name;
    source->fileOnly = true;
    source->configOnly = true;
    source->keepWindowTitle = keepWindowTitle;
    start(std::move(source), false);
}

void Presenting::projConfig()
{
    if (!m_console) {
        if (!m_starting && m_parts.workspace)
            presentSamples(QStringLiteral("Configuração da projeção"), false);
        return;
    }
    if (!m_config)
        makeConfigMode();
    // With stayOpen, a second call leaves the mode open; without it, the same call reaches toggle
    // and closes it.
    if (m_config->isOpen() && m_configOptions.stayOpen)
        return;
    m_config->toggle();
}

// Requires a console, which the caller has checked. The option callbacks are copied into the hooks
// here, so options set later don't reach a mode already made.
void Presenting::makeConfigMode()
{
    ConfigMode::Hooks hooks;
    hooks.setGrid = [this](bool on) { setGrid(on); };
    hooks.setDebug = [this](bool on) { setDebug(on); };
    hooks.status = [this](const QString &text) { m_parts.services.status.show(text); };
    hooks.beforeClose = m_configOptions.beforeClose;
    hooks.changed = m_configOptions.changed;
    hooks.syncSection = m_configOptions.syncSection;
    hooks.toggled = [this](bool open) {
        syncChecks();
        // The samples were presented only for configuring, so closing the mode ends that
        // presentation; a real script stays on.
        if (!open && m_source && m_source->configOnly)
            end();
    };
    QWidget *section = m_configOptions.makeSection ? m_configOptions.makeSection() : nullptr;
    m_config = std::make_unique<ConfigMode>(*m_console, m_parts.profiles, section, m_configOptions.lockBuiltIn,
                                            std::move(hooks));
}


void Presenting::keepAwake()
{
    // Keys count as activity, but a long stretch without surtitles may not
    // have any: the desktop is asked outright for the whole performance.
    m_awake = std::make_unique<ScreenInhibitor>();
    // Failing to keep the screen awake only leaves warnings in the log; the presentation goes on.
    for (const QString &failure : m_awake->take(QStringLiteral("Ombrel"), QStringLiteral("Apresentação em curso")))
        m_parts.services.log.logger(LogChannel::Pres).warn(failure);
}

void Presenting::recordMark(const ConsoleModel::MarkChange &change)
{
    if (!m_console || !m_source || change.allIndex < 0)
        return;
    const Step &step = m_console->model().all()[change.allIndex];
    // A step may have no block. With 3 blocks, indexes 0 to 2 pass, while -1 and 3 are dropped.
    if (step.block < 0 || step.block >= m_source->blocks.size())
        return;
    const script::Block &block = m_source->blocks[step.block];
    if (!m_parts.marks)
        return;
    // Made at the first mark, so a presentation without marks creates nothing; later marks reuse
    // it.
    if (!m_marks) {
        const Json &record = m_parts.services.settings.record();
        std::optional<QString> mode;
        // The key is tested first because reading a missing key from a const JSON object is
        // undefined; a value that isn't a string leaves the mode unset.
        if (record.contains("presMode") && record["presMode"].is_string())
            mode = QString::fromStdString(record["presMode"].get<std::string>());
        // A file only presented that is also open for editing: its marks
        // belong to that tab, which shares them by the file.
        RehearsalMarks::Script presented{m_source->ref, m_source->name, m_source->fileOnly ? QString() : m_source->tabId,
                                         m_source->text};
        m_marks = std::make_unique<RehearsalMarks>(m_parts.services.log, *m_parts.marks, std::move(presented),
                                                   m_started.toMSecsSinceEpoch(), mode);
    }
    files::MarkPut put;
    put.type = change.mark.type;
    put.at = change.mark.at;
    put.on = change.on;
    put.step = change.allIndex;
    put.num = change.number;
    put.seq = block.seq;
    if (m_source->file.hasFocon)
        put.focon = block.code;
    // A Tira block is recorded under this fixed label instead of its own text.
    put.text = block.kind == script::Kind::Tira ? QStringList{QStringLiteral("[TIRA]")} : block.text;
    m_marks->put(put);
}

} // namespace ombrel::app
