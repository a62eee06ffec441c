/*
 * Brings a presentation up from the active script or from a file's text. Both entries fill a
 * Source and meet in start(), which builds the steps and parks everything in m_start while the
 * power check and the operator's answer come in. open() then takes the parked start and builds
 * model, show, console, outputs and connections. m_starting covers the wait and m_console the
 * running show, and either one makes a new request return at once.
 */
#include "app/Presenting.h"
#include "app/PresentingSource.h"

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
#include <QTextBlock>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace presentation;

namespace {

// A title "Aida" with acts "4 atos" in the file "aida.txt" gives "Aida · 4 atos (aida.txt)".
// Without a title the name takes its place and is not repeated: "aida.txt · 4 atos".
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
    // The soft on-air colour is the on-air colour at 16% opacity, so it follows the palette too.
    c.airsoft.setAlphaF(0.16f);
    c.black = p[Token::err];
    c.warn = p[Token::warn];
    c.err = p[Token::err];
    c.mark = p[Token::mark];
    c.note = p[Token::note];
    return c;
}

} // namespace

void Presenting::present(bool fromCursor)
{
    if (!m_parts.workspace)
        return;
    editor::Workspace &ws = *m_parts.workspace;
    if (m_console || m_starting || !ws.scriptOpen())
        return;
    // The refresh comes before the tab is read, because blocks and file state are copied from it
    // into the source.
    ws.refresh(true);
    editor::Tab &tab = *ws.active();
    auto source = std::make_unique<Source>();
    source->blocks = tab.blocks;
    source->file = tab.file;
    source->name = tab.file.name;
    source->ref = tab.handle;
    source->tabId = tab.id;
    // The tab is looked up by id at each call, since it may have moved or closed while the
    // presentation runs. A closed tab gives an empty string.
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
    // The pairs go first: "a\r\nb\rc" becomes "a\nb\nc". Replacing lone carriage returns first
    // would turn each pair into two line ends and so add empty lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    exchange::ExportSource read = exchange::exportSource(text, request.name, QStringLiteral("\n"), false);
    auto source = std::make_unique<Source>();
    source->blocks = read.blocks;
    source->file = read.tab;
    source->name = request.name;
    source->ref = request.ref;
    // Returns the text as it came, with its byte order mark and line ends, not the normalised copy
    // used for reading.
    source->text = [raw = request.rawText] { return raw; };
    source->fileOnly = true;
    start(std::move(source), false);
}

void Presenting::start(std::unique_ptr<Source> source, bool fromCursor)
{
    Services &s = m_parts.services;
    QList<Step> all = buildSteps(source->blocks, source->file);
    // Nothing has been stored yet, so a refusal here needs no undoing. A file gets a dialog, an
    // open script a status message.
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

    // Set before any question is asked, because the answers arrive later and a second start in
    // between would replace m_start.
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
    // Findings for which firstTime() returns false raise neither a warning in the log nor a
    // question.
    if (!m_powerShown.firstTime(findings)) {
        open();
        return;
    }
    Services &s = m_parts.services;
    s.log.logger(LogChannel::Pres).warn(QStringLiteral("Definições do computador: ") + findings.join(QStringLiteral("; ")));
    // Nobody is there to answer, so the findings stay in the log and the presentation starts.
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
            // A refusal must clear both the parked start and the flag; with m_starting left on,
            // present() and presentFile() would return at once from then on.
            m_start.reset();
            m_starting = false;
            Q_EMIT startDropped();
        }
    });
}

void Presenting::open()
{
    Services &s = m_parts.services;
    // Takes the parked start out of the member, so m_start is empty from here and the local copy
    // is freed when this returns.
    const std::unique_ptr<Start> start = std::move(m_start);
    std::unique_ptr<Source> source = std::move(start->source);
    const bool fromCursor = start->fromCursor;
    // The outputs open while m_starting is still on, so a request to present that arrives
    // meanwhile is turned away.
    if (m_openOutputs)
        m_outputs = m_openOutputs();
    m_starting = false;

    // Saved before the title may change; end() puts it back for a file presented by itself.
    m_savedTitle = m_parts.window.windowTitle();
    if (source->fileOnly && !source->keepWindowTitle)
        m_parts.window.setWindowTitle(source->name + QStringLiteral(" — Ombrel Vadoduzi"));
    const Json &record = s.settings.record();
    // A missing or different presMode means the other mode; modeChanged below writes the value
    // read here.
    const bool ppt = record.contains("presMode") && record["presMode"] == "ppt";
    const auto nums = script::numberingInUse(source->file) == script::NumMode::Focon ? ConsoleModel::Numbers::Focon
                                                                                     : ConsoleModel::Numbers::Seq;
    auto model = std::make_unique<ConsoleModel>(std::move(start->all), start->startStep, ppt ? ConsoleMode::Ppt : ConsoleMode::Focon, nums);
    model->setLanguages(script::scriptLanguages(source->blocks).all);
    // Built before the source moves into m_source on the next line, as it still reads from the
    // local pointer.
    const ConsoleView::Setup setup{consoleTitle(source->blocks, source->name), fromCursor};
    m_source = std::move(source);
    m_started = QDateTime::currentDateTime();
    m_show = std::make_shared<ShowModel>(std::move(model),
                                         ShowModel::Picture{m_parts.profiles.activeName(), m_parts.profiles.projectionState(),
                                                            m_parts.profiles.letter()},
                                         s.log.logger(LogChannel::Screen));
    // The window is the parent, yet end() disposes of the console itself with deleteLater().
    // Console and show share the model through m_show.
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
    // The outputs were put in the list before there was a console, so their names and previews are
    // sent to it now.
    refreshOutputs();
    placeConsole();
    m_console->show();
    m_console->raise();
    m_console->setFocus(Qt::OtherFocusReason);

    connect(m_console, &ConsoleView::exitRequested, this, &Presenting::askToLeave);
    // The configuration mode may not exist when the signal comes, so m_config is tested at that
    // moment.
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
        // Finds the mark type whose name equals the one in the change, trying the five keys in
        // turn. If none matches, the raw type text is logged in place of a label.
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
    // The grid value goes to the running projection and also to the settings, under a key of its
    // own.
    connect(m_console, &ConsoleView::gridChanged, this, [this](double grid) {
        m_parts.profiles.updateProjectionState(Json{{"grid", grid}});
        m_parts.services.settings.set("projGrid", grid);
    });
    // The console outlives its presentation by a turn of the event loop.
    ConsoleView *console = m_console;
    // Uses the captured pointer and not m_console, which end() sets to null while the console
    // still exists. With the console as context, Qt drops these connections when it is destroyed.
    auto follow = [this, console] {
        console->setProjection(m_parts.profiles.projectionState(), m_parts.profiles.letter());
    };
    connect(&m_parts.profiles, &Profiles::projectionStateChanged, console, follow);
    connect(&m_parts.profiles, &Profiles::letterChanged, console, follow);
    connect(&s.theme, &ThemeService::paletteChanged, console,
            [console](const Palette &p) { console->setColours(consoleColours(p)); });

    // While presenting, status messages appear on the console; empty texts are dropped and do not
    // reach it.
    s.status.routeTo([this](const QString &text) {
        if (m_console && !text.isEmpty())
            m_console->showMessage(text);
    });
    // The filter on the window catches its resizes, for placeConsole(); the one on the application
    // sees key presses sent to any widget of the window, whichever has the focus.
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
    // The start is published once outputs, recorder and network are attached, and before go(), so
    // a show begun at the cursor reports its start ahead of its first surtitle. Other starts wait
    // for the operator.
    m_show->publish(ShowChange::Start);
    if (fromCursor)
        m_show->go();
    if (m_source->configOnly) {
        // Test mode comes on before configuration mode opens, the reverse of setTestMode(false),
        // which closes configuration first.
        setTestMode(true);
        makeConfigMode();
        m_config->open();
    }
    Q_EMIT started();
}

} // namespace ombrel::app
