#include "app/Presenting.h"

#include "app/ConfigMode.h"
#include "app/RehearsalMarks.h"
#include "app/ShowNetwork.h"
#include "app/files/FileSession.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"
#include "exchange/text/ExportSource.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/Steps.h"
#include "presentation/console/config/ConfigPanel.h"
#include "presentation/console/config/SampleSurtitles.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowRecorder.h"
#include "presentation/show/ShowReport.h"
#include "script/Header.h"
#include "script/Numbering.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/power/ScreenInhibitor.h"
#include "services/settings/Settings.h"
#include "services/theme/Palette.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTextBlock>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace presentation;

struct Presenting::Source {
    script::Blocks blocks;
    script::FileState file;
    QString name;
    QString ref;                 // the script's file, empty without one
    QString tabId;               // the presented tab, empty for a file only presented
    std::function<QString()> text;   // the text presented, as a save would write it
    bool fileOnly = false;
    int cursorLine = 0;
    bool configOnly = false;      // the sample surtitles, to configure the projection
    bool keepWindowTitle = false;
};

// What a start carries over the power check's answer and the operator's.
struct Presenting::Start {
    std::unique_ptr<Source> source;
    QList<Step> all;
    int startStep = 0;
    bool fromCursor = false;
};

namespace {

QString consoleTitle(const script::Blocks &blocks, const QString &name)
{
    QString title, acts;
    if (!blocks.isEmpty() && blocks.first().head) {
        title = blocks.first().head->value(QStringLiteral("titulo"));
        acts = blocks.first().head->value(QStringLiteral("atos"));
    }
    QString out = title.isEmpty() ? name : title;
    if (!acts.isEmpty())
        out += QStringLiteral(" · ") + acts;
    if (!title.isEmpty())
        out += QStringLiteral(" (") + name + QLatin1Char(')');
    return out;
}

ConsoleColours consoleColours(const Palette &p)
{
    ConsoleColours c;
    c.bg = p[Token::bg];
    c.fg = p[Token::fg];
    c.mut = p[Token::mut];
    c.line = p[Token::line];
    c.acc = p[Token::acc];
    c.accsoft = p[Token::accsoft];
    c.air = p[Token::logPres];
    c.airsoft = p[Token::logPres];
    c.airsoft.setAlphaF(0.16f);
    c.black = p[Token::err];
    c.warn = p[Token::warn];
    c.err = p[Token::err];
    c.mark = p[Token::mark];
    c.note = p[Token::note];
    return c;
}

QString plural(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

QString duration(qint64 ms)
{
    const qint64 minutes = (ms + 30'000) / 60'000;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

Presenting::Presenting(Parts parts, QObject *parent) : QObject(parent), m_parts(parts) {}

Presenting::~Presenting()
{
    if (m_network)
        m_network->close();
    if (m_recorder && m_show) {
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
    return m_console && m_source && m_source->text && !m_source->configOnly ? m_source->text() : QString();
}

void Presenting::showNetworkQr(const QString &page)
{
    if (m_network && m_network->server())
        m_network->showQr(&m_parts.window, page);
    else
        m_parts.services.status.show(QStringLiteral("A rede local não está aberta"));
}

void Presenting::setNetwork(std::unique_ptr<ShowNetwork> network)
{
    m_network = std::move(network);
}

void Presenting::presentSamples(const QString &name, bool keepWindowTitle)
{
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
    if (m_config->isOpen() && m_configOptions.stayOpen)
        return;
    m_config->toggle();
}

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
        if (!open && m_source && m_source->configOnly)
            end();
    };
    QWidget *section = m_configOptions.makeSection ? m_configOptions.makeSection() : nullptr;
    m_config = std::make_unique<ConfigMode>(*m_console, m_parts.profiles, section, m_configOptions.lockBuiltIn,
                                            std::move(hooks));
}

void Presenting::present(bool fromCursor)
{
    if (!m_parts.workspace)
        return;
    editor::Workspace &ws = *m_parts.workspace;
    if (m_console || m_starting || !ws.scriptOpen())
        return;
    ws.refresh(true);
    editor::Tab &tab = *ws.active();
    auto source = std::make_unique<Source>();
    source->blocks = tab.blocks;
    source->file = tab.file;
    source->name = tab.file.name;
    source->ref = tab.handle;
    source->tabId = tab.id;
    source->text = [&ws, id = tab.id]() -> QString {
        for (int i = 0; i < ws.count(); ++i)
            if (ws.tab(i).id == id)
                return files::FileSession::savedText(ws.tab(i));
        return {};
    };
    source->cursorLine = ws.view().textCursor().blockNumber();
    start(std::move(source), fromCursor);
}

void Presenting::presentFile(const files::PresentRequest &request)
{
    if (m_console || m_starting)
        return;
    QString text = request.rawText;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    exchange::ExportSource read = exchange::exportSource(text, request.name, QStringLiteral("\n"), false);
    auto source = std::make_unique<Source>();
    source->blocks = read.blocks;
    source->file = read.tab;
    source->name = request.name;
    source->ref = request.ref;
    source->text = [raw = request.rawText] { return raw; };
    source->fileOnly = true;
    start(std::move(source), false);
}

void Presenting::start(std::unique_ptr<Source> source, bool fromCursor)
{
    Services &s = m_parts.services;
    QList<Step> all = buildSteps(source->blocks, source->file);
    if (!hasSurtitles(all)) {
        if (source->fileOnly)
            s.dialogs.alert(QLatin1Char('"') + source->name + QStringLiteral("\" não tem legendas para apresentar."));
        else
            s.status.show(QStringLiteral("Não há legendas para apresentar"));
        return;
    }
    int startStep = 0;
    if (fromCursor)
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i].block >= 0 && source->blocks[all[i].block].start <= source->cursorLine)
                startStep = int(i);

    m_starting = true;
    m_start = std::make_unique<Start>(Start{std::move(source), std::move(all), startStep, fromCursor});
    if (!m_readPower || m_start->source->configOnly) {
        open();
        return;
    }
    // The console waits for the answer before opening the projection.
    m_readPower().then(this, [this](const std::optional<Power> &power) { checkPower(power); });
}

void Presenting::checkPower(const std::optional<Power> &power)
{
    // A failed check lets the presentation start without asking.
    const QStringList findings = power ? powerFindings(*power) : QStringList();
    if (!m_powerShown.firstTime(findings)) {
        open();
        return;
    }
    Services &s = m_parts.services;
    s.log.logger(LogChannel::Pres).warn(QStringLiteral("Definições do computador: ") + findings.join(QStringLiteral("; ")));
    if (m_unattended) {
        open();
        return;
    }
    ConfirmOptions options;
    options.title = QStringLiteral("Antes de apresentar");
    options.okText = QStringLiteral("Apresentar");
    options.cancelText = QStringLiteral("Não apresentar");
    s.dialogs.confirm(powerQuestion(findings), options).then(this, [this](bool go) {
        if (go) {
            open();
        } else {
            m_start.reset();
            m_starting = false;
            Q_EMIT startDropped();
        }
    });
}

void Presenting::open()
{
    Services &s = m_parts.services;
    const std::unique_ptr<Start> start = std::move(m_start);
    std::unique_ptr<Source> source = std::move(start->source);
    const bool fromCursor = start->fromCursor;
    if (m_openOutputs)
        m_outputs = m_openOutputs();
    m_starting = false;

    m_savedTitle = m_parts.window.windowTitle();
    if (source->fileOnly && !source->keepWindowTitle)
        m_parts.window.setWindowTitle(source->name + QStringLiteral(" — Ombrel Vadoduzi"));
    const Json &record = s.settings.record();
    const bool ppt = record.contains("presMode") && record["presMode"] == "ppt";
    const auto nums = script::numberingInUse(source->file) == script::NumMode::Focon ? ConsoleModel::Numbers::Focon
                                                                                     : ConsoleModel::Numbers::Seq;
    auto model = std::make_unique<ConsoleModel>(std::move(start->all), start->startStep, ppt ? ConsoleMode::Ppt : ConsoleMode::Focon, nums);
    model->setLanguages(script::scriptLanguages(source->blocks).all);
    const ConsoleView::Setup setup{consoleTitle(source->blocks, source->name), fromCursor};
    m_source = std::move(source);
    m_started = QDateTime::currentDateTime();
    m_show = std::make_shared<ShowModel>(std::move(model),
                                         ShowModel::Picture{m_parts.profiles.activeName(), m_parts.profiles.projectionState(),
                                                            m_parts.profiles.letter()},
                                         s.log.logger(LogChannel::Screen));
    m_console = new ConsoleView(m_show, setup, &m_parts.window);
    m_console->setColours(consoleColours(s.theme.palette()));
    m_console->setReadText(boolField(record, "readText", true));
    // Only the samples are shown: the header says what this is for.
    if (m_source->configOnly)
        m_console->setTitle(m_source->name);
    for (const auto &output : m_outputs)
        m_show->addOutput(output.get());
    if (m_parts.records && !m_source->configOnly) {
        m_recorder = std::make_unique<ShowRecorder>(m_source->ref, m_source->name, m_parts.records,
                                                    s.log.logger(LogChannel::Pres));
        // After the audience's surfaces: a cue is on screen before it is on disk.
        m_show->addOutput(m_recorder.get(), true);
    }
    // The samples of the configuration are no show for the audience's phones.
    if (m_network && !m_source->configOnly)
        m_network->open(*m_show, *m_console);
    refreshOutputs();
    placeConsole();
    m_console->show();
    m_console->raise();
    m_console->setFocus(Qt::OtherFocusReason);

    connect(m_console, &ConsoleView::exitRequested, this, &Presenting::askToLeave);
    connect(m_console, &ConsoleView::configCloseRequested, this, [this] {
        if (m_config)
            m_config->close();
    });
    connect(m_console, &ConsoleView::modeChanged, this, [this](ConsoleMode mode) {
        m_parts.services.settings.set("presMode", mode == ConsoleMode::Ppt ? "ppt" : "focon");
        m_parts.services.log.logger(LogChannel::Pres)
            .info(QStringLiteral("Modo da apresentação: ") + (mode == ConsoleMode::Ppt ? QStringLiteral("PowerPoint")
                                                                                      : QStringLiteral("FOCON")));
    });
    connect(m_console, &ConsoleView::marked, this, [this](const ConsoleModel::MarkChange &change) {
        const MarkType *type = nullptr;
        for (QChar key : QStringLiteral("TDJRA"))
            if (const MarkType *t = markTypeOf(key); t && QLatin1String(t->type) == change.mark.type)
                type = t;
        const QString label = type ? QString::fromUtf8(type->label) : change.mark.type;
        recordMark(change);
        m_parts.services.log.logger(LogChannel::Pres)
            .info((change.on ? QStringLiteral("Marca: %1 na legenda nº %2") : QStringLiteral("Marca tirada: %1 na legenda nº %2"))
                      .arg(label, change.number));
    });
    connect(m_console, &ConsoleView::testKey, this, [this](QChar key) {
        if (key == QLatin1Char('l'))
            toggleDebug();
        else if (key == QLatin1Char('g'))
            toggleGrid();
        else if (key == QLatin1Char('c'))
            projConfig();
    });
    connect(m_console, &ConsoleView::gridChanged, this, [this](double grid) {
        m_parts.profiles.updateProjectionState(Json{{"grid", grid}});
        m_parts.services.settings.set("projGrid", grid);
    });
    // The console outlives its presentation by a turn of the event loop.
    ConsoleView *console = m_console;
    auto follow = [this, console] {
        console->setProjection(m_parts.profiles.projectionState(), m_parts.profiles.letter());
    };
    connect(&m_parts.profiles, &Profiles::projectionStateChanged, console, follow);
    connect(&m_parts.profiles, &Profiles::letterChanged, console, follow);
    connect(&s.theme, &ThemeService::paletteChanged, console,
            [console](const Palette &p) { console->setColours(consoleColours(p)); });

    s.status.routeTo([this](const QString &text) {
        if (m_console && !text.isEmpty())
            m_console->showMessage(text);
    });
    m_parts.window.installEventFilter(this);
    qApp->installEventFilter(this);
    m_parts.actions.setPresenting(true);
    syncChecks();

    const ConsoleModel &m = m_console->model();
    QString line = QStringLiteral("Apresentação iniciada: %1 · modo %2 · %3 passos")
                       .arg(setup.title, m.mode() == ConsoleMode::Ppt ? QStringLiteral("PowerPoint") : QStringLiteral("FOCON"))
                       .arg(m.count());
    QStringList names;
    for (const auto &output : m_outputs)
        names << output->name();
    line += names.isEmpty() ? QStringLiteral(" · projeção nesta janela")
                            : QStringLiteral(" · projeção em ") + names.join(QStringLiteral(", "));
    if (fromCursor)
        line += QStringLiteral(" · a partir da legenda do cursor");
    s.log.logger(LogChannel::Pres).info(line);
    keepAwake();
    m_show->publish(ShowChange::Start);
    if (fromCursor)
        m_show->go();
    if (m_source->configOnly) {
        setTestMode(true);
        makeConfigMode();
        m_config->open();
    }
    Q_EMIT started();
}

void Presenting::keepAwake()
{
    // Keys count as activity, but a long stretch without surtitles may not
    // have any: the desktop is asked outright for the whole performance.
    m_awake = std::make_unique<ScreenInhibitor>();
    for (const QString &failure : m_awake->take(QStringLiteral("Ombrel"), QStringLiteral("Apresentação em curso")))
        m_parts.services.log.logger(LogChannel::Pres).warn(failure);
}

void Presenting::recordMark(const ConsoleModel::MarkChange &change)
{
    if (!m_console || !m_source || change.allIndex < 0)
        return;
    const Step &step = m_console->model().all()[change.allIndex];
    if (step.block < 0 || step.block >= m_source->blocks.size())
        return;
    const script::Block &block = m_source->blocks[step.block];
    if (!m_parts.marks)
        return;
    if (!m_marks) {
        const Json &record = m_parts.services.settings.record();
        std::optional<QString> mode;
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
    put.text = block.kind == script::Kind::Tira ? QStringList{QStringLiteral("[TIRA]")} : block.text;
    m_marks->put(put);
}

void Presenting::setOutputOpener(OutputOpener opener)
{
    m_openOutputs = [opener = std::move(opener)] {
        std::vector<std::unique_ptr<ProjectionOutput>> out;
        if (opener)
            if (auto output = opener())
                out.push_back(std::move(output));
        return out;
    };
}

std::vector<ProjectionOutput *> Presenting::outputs() const
{
    std::vector<ProjectionOutput *> out;
    for (const auto &output : m_outputs)
        out.push_back(output.get());
    return out;
}

void Presenting::setOutput(std::unique_ptr<ProjectionOutput> output)
{
    while (!m_outputs.empty())
        closeOutput(m_outputs.front().get());
    if (output)
        addOutput(std::move(output));
    if (m_console)
        m_console->setFocus();
}

void Presenting::addOutput(std::unique_ptr<ProjectionOutput> output)
{
    if (!output)
        return;
    if (!m_console) {
        output->close();
        return;
    }
    ProjectionOutput *added = output.get();
    m_outputs.push_back(std::move(output));
    m_show->addOutput(added);
    refreshOutputs();
}

void Presenting::closeOutput(ProjectionOutput *output)
{
    const auto it = std::find_if(m_outputs.begin(), m_outputs.end(), [output](const auto &o) { return o.get() == output; });
    if (it == m_outputs.end())
        return;
    // Out of the list first: closing may come back here.
    std::unique_ptr<ProjectionOutput> closing = std::move(*it);
    m_outputs.erase(it);
    if (m_show)
        m_show->removeOutput(closing.get());
    closing->close();
    refreshOutputs();
}

void Presenting::refreshOutputs()
{
    if (!m_console)
        return;
    QStringList names;
    std::vector<ConsoleView::OutputPreview> previews;
    for (const auto &output : m_outputs) {
        names << output->name();
        previews.push_back({output->name(), output->ownLook(), output->languages()});
    }
    m_console->setOutputNames(names);
    m_console->setOutputPreviews(previews);
}

void Presenting::placeConsole()
{
    if (!m_console)
        return;
    QWidget &w = m_parts.window;
    int top = 0;
    if (auto *bar = w.findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible())
        top = bar->geometry().bottom() + 1;
    m_console->setGeometry(0, top, w.width(), w.height() - top);
}

namespace {

// The keys that show the next surtitle, as the console reads them (held
// Enter repeats nothing there, so it is no GO here either).
bool isGoKey(const QKeyEvent &key)
{
    if (key.isAutoRepeat() || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Right;
}

} // namespace

bool Presenting::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_console)
        return false;
    if (watched == &m_parts.window && event->type() == QEvent::Resize)
        placeConsole();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != &m_parts.window || m_parts.services.dialogs.anyOpen() || m_asking)
            return false;
        // Tab and F6 move the focus between the console's controls and the
        // window's regions.
        if (const int key = static_cast<QKeyEvent *>(event)->key();
            key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F6)
            return false;
        // The console takes keys first; the grid slider and the fields of the
        // configuration panel keep their own.
        if (qobject_cast<QAbstractSlider *>(widget))
            return false;
        if (m_config && m_config->isOpen() && m_config->panel().isAncestorOf(widget))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_keyFilter && m_keyFilter(key))
            return true;
        if (m_keyGoGate && isGoKey(*key) && m_console->model().jump().isEmpty() && !m_console->config()
            && !m_keyGoGate())
            return true;
        return m_console->handleKey(key);
    }
    return false;
}

void Presenting::askToLeave()
{
    if (m_asking)
        return;
    m_asking = true;
    Q_EMIT askingChanged(true);
    ConfirmOptions options;
    options.okText = QStringLiteral("Sair");
    options.cancelText = QStringLiteral("Continuar");
    options.danger = true;
    m_parts.services.dialogs.confirm(QStringLiteral("Sair da apresentação?"), options).then(this, [this](bool leave) {
        m_asking = false;
        Q_EMIT askingChanged(false);
        if (leave)
            end();
        else if (m_console)
            m_console->setFocus();
    });
}

void Presenting::end()
{
    if (!m_console)
        return;
    Q_EMIT ending();
    if (!m_console)
        return;
    Services &s = m_parts.services;
    qApp->removeEventFilter(this);
    m_parts.window.removeEventFilter(this);
    const ConsoleModel &m = m_console->model();
    const QDateTime now = QDateTime::currentDateTime();
    QString summary = QStringLiteral("Apresentação de %1: %2–%3 (%4) · %5 · %6")
                          .arg(m_console->setup().title, m_started.toString(QStringLiteral("HH:mm")),
                               now.toString(QStringLiteral("HH:mm")), duration(m_started.msecsTo(now)),
                               plural(m.shown(), "legenda mostrada", "legendas mostradas"),
                               plural(m.blacks(), "blackout", "blackouts"));
    if (m.shown() > 0)
        summary += QStringLiteral(" · a última foi a nº ") + m.lastNum();
    if (m.markCount() > 0)
        summary += QStringLiteral(" · ") + plural(m.markCount(), "marca do ensaio", "marcas do ensaio");
    if (m_recorder) {
        m_recorder->finish(m_show->current(ShowChange::Again).sinceStartNs);
        m_show->removeOutput(m_recorder.get());
        if (!m_recorder->record().shows.isEmpty()) {
            const ShowReport report = reportOf(m_recorder->record().shows.last());
            if (report.jumpsBack > 0)
                summary += QStringLiteral(" · ") + plural(report.jumpsBack, "salto para trás", "saltos para trás");
            if (report.longest)
                summary += QStringLiteral(" · mais longa: nº %1 (%2)").arg(report.longest->num, lengthText(report.longest->ms));
            if (report.shortest && report.shortest->cue != report.longest->cue)
                summary += QStringLiteral(" · mais curta: nº %1 (%2)").arg(report.shortest->num, lengthText(report.shortest->ms));
            summary += m_recorder->path().isEmpty() ? QStringLiteral(" · registo guardado só na app")
                                                    : QStringLiteral(" · registo em ") + QFileInfo(m_recorder->path()).fileName();
        }
        m_recorder.reset();
    }
    s.log.logger(LogChannel::Pres).summary(summary);
    bool openInTab = m_source && !m_source->fileOnly;
    for (int i = 0; m_parts.workspace && m_source && !openInTab && !m_source->ref.isEmpty()
                    && i < m_parts.workspace->count();
         ++i)
        openInTab = m_parts.workspace->tab(i).handle == m_source->ref;
    const QString marksMessage = m_marks ? m_marks->close(now.toMSecsSinceEpoch(), openInTab) : QString();
    m_marks.reset();

    // Where to go back to in the editor: the block of the last step at or
    // before the one on air (or the cue) that has a block.
    const int exitStep = m.live() >= 0 ? m.steps()[m.live()] : m.cue() < m.count() ? m.steps()[m.cue()] : -1;
    int block = -1;
    for (int i = std::max(0, exitStep); i >= 0 && i < m.all().size(); --i)
        if (m.all()[i].block >= 0) {
            block = m.all()[i].block;
            break;
        }
    for (int i = 0; block < 0 && i < m.all().size(); ++i)
        block = m.all()[i].block;

    ConsoleView *console = m_console;
    m_console = nullptr;
    // Possibly ended from inside the mode's own closing.
    if (m_config) {
        disconnect(&m_parts.profiles, nullptr, m_config.get(), nullptr);
        m_config.release()->deleteLater();
    }
    console->disconnect(this);
    disconnect(&m_parts.profiles, nullptr, console, nullptr);
    console->hide();
    console->deleteLater();
    for (const auto &output : m_outputs) {
        m_show->removeOutput(output.get());
        output->close();
    }
    m_outputs.clear();
    if (m_network)
        m_network->close();
    m_show.reset();
    m_awake.reset();
    s.status.routeTo({});
    if (!marksMessage.isEmpty())
        s.status.show(marksMessage);
    m_parts.profiles.endPresentation();
    m_parts.actions.setPresenting(false);
    m_parts.actions.setChecked(QStringLiteral("projArea"), false);
    syncChecks();

    if (m_source && m_source->fileOnly) {
        m_parts.window.setWindowTitle(m_savedTitle);
    } else if (m_source && m_parts.workspace && block >= 0 && block < m_source->blocks.size()) {
        m_parts.workspace->goToBlock(m_source->blocks[block]);
    }
    m_source.reset();
    if (m_parts.workspace)
        m_parts.workspace->focusEditor();
    Q_EMIT ended();
}

void Presenting::setTestMode(bool on)
{
    if (!m_console)
        return;
    if (!on && m_configOptions.stayOpen)
        return;
    if (!on && m_config && m_config->isOpen()) {
        // Leaving test mode leaves configuration mode first, if it may.
        m_config->close();
        if (m_config && m_config->isOpen())
            return;
        if (!m_console)
            return;
    }
    m_console->setTestMode(on);
    m_parts.actions.setTestMode(on);
    if (!on)
        m_parts.profiles.updateProjectionState(Json{{"debug", false}, {"test", false}});
    m_parts.services.status.show(on ? QStringLiteral("Modo testes: as teclas C, L e G funcionam")
                                    : QStringLiteral("Modo testes desligado (contornos e grelha desligados)"));
    syncChecks();
}

void Presenting::toggleDebug()
{
    if (!m_console || !m_console->testMode())
        return;
    setDebug(!m_parts.profiles.projectionState().debug);
}

void Presenting::setDebug(bool on)
{
    if (!m_console)
        return;
    m_parts.profiles.updateProjectionState(Json{{"debug", on}});
    m_parts.services.status.show(on ? QStringLiteral("Contornos ligados") : QStringLiteral("Contornos desligados"));
    syncChecks();
}

void Presenting::toggleGrid()
{
    if (!m_console || !m_console->testMode())
        return;
    setGrid(!m_parts.profiles.projectionState().test);
}

void Presenting::setGrid(bool on)
{
    if (!m_console)
        return;
    m_parts.profiles.updateProjectionState(Json{{"test", on}});
    m_parts.services.status.show(on ? QStringLiteral("Grelha ligada") : QStringLiteral("Grelha desligada"));
    syncChecks();
}

void Presenting::syncChecks()
{
    editor::ActionTable &a = m_parts.actions;
    const ProjectionState &state = m_parts.profiles.projectionState();
    a.setChecked(QStringLiteral("projTestMode"), m_console && m_console->testMode());
    a.setChecked(QStringLiteral("projDebug"), m_console && state.debug);
    a.setChecked(QStringLiteral("projTest"), m_console && state.test);
    a.setChecked(QStringLiteral("projArea"), m_config && m_config->isOpen());
    Q_EMIT checksChanged();
}

} // namespace ombrel::app
