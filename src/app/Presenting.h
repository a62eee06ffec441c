#pragma once
// Presenting from the editor: starting a presentation of the active tab or
// of a file only read, the console over the window, the keys going to it
// first, the menu's projection commands, and the way back to the editor.
#include "services/Reply.h"
#include "services/power/Power.h"
#include "services/power/PowerFindings.h"

#include "presentation/console/ConsoleModel.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace ombrel::editor {
class ActionTable;
class Workspace;
}

namespace ombrel::files {
struct PresentRequest;
}

namespace ombrel::presentation {
class ConsoleView;
class ProjectionOutput;
class RecordShelf;
class ShowModel;
class ShowRecorder;
class Profiles;
struct Step;
}

namespace ombrel::script {
struct Block;
struct FileState;
using Blocks = QList<Block>;
}

namespace ombrel::app {

struct Services;
class ConfigMode;
class MarksShelf;
class RehearsalMarks;
class ScreenInhibitor;
class ShowNetwork;

class Presenting : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        presentation::Profiles &profiles;
        editor::Workspace *workspace;     // none in the Duvarivozeza
        editor::ActionTable &actions;
        QWidget &window;
        MarksShelf *marks = nullptr;   // the rehearsal marks of the scripts; none: marks are not kept
        // Where show records wait when their file refuses them; none: no show is recorded.
        presentation::RecordShelf *records = nullptr;
    };
    // Opens the projection window on another display, or gives none (one
    // display, or it failed: the failure is already reported).
    using OutputOpener = std::function<std::unique_ptr<presentation::ProjectionOutput>()>;
    // Opens every projection output the displays and the operator's choice ask for.
    using OutputsOpener = std::function<std::vector<std::unique_ptr<presentation::ProjectionOutput>>()>;
    // Reads the computer's power settings; empty when the check failed.
    using PowerReader = std::function<Reply<std::optional<Power>>()>;

    // How configuration mode behaves in this edition.
    struct ConfigOptions {
        // The panel's profile section (made once per presentation) and its refresh.
        std::function<QWidget *()> makeSection;
        std::function<void()> syncSection;
        bool lockBuiltIn = true;
        // Once open, the mode stays open; closing it asks `beforeClose`.
        bool stayOpen = false;
        std::function<void(std::function<void(bool)>)> beforeClose;
        // A working value changed.
        std::function<void()> changed;
    };

    explicit Presenting(Parts parts, QObject *parent = nullptr);
    ~Presenting() override;

    void defineActions();
    void setOutputOpener(OutputOpener opener);
    void setOutputsOpener(OutputsOpener opener) { m_openOutputs = std::move(opener); }
    // Asked before the console's Enter shows the next surtitle: false
    // swallows the key (a GO too soon after another from any source).
    void setKeyGoGate(std::function<bool()> gate) { m_keyGoGate = std::move(gate); }
    // Asked first for every key the console would take: true swallows it
    // (a computer that follows another one only takes over).
    void setKeyFilter(std::function<bool(QKeyEvent *)> filter) { m_keyFilter = std::move(filter); }
    // The text presented, as a save would write it; empty when not presenting a script.
    QString presentedText() const;
    // Started unattended (--present): what the power check finds goes to
    // the log only, and the presentation opens without asking.
    void setUnattended(bool on) { m_unattended = on; }
    // Each presentation opens the show on the local network with these
    // (none: the network stays closed).
    void setNetwork(std::unique_ptr<ShowNetwork> network);
    ShowNetwork *network() const { return m_network.get(); }
    // Without a reader nothing is checked before presenting.
    void setPowerReader(PowerReader reader) { m_readPower = std::move(reader); }

    // The active tab, from its start or from the cursor's surtitle.
    void present(bool fromCursor);
    void presentFile(const files::PresentRequest &request);
    void setConfigOptions(ConfigOptions options) { m_configOptions = std::move(options); }
    // The sample surtitles presented only to configure the projection:
    // titled `name`, no power check, test mode and configuration mode on.
    void presentSamples(const QString &name, bool keepWindowTitle);
    // Opens or closes configuration mode, or starts a presentation for it.
    void projConfig();
    ConfigMode *configMode() const { return m_config.get(); }
    bool presenting() const { return bool(m_console); }
    // A presentation is being started (the power check, the projection
    // window opening).
    bool starting() const { return m_starting; }
    presentation::ConsoleView *console() const { return m_console; }
    presentation::Profiles &profiles() const { return m_parts.profiles; }
    // What is on air, while presenting.
    presentation::ShowModel *show() const { return m_show.get(); }
    // The show's record, while presenting a script (never the configuration's samples).
    presentation::ShowRecorder *recorder() const { return m_recorder.get(); }
    // Replaces every projection output by this one (null: the picture stays
    // in this window).
    void setOutput(std::unique_ptr<presentation::ProjectionOutput> output);
    // One projection output more, fed by the show from now on.
    void addOutput(std::unique_ptr<presentation::ProjectionOutput> output);
    // Closes that output; the others go on.
    void closeOutput(presentation::ProjectionOutput *output);
    // The first projection output, or null.
    presentation::ProjectionOutput *output() const { return m_outputs.empty() ? nullptr : m_outputs.front().get(); }
    std::vector<presentation::ProjectionOutput *> outputs() const;
    // An output's name or profile changed: the console's header and previews follow.
    void refreshOutputs();
    // Leaves at once, as "Sair" does.
    void end();

Q_SIGNALS:
    void started();
    // The presentation is about to end: the show still runs.
    void ending();
    void ended();
    // The operator declined to present after the power check.
    void startDropped();
    // Test mode, the grid, the contours or configuration mode changed.
    void checksChanged();
    // The question whether to leave is open, or was answered.
    void askingChanged(bool asking);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Source;
    struct Start;
    void start(std::unique_ptr<Source> source, bool fromCursor);
    void checkPower(const std::optional<Power> &power);
    void open();
    void keepAwake();
    void askToLeave();
    void recordMark(const presentation::ConsoleModel::MarkChange &change);
    void placeConsole();
    void setTestMode(bool on);
    void toggleDebug();
    void toggleGrid();
    void syncChecks();
    void setGrid(bool on);
    void setDebug(bool on);
    void makeConfigMode();
    void showNetworkQr(const QString &page);

    Parts m_parts;
    OutputsOpener m_openOutputs;
    PowerReader m_readPower;
    std::function<bool()> m_keyGoGate;
    std::function<bool(QKeyEvent *)> m_keyFilter;
    bool m_unattended = false;
    PowerFindingsShown m_powerShown;
    std::unique_ptr<Start> m_start;
    std::unique_ptr<ScreenInhibitor> m_awake;
    std::unique_ptr<Source> m_source;
    std::shared_ptr<presentation::ShowModel> m_show;
    presentation::ConsoleView *m_console = nullptr;
    std::vector<std::unique_ptr<presentation::ProjectionOutput>> m_outputs;
    QString m_savedTitle;
    QDateTime m_started;
    bool m_starting = false;
    std::unique_ptr<RehearsalMarks> m_marks;
    std::unique_ptr<presentation::ShowRecorder> m_recorder;
    bool m_asking = false;
    ConfigOptions m_configOptions;
    std::unique_ptr<ConfigMode> m_config;
    std::unique_ptr<ShowNetwork> m_network;
};

} // namespace ombrel::app
