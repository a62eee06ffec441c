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
class MarksShelf;
class RehearsalMarks;
class ScreenInhibitor;

class Presenting : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Services &services;
        presentation::Profiles &profiles;
        editor::Workspace &workspace;
        editor::ActionTable &actions;
        QWidget &window;
        MarksShelf *marks = nullptr;   // the rehearsal marks of the scripts; none: marks are not kept
    };
    // Opens the projection window on another display, or gives none (one
    // display, or it failed: the failure is already reported).
    using OutputOpener = std::function<std::unique_ptr<presentation::ProjectionOutput>()>;
    // Reads the computer's power settings; empty when the check failed.
    using PowerReader = std::function<Reply<std::optional<Power>>()>;

    explicit Presenting(Parts parts, QObject *parent = nullptr);
    ~Presenting() override;

    void defineActions();
    void setOutputOpener(OutputOpener opener) { m_openOutput = std::move(opener); }
    // Without a reader nothing is checked before presenting.
    void setPowerReader(PowerReader reader) { m_readPower = std::move(reader); }

    // The active tab, from its start or from the cursor's surtitle.
    void present(bool fromCursor);
    void presentFile(const files::PresentRequest &request);
    bool presenting() const { return bool(m_console); }
    // A presentation is being started (the power check, the projection
    // window opening).
    bool starting() const { return m_starting; }
    presentation::ConsoleView *console() const { return m_console; }
    // Replaces the projection output (null: the picture stays in this window).
    void setOutput(std::unique_ptr<presentation::ProjectionOutput> output);
    presentation::ProjectionOutput *output() const { return m_output.get(); }
    // Leaves at once, as "Sair" does.
    void end();

Q_SIGNALS:
    void started();
    void ended();
    // The operator declined to present after the power check.
    void startDropped();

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

    Parts m_parts;
    OutputOpener m_openOutput;
    PowerReader m_readPower;
    PowerFindingsShown m_powerShown;
    std::unique_ptr<Start> m_start;
    std::unique_ptr<ScreenInhibitor> m_awake;
    std::unique_ptr<Source> m_source;
    presentation::ConsoleView *m_console = nullptr;
    std::unique_ptr<presentation::ProjectionOutput> m_output;
    QString m_savedTitle;
    QDateTime m_started;
    bool m_starting = false;
    std::unique_ptr<RehearsalMarks> m_marks;
    bool m_asking = false;
};

} // namespace ombrel::app
