#pragma once
// The presentation console over the whole main window: the live preview,
// the numbers on air and next, the notes, the cue preview, the list of steps
// and the footer. The operator's keys become the show's commands; the
// console draws itself from the states the show sends it, as every other
// output does.
#include "presentation/console/ConsoleModel.h"
#include "presentation/console/StepList.h"
#include "presentation/show/ProjectionOutput.h"
#include "presentation/show/ShowAnnouncer.h"
#include "presentation/show/ShowModel.h"
#include "presentation/ProjectionState.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

namespace ombrel::app {
class LiveRegion;
}

namespace ombrel::presentation {

class BoxPreview;

class ConsoleView : public QWidget, private ShowOutput {
    Q_OBJECT
public:
    struct Setup {
        QString title;          // the console title
        bool fromCursor = false;
    };
    // Shares the show with whoever feeds the other outputs; the console
    // outlives its presentation by a turn of the event loop.
    ConsoleView(std::shared_ptr<ShowModel> show, Setup setup, QWidget *parent = nullptr);
    ~ConsoleView() override;

    ShowModel &showModel() { return *m_show; }
    const ConsoleModel &model() const { return m_show->rules(); }
    const Setup &setup() const { return m_setup; }
    // The header's "a projetar em …"; empty: the picture stays in this window.
    void setOutputNames(const QStringList &names);
    // One small live preview per projection output, each in its own profile
    // (none: the active one); shown once there are two outputs, or one with
    // a profile of its own.
    struct OutputPreview {
        QString name;
        std::optional<OutputLook> own;
        OutputLanguages langs;
        bool operator==(const OutputPreview &) const = default;
    };
    void setOutputPreviews(const std::vector<OutputPreview> &outputs);
    const std::vector<BoxPreview *> &outputPreviews() const { return m_outputBoxes; }
    void setProjection(const ProjectionState &state, const SurtitleLetter &letter);
    void setProfileName(const QString &name);
    void setTestMode(bool on);
    bool testMode() const { return m_show->state().testMode; }
    void setColours(const ConsoleColours &colours);
    // A lasting field of the footer, such as the local network's state; empty hides it.
    void setNetworkStatus(const QString &text);
    // A message in the footer for 3.5 s.
    void showMessage(const QString &text);
    // What listens from outside and who is connected ("OSC 53100 · 2
    // ligados"), in the footer; empty hides it.
    void setRemoteText(const QString &text);
    // The state label says who acted ("GO por OSC 10.0.0.5") for a moment.
    void flashSource(const QString &text);
    QString message() const;
    // Whether the screen reader is told the surtitle's text, or only its number.
    void setReadText(bool on) { m_announcer.setReadText(on); }
    // What a screen reader is told: the show after each change, and the messages.
    app::LiveRegion &spoken() { return *m_spoken; }
    // Sends the show's state again to every output, this one included;
    // `scroll` brings the cue or live row to the middle.
    void draw(bool scroll = true);

    // A key press of the main window; true when the console took it (it
    // takes every key but those with Cmd or Ctrl, which it keeps from the
    // window without acting).
    bool handleKey(QKeyEvent *event);

    // Configuration mode: `panel` in place of the step list, `bar` under the
    // live preview, and the sample surtitle on air instead of the steps.
    void setConfigWidgets(QWidget *panel, QWidget *bar);
    void setConfig(bool on);
    bool config() const { return m_config; }
    void setSample(const TextBlock &sample);
    // The header's title: "Apresentação" unless the presentation is something else.
    void setTitle(const QString &title);
    // A control of the caller's at the end of the header, owned by the console.
    void addHeaderWidget(QWidget *widget);
    // The configuration tool's console: `title` in the header, no mode
    // switch, state, test-mode label or progress.
    void setReduced(const QString &title);

    BoxPreview &livePreview() { return *m_live; }
    BoxPreview &cuePreview() { return *m_cue; }
    StepList &list() { return *m_list; }
    QLabel *label(const char *name) const;

Q_SIGNALS:
    // Escape with nothing else pending: ask whether to leave.
    void exitRequested();
    // Escape in configuration mode.
    void configCloseRequested();
    void modeChanged(ConsoleMode mode);
    void marked(const ConsoleModel::MarkChange &change);
    // "c", "l", "g" in test mode.
    void testKey(QChar key);
    void gridChanged(double opacity);

protected:
    QString name() const override { return QStringLiteral("consola"); }
    void receive(const ShowState &state) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void build();
    void measure();
    void layoutPreviews();
    void layoutOutputPreviews();
    void modeClicked(ConsoleMode wanted);
    void showModeSwitch();
    void cancelJump(bool quietly);

    void render(const ShowState &state, bool scroll);
    void showOutputLabel();

    std::shared_ptr<ShowModel> m_show;
    Setup m_setup;
    QStringList m_outputNames;
    bool m_scrollOnce = false;
    ConsoleColours m_colours;
    QList<Fit> m_verdicts;
    struct Measured {
        Area area;
        SurtitleLetter letter;
        bool operator==(const Measured &) const = default;
    };
    std::optional<Measured> m_measured;

    QLabel *m_outputLabel = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_testLabel = nullptr;
    QToolButton *m_focon = nullptr;
    QToolButton *m_ppt = nullptr;
    BoxPreview *m_live = nullptr;
    BoxPreview *m_cue = nullptr;
    QLabel *m_liveLabel = nullptr;
    QLabel *m_liveValue = nullptr;
    QLabel *m_cueLabel = nullptr;
    QLabel *m_cueValue = nullptr;
    QLabel *m_notes = nullptr;
    QWidget *m_gridRow = nullptr;
    QSlider *m_grid = nullptr;
    QLabel *m_gridValue = nullptr;
    QLabel *m_cuePreviewLabel = nullptr;
    StepList *m_list = nullptr;
    QLabel *m_fitCount = nullptr;
    QLabel *m_markCount = nullptr;
    QLabel *m_remote = nullptr;
    QLabel *m_network = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_progress = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_outputsRow = nullptr;
    std::vector<OutputPreview> m_outputs;
    std::vector<BoxPreview *> m_outputBoxes;

    app::LiveRegion *m_spoken = nullptr;
    ShowAnnouncer m_announcer;

    QTimer m_jumpTimer;
    QTimer m_messageTimer;
    QTimer m_modeTimer;
    QTimer m_flashTimer;
    QString m_flash;
    std::optional<ConsoleMode> m_modeAsked;

    bool m_config = false;
    bool m_reduced = false;
    QWidget *m_configPanel = nullptr;
    QWidget *m_configBar = nullptr;
    QLabel *m_configTag = nullptr;
    QWidget *m_numbers = nullptr;
};

} // namespace ombrel::presentation
