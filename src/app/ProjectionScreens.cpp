/*
 * Keeps each display's on/off state, profile and languages in step with the projection windows
 * held by Presenting, and runs a separate stage monitor attached to the show. Menu picks and the
 * watcher's hooks arrive here: a pick edits m_choices, remember() writes them to the settings, and
 * the windows and the menu are then brought up to date. m_choices belongs to one set of displays,
 * identified by m_signature, so readChoices() has to run before choiceFor() is relied on. Clearing
 * m_signature makes the next read go back to the settings. Projection windows pass into the
 * ownership of Presenting, while the stage monitor stays owned here.
 */
#include "app/ProjectionScreens.h"

#include "app/ConfigMode.h"
#include "app/Presenting.h"
#include "editor/actions/ActionTable.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ShowModel.h"
#include "presentation/stage/StageMonitor.h"
#include "presentation/window/ProjectionTargets.h"
#include "presentation/window/ProjectionWindow.h"
#include "presentation/window/ScreenWatcher.h"
#include "presentation/window/WatchState.h"
#include "presentation/window/WindowOutput.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace presentation;

namespace {

// Keys in the settings record. The first holds the choices per set of displays; the other two hold
// plain strings, and a value of another type reads as an empty one.
constexpr const char *choicesKey = "projOutputs";
constexpr const char *stageKey = "stageMonitor";
constexpr const char *stageLangsKey = "stageLangs";

} // namespace

ProjectionScreens::ProjectionScreens(Services &services, Presenting &presenting, editor::ActionTable &actions,
                                     QWidget &window)
    : QObject(&window), m_services(services), m_presenting(presenting), m_actions(actions), m_window(window)
{
    // A projection window left by an earlier run of this process goes.
    ProjectionWindow::destroyLeftover();
    presenting.setOutputsOpener([this] { return openAtStart(); });
    ScreenWatcher::Hooks hooks;
    hooks.presenting = [this] { return m_presenting.presenting(); };
    hooks.startingUp = [this] { return m_presenting.starting(); };
    hooks.outputMonitors = [this] { return outputMonitors(); };
    hooks.closeOutput = [this](const Monitor &m) { closeOutput(m); };
    hooks.openOutput = [this](const Monitor &m) { return openOutput(m); };
    hooks.rebuildMenu = [this] { rebuildMenu(); };
    hooks.status = [this](const QString &text) { m_services.status.show(text); };
    Logger screen = services.log.logger(LogChannel::Screen);
    hooks.log = [screen](LogLevel level, const QString &message, const QString &detail) {
        if (level == LogLevel::Error)
            screen.error(message, detail);
        else if (level == LogLevel::Warn)
            screen.warn(message, detail);
        else
            screen.info(message, detail);
    };
    m_watcher = new ScreenWatcher(&window, std::move(hooks), this);
    m_watcher->start();
    // openStage() gives up without a show, so it waits for this signal instead of running along
    // with openAtStart().
    connect(&presenting, &Presenting::started, this, [this] {
        openStage();
        rebuildMenu();
    });
    // closeStage() needs the show to take its output out, so it hangs on ending rather than on
    // ended, when show() may already be null.
    connect(&presenting, &Presenting::ending, this, &ProjectionScreens::closeStage);
    connect(&presenting, &Presenting::ended, this, &ProjectionScreens::rebuildMenu);
    Profiles &profiles = presenting.profiles();
    // The three signals have the same parameter list, which is what lets one list and one loop
    // connect them. profileMenuChanged stands apart because it must rebuild the menu as well.
    for (auto signal : {&Profiles::profileLoaded, &Profiles::profileSaved, &Profiles::profileRenamed})
        connect(&profiles, signal, this, [this] { refreshLooks(); });
    connect(&profiles, &Profiles::profileMenuChanged, this, [this] {
        refreshLooks();
        rebuildMenu();
    });
}

// The presentation may be gone already: nothing of it is touched here.
ProjectionScreens::~ProjectionScreens() = default;

QString ProjectionScreens::stagePlace() const
{
    const Json &record = m_services.settings.record();
    return record.contains(stageKey) && record[stageKey].is_string()
               ? QString::fromStdString(record[stageKey].get<std::string>())
               : QString();
}

void ProjectionScreens::placeStageMonitor(const QString &place)
{
    // Stored first, because openStage() below reads the place back from the settings instead of
    // taking it as an argument. An empty place is stored as an empty string, which reads back as
    // off.
    m_services.settings.set(stageKey, place.toStdString());
    // A display carries one picture: the stage monitor takes it from a projection.
    if (m_presenting.presenting() && !place.isEmpty() && place != QLatin1String("window")) {
        readChoices();
        const std::vector<Monitor> all = monitors();
        for (size_t i = 0; i < all.size(); ++i)
            if (displayKey(all, i) == place) {
                closeOutput(all[i]);
                // The choice goes off along with the window. Left on, it would be skipped by
                // openAtStart() only while the stage monitor is there, and would open as a
                // projection again once the stage moved elsewhere.
                if (OutputChoice *c = choiceFor(all[i]); c && c->on) {
                    c->on = false;
                    remember();
                }
            }
    }
    // openStage() does nothing while m_stage is set, so the old monitor is closed even when it
    // only moves to another display.
    closeStage();
    if (m_presenting.presenting())
        openStage();
    rebuildMenu();
    m_services.status.show(place.isEmpty() ? QStringLiteral("Monitor de palco desligado")
                                           : QStringLiteral("Monitor de palco ") + (place == QLatin1String("window")
                                                                                         ? QStringLiteral("numa janela")
                                                                                         : QStringLiteral("em ") + place));
}

OutputLanguages ProjectionScreens::stageLanguages() const
{
    const Json &record = m_services.settings.record();
    return languagesFromKey(record.contains(stageLangsKey) && record[stageLangsKey].is_string()
                                ? QString::fromStdString(record[stageLangsKey].get<std::string>())
                                : QString());
}

void ProjectionScreens::chooseStageLanguages(const OutputLanguages &langs)
{
    // Stored whether or not a stage monitor is open: openStage() reads it back, so a choice made
    // between shows reaches the next one.
    m_services.settings.set(stageLangsKey, languagesKey(langs).toStdString());
    if (m_stage)
        m_stage->setLanguages(langs);
    rebuildMenu();
    m_services.status.show(QStringLiteral("Monitor de palco: ") + languagesLabel(langs));
}

// Does nothing when no place is chosen, there is no show or a stage monitor is already open, so
// repeated calls leave a single one. The screen stays null for "window", for a display that is
// gone and for the display the main window is on; the stage monitor then gets a window of its own.
void ProjectionScreens::openStage()
{
    const QString place = stagePlace();
    ShowModel *show = m_presenting.show();
    if (place.isEmpty() || !show || m_stage)
        return;
    QScreen *screen = nullptr;
    const std::vector<Monitor> all = monitors();
    for (size_t i = 0; i < all.size(); ++i)
        if (displayKey(all, i) == place && !sameMonitor(std::optional(all[i]), monitorOf(&m_window)))
            screen = screenOf(all[i]);
    m_stage = std::make_unique<StageMonitor>();
    m_stage->setLanguages(stageLanguages());
    // Gone from the displays: in a window of its own until chosen again.
    m_stage->showOn(screen);
    // The show gets a plain pointer while m_stage keeps the ownership, which is why closeStage()
    // takes the monitor out of the show before freeing it.
    show->addOutput(m_stage.get());
    m_services.log.logger(LogChannel::Screen)
        .info(QStringLiteral("Monitor de palco aberto ") + (screen ? QStringLiteral("em ") + place : QStringLiteral("numa janela")));
}

void ProjectionScreens::closeStage()
{
    if (!m_stage)
        return;
    if (ShowModel *show = m_presenting.show())
        show->removeOutput(m_stage.get());
    m_stage.reset();
}

void ProjectionScreens::fillStageMenu(QMenu &menu)
{
    menu.addSeparator();
    QMenu *sub = menu.addMenu(QStringLiteral("Monitor de palco"));
    const QString place = stagePlace();
    // The place is read only while the menu is being built, so a reference will do. The triggered
    // handler runs after this method has returned and therefore copies its value.
    const auto item = [this, sub, &place](const QString &label, const QString &value, bool enabled) {
        QAction *a = sub->addAction(label);
        a->setCheckable(true);
        a->setChecked(place == value);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, value] { placeStageMonitor(value); });
    };
    item(QStringLiteral("Desligado"), QString(), true);
    item(QStringLiteral("Numa janela"), QStringLiteral("window"), true);
    const std::vector<Monitor> all = monitors();
    const std::optional<Monitor> main = monitorOf(&m_window);
    for (size_t i = 0; i < all.size(); ++i)
        if (!sameMonitor(std::optional(all[i]), main))
            item(QStringLiteral("Em ") + monitorLabel(all[i]), displayKey(all, i), true);
    const ShowModel *show = m_presenting.show();
    const QStringList languages = show ? show->rules().languages() : QStringList();
    // A language menu needs at least two languages to choose from; without a show the list is
    // empty and the submenu ends here too.
    if (languages.size() < 2)
        return;
    sub->addSeparator();
    QMenu *langs = sub->addMenu(QStringLiteral("Língua do monitor de palco"));
    // The tick follows the resolved choice and not the raw stored one, as the stored key may be
    // empty or come from a show with other languages.
    const OutputLanguages shown = resolvedLanguages(stageLanguages(), languages);
    for (const OutputLanguages &option : languageOptions(languages)) {
        QAction *a = langs->addAction(languagesLabel(option));
        a->setCheckable(true);
        a->setChecked(option == shown);
        connect(a, &QAction::triggered, this, [this, option] { chooseStageLanguages(option); });
    }
}

void ProjectionScreens::defineActions()
{
    m_actions.define(QStringLiteral("projSwap"), QStringLiteral("Trocar os ecrãs (controlador ⇄ projeção)"), {},
                     [this] { swapScreens(); });
    m_actions.define(QStringLiteral("projScreen"), QStringLiteral("Repor a projeção"), {}, [this] { resetProjection(); });
}

void ProjectionScreens::setTargetsMenu(QMenu *menu)
{
    m_menu = menu;
    rebuildMenu();
}

std::vector<Monitor> ProjectionScreens::outputMonitors() const
{
    std::vector<Monitor> out;
    // The cast lets through the outputs that are projection windows. Another kind has no monitor
    // to report and is passed over, here as in outputOn() and refreshLooks().
    for (ProjectionOutput *output : m_presenting.outputs())
        if (auto *window = dynamic_cast<WindowOutput *>(output))
            out.push_back(window->monitor());
    return out;
}

std::optional<Monitor> ProjectionScreens::outputMonitor() const
{
    const std::vector<Monitor> all = outputMonitors();
    return all.empty() ? std::nullopt : std::optional(all.front());
}

ProjectionOutput *ProjectionScreens::outputOn(const Monitor &monitor) const
{
    for (ProjectionOutput *output : m_presenting.outputs())
        if (auto *window = dynamic_cast<WindowOutput *>(output); window && sameMonitor(window->monitor(), monitor))
            return output;
    return nullptr;
}

// The signature depends on the displays and on which of them holds the main window. While it is
// unchanged the choices in memory stand, unsaved edits included, so a caller may come through here
// again between an edit and remember(). With a new signature, or no choices yet, m_choices is
// rebuilt from the settings and pointers obtained from choiceFor() no longer hold.
void ProjectionScreens::readChoices()
{
    const std::vector<Monitor> all = monitors();
    const std::optional<Monitor> main = monitorOf(&m_window);
    const QString signature = displaySetSignature(all, main);
    if (signature == m_signature && !m_choices.empty())
        return;
    m_signature = signature;
    const Json &record = m_services.settings.record();
    m_choices = outputChoices(record.contains(choicesKey) ? record[choicesKey] : Json(), signature, all, main);
}

void ProjectionScreens::remember()
{
    // The stored record goes in together with the current choices, so that those kept under other
    // signatures can be carried over instead of being overwritten.
    const Json &record = m_services.settings.record();
    m_services.settings.set(choicesKey,
                            rememberChoices(record.contains(choicesKey) ? record[choicesKey] : Json(), m_signature, m_choices));
}

// Finds the display first, by sameMonitor() or by an equal, non-empty name, and then the choice
// that carries its key. displayKey() needs the whole list and the index, so the monitor alone is
// not enough. A display that is not connected now gives null, and callers then use an empty
// profile and default languages. The result points into m_choices and must not be kept across a
// readChoices() that may rebuild it.
OutputChoice *ProjectionScreens::choiceFor(const Monitor &monitor)
{
    const std::vector<Monitor> all = monitors();
    for (size_t i = 0; i < all.size(); ++i)
        if (sameMonitor(all[i], monitor) || (!monitor.name.isEmpty() && all[i].name == monitor.name))
            for (OutputChoice &c : m_choices)
                if (c.display == displayKey(all, i))
                    return &c;
    return nullptr;
}

std::optional<OutputLook> ProjectionScreens::lookFor(const QString &profile) const
{
    Profiles &profiles = m_presenting.profiles();
    // The active profile is the one being worked on: its outputs follow the
    // working values, as the console's own preview does.
    if (profile.isEmpty() || profile == profiles.activeName())
        return std::nullopt;
    const std::optional<Json> record = profiles.profileByName(profile);
    // A choice can name a profile that has been deleted or renamed since; its output then follows
    // the active one.
    if (!record)
        return std::nullopt;
    return outputLookOf(profile, *record);
}

void ProjectionScreens::refreshLooks()
{
    if (!m_presenting.presenting())
        return;
    for (ProjectionOutput *output : m_presenting.outputs())
        if (auto *window = dynamic_cast<WindowOutput *>(output)) {
            const OutputChoice *choice = choiceFor(window->monitor());
            // An empty look is passed on as well: it takes away a look set earlier, so an output
            // put back on the active profile follows the working values again.
            output->setOwnLook(lookFor(choice ? choice->profile : QString()));
            output->setLanguages(choice ? choice->langs : OutputLanguages{});
        }
    m_presenting.refreshOutputs();
    if (ConsoleView *console = m_presenting.console())
        console->draw(false);
}

void ProjectionScreens::rebuildMenu()
{
    if (m_presenting.presenting())
        readChoices();
    TargetsInput input{m_presenting.presenting(), monitors(), monitorOf(&m_window), outputMonitors(), {}, {}, {}, {}, {}};
    // The profile and language lists run parallel to outputMonitors: entry i of each is about the
    // same window. A display without a choice must still add its two empty entries, or the later
    // ones would shift.
    for (const Monitor &m : input.outputMonitors) {
        const OutputChoice *choice = choiceFor(m);
        input.outputProfiles.push_back(choice ? choice->profile : QString());
        input.outputLanguages.push_back(choice ? choice->langs : OutputLanguages{});
    }
    if (ShowModel *show = m_presenting.show())
        input.languages = show->rules().languages();
    input.profiles = m_presenting.profiles().storedNames();
    input.activeProfile = m_presenting.profiles().activeName();
    if (m_menu)
        fillTargetsMenu(
            *m_menu, input, [this](const std::optional<Monitor> &target) { choose(target); },
            [this](const Monitor &output, const QString &profile) { chooseProfile(output, profile); },
            [this](const Monitor &output) { configureOn(output); },
            [this](const Monitor &output, const OutputLanguages &langs) { chooseLanguages(output, langs); });
    // This adds to the same menu that fillTargetsMenu() has just filled, so it comes second and
    // the stage items stand at the end.
    if (m_menu && m_presenting.presenting())
        fillStageMenu(*m_menu);
    // Outside the test for m_menu, since the two actions need their state even before
    // setTargetsMenu() has been called.
    m_actions.setAvailable(QStringLiteral("projSwap"), canSwapScreens(input));
    m_actions.setAvailable(QStringLiteral("projScreen"), canResetProjection(input));
}

// The window gets its look and languages before anyone else sees it, and the caller hands it to
// Presenting. A failure is logged and shown in the status, and gives null; atStart changes only
// the wording of that message.
std::unique_ptr<ProjectionOutput> ProjectionScreens::open(const Monitor &monitor, bool atStart)
{
    // A display coming back brings its set of displays, and its choice, back.
    readChoices();
    auto opened = WindowOutput::open(monitor, &m_services.log);
    if (opened) {
        std::unique_ptr<WindowOutput> output = std::move(opened).value();
        const OutputChoice *choice = choiceFor(monitor);
        output->setOwnLook(lookFor(choice ? choice->profile : QString()));
        output->setLanguages(choice ? choice->langs : OutputLanguages{});
        return output;
    }
    const QString what = atStart ? QStringLiteral("Não foi possível abrir a projeção no segundo ecrã")
                                 : QStringLiteral("Não foi possível abrir a projeção");
    m_services.log.logger(LogChannel::Screen).error(what, opened.error());
    m_services.status.show(what + QStringLiteral(": ") + opened.error());
    return nullptr;
}

// Serves both the start of a presentation and resetProjection(). The cleared signature forces a
// fresh read from the settings. A display gets a window when its choice is on and the stage
// monitor does not have it; one that fails to open is left out and the others still open.
std::vector<std::unique_ptr<ProjectionOutput>> ProjectionScreens::openAtStart()
{
    m_signature.clear();
    readChoices();
    std::vector<std::unique_ptr<ProjectionOutput>> out;
    const std::vector<Monitor> all = monitors();
    const QString stage = stagePlace();
    for (size_t i = 0; i < all.size(); ++i)
        for (const OutputChoice &c : m_choices)
            if (c.on && c.display == displayKey(all, i) && c.display != stage)
                if (auto output = open(all[i], true))
                    out.push_back(std::move(output));
    return out;
}

bool ProjectionScreens::openOutput(const Monitor &monitor)
{
    if (!m_presenting.presenting())
        return false;
    auto output = open(monitor, false);
    if (!output)
        return false;
    m_presenting.addOutput(std::move(output));
    return true;
}

void ProjectionScreens::closeOutput(const Monitor &monitor)
{
    if (ProjectionOutput *output = outputOn(monitor))
        m_presenting.closeOutput(output);
}

void ProjectionScreens::switchOutput(const std::optional<Monitor> &monitor, bool atStart)
{
    if (!m_presenting.presenting())
        return;
    // The old outputs go before the new one is opened, so a failed open leaves none. Unlike
    // choose(), this leaves the remembered choices as they are.
    m_presenting.setOutput(nullptr);
    m_presenting.setOutput(monitor ? open(*monitor, atStart) : nullptr);
}

QString ProjectionScreens::outputsText() const
{
    QStringList names;
    for (ProjectionOutput *output : m_presenting.outputs())
        names << output->name();
    return names.isEmpty() ? QStringLiteral("esta janela") : names.join(QStringLiteral(", "));
}

// Picking a display toggles it, and no target switches every one off. With A on and B off, picking
// B projects on both; picking A after that closes its window and leaves B alone.
void ProjectionScreens::choose(const std::optional<Monitor> &target)
{
    if (!m_presenting.presenting())
        return;
    m_watcher->forgetLost();
    readChoices();
    if (!target) {
        m_presenting.setOutput(nullptr);
        for (OutputChoice &c : m_choices)
            c.on = false;
    } else if (ProjectionOutput *there = outputOn(*target)) {
        m_presenting.closeOutput(there);
        if (OutputChoice *c = choiceFor(*target))
            c->on = false;
    } else {
        // Switched on before opening: openOutput() reads the choices again, but under the same
        // signature the edit in memory survives until remember(). The choice stays on even when
        // the window cannot be opened, so the next start tries it again.
        if (OutputChoice *c = choiceFor(*target))
            c->on = true;
        openOutput(*target);
    }
    remember();
    rebuildMenu();
    if (ConsoleView *console = m_presenting.console())
        console->setFocus();
    m_services.status.show(QStringLiteral("Projeção em ") + outputsText());
}

bool ProjectionScreens::changeChoice(const Monitor &output, const std::function<void(OutputChoice &)> &change)
{
    if (!m_presenting.presenting())
        return false;
    readChoices();
    // Looked up after readChoices(), which may rebuild the vector this pointer goes into.
    OutputChoice *choice = choiceFor(output);
    if (!choice)
        return false;
    change(*choice);
    remember();
    refreshLooks();
    return true;
}

void ProjectionScreens::chooseProfile(const Monitor &output, const QString &profile)
{
    if (!changeChoice(output, [&](OutputChoice &c) { c.profile = profile; }))
        return;
    rebuildMenu();
    // Both values go into one arg() call, so a "%2" inside a display's name is not taken for the
    // second placeholder. An empty profile means the active one, whose name is shown in its place.
    m_services.status.show(QStringLiteral("Projeção em %1: perfil %2")
                               .arg(outputName(output),
                                    profile.isEmpty() ? m_presenting.profiles().activeName() : profile));
}

void ProjectionScreens::chooseLanguages(const Monitor &output, const OutputLanguages &langs)
{
    if (!changeChoice(output, [&](OutputChoice &c) { c.langs = langs; }))
        return;
    // Only this output's picture changes: it draws the state on air again.
    if (ProjectionOutput *there = outputOn(output); there && m_presenting.show())
        there->receive(m_presenting.show()->state());
    rebuildMenu();
    m_services.status.show(QStringLiteral("Projeção em %1: %2").arg(outputName(output), languagesLabel(langs)));
}

void ProjectionScreens::configureOn(const Monitor &output)
{
    if (!m_presenting.presenting())
        return;
    readChoices();
    const OutputChoice *choice = choiceFor(output);
    Profiles &profiles = m_presenting.profiles();
    const QString previous = profiles.activeName();
    const QString wanted = choice && !choice->profile.isEmpty() ? choice->profile : previous;
    // Used with and without a change of profile. Test mode is triggered only when it is off and
    // the panel asked for only when it is not open, so configuring a second output leaves an open
    // panel as it is.
    const auto openPanel = [this] {
        if (ConsoleView *console = m_presenting.console(); console && !console->testMode())
            m_actions.trigger(QStringLiteral("projTestMode"));
        if (!m_presenting.configMode() || !m_presenting.configMode()->isOpen())
            m_presenting.projConfig();
    };
    if (wanted == previous) {
        openPanel();
        return;
    }
    // The answer may come later, so the names are captured by value, and both the presentation and
    // the choices are looked at again before anything changes.
    profiles.confirmProfileChanges([this, wanted, previous, openPanel](bool go) {
        if (!go || !m_presenting.presenting())
            return;
        // The others showed the active profile: they keep showing it.
        readChoices();
        // An empty profile means whichever is active, so it must be pinned before the load. Say A
        // is active, display 1 has an empty profile and display 2 has B: configuring display 2
        // writes A into display 1 and then loads B. Display 2 now names the active profile, so
        // lookFor() gives it no look of its own and it follows the edits live.
        for (OutputChoice &c : m_choices)
            if (c.profile.isEmpty())
                c.profile = previous;
        remember();
        m_presenting.profiles().loadProfile(wanted);
        refreshLooks();
        rebuildMenu();
        openPanel();
    });
}

void ProjectionScreens::resetProjection()
{
    if (!m_presenting.presenting())
        return;
    m_watcher->forgetLost();
    // Every display switched on gets a fresh window where it was; with none,
    // the first display besides the console's.
    m_signature.clear();
    readChoices();
    m_presenting.setOutput(nullptr);
    for (auto &output : openAtStart())
        m_presenting.addOutput(std::move(output));
    if (m_presenting.outputs().empty()) {
        const std::optional<Monitor> target = otherMonitor(&m_window);
        if (!target) {
            m_services.status.show(QStringLiteral("Não há outro ecrã: a projeção fica nesta janela"));
            rebuildMenu();
            return;
        }
        // No output is left at this point, so choose() cannot take the pick for a switch-off: it
        // turns the display on, opens it, remembers it and rebuilds the menu itself.
        choose(target);
        return;
    }
    rebuildMenu();
    m_services.status.show(QStringLiteral("Projeção em ") + outputsText());
}

void ProjectionScreens::swapScreens()
{
    if (!m_presenting.presenting())
        return;
    const std::optional<Monitor> projected = outputMonitor();
    if (!projected) {
        m_services.status.show(QStringLiteral("Só há um ecrã: não há nada para trocar"));
        return;
    }
    // Read before the main window moves; afterwards monitorOf() would name the projection's
    // display.
    const std::optional<Monitor> mine = monitorOf(&m_window);
    closeOutput(*projected);
    // The main window goes to the projection's display, at most 95 % by 90 % of it, centred.
    if (QScreen *screen = screenOf(*projected)) {
        const QRect area = screen->geometry();
        QSize size = m_window.frameGeometry().size();
        // Each side is limited separately and a smaller window keeps its size. On a 1920 by 1080
        // display the limit is 1824 by 972, so a 2000 by 900 window becomes 1824 by 900.
        size = size.boundedTo(QSize(area.width() * 95 / 100, area.height() * 90 / 100));
        // windowHandle() is null as long as the widget has no native window.
        if (m_window.windowHandle())
            m_window.windowHandle()->setScreen(screen);
        m_window.resize(size);
        m_window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        m_window.activateWindow();
    } else {
        m_services.log.logger(LogChannel::Screen).warn(QStringLiteral("Trocar os ecrãs: não foi possível mudar a janela principal"));
    }
    // The other outputs stay; the swapped one goes where the console was.
    m_signature.clear();
    // The console's display is part of the signature, so after the move another set of choices may
    // apply, and the window opened below takes its profile and languages from that set.
    readChoices();
    // The display the console left gets its window whether or not its choice is on, and the swap
    // does not change or store any choice.
    if (mine)
        openOutput(*mine);
    rebuildMenu();
    m_services.status.show(QStringLiteral("Ecrãs trocados: projeção em ") + outputsText());
}

} // namespace ombrel::app
