#pragma once
// The presentation console over the whole main window: the live preview,
// the numbers on air and next, the notes, the cue preview, the list of steps
// and the footer. Every change redraws it and sends the picture out.
#include "presentation/console/ConsoleModel.h"
#include "presentation/console/StepList.h"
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

namespace ombrel::presentation {

class BoxPreview;
class ProjectionOutput;

class ConsoleView : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString title;          // the console title
        QString profile;        // the active profile's name
        ProjectionState state;
        SurtitleLetter letter;
        bool fromCursor = false;
    };
    ConsoleView(std::unique_ptr<ConsoleModel> model, Setup setup, QWidget *parent = nullptr);
    ~ConsoleView() override;

    ConsoleModel &model() { return *m_model; }
    const Setup &setup() const { return m_setup; }
    // Not owned; null: the picture stays in this window.
    void setOutput(ProjectionOutput *output);
    ProjectionOutput *output() const { return m_output; }
    void setProjection(const ProjectionState &state, const SurtitleLetter &letter);
    void setProfileName(const QString &name);
    void setTestMode(bool on);
    bool testMode() const { return m_testMode; }
    void setColours(const ConsoleColours &colours);
    // A message in the footer for 3.5 s.
    void showMessage(const QString &text);
    QString message() const;
    // Redraws and sends the picture; `scroll` brings the cue or live row to the middle.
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
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void build();
    void measure();
    void layoutPreviews();
    void modeClicked(ConsoleMode wanted);
    void showModeSwitch();
    void cancelJump(bool quietly);

    std::unique_ptr<ConsoleModel> m_model;
    Setup m_setup;
    ProjectionOutput *m_output = nullptr;
    bool m_testMode = false;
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
    QLabel *m_message = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_progress = nullptr;
    QWidget *m_left = nullptr;

    QTimer m_jumpTimer;
    QTimer m_messageTimer;
    QTimer m_modeTimer;
    std::optional<ConsoleMode> m_modeAsked;

    bool m_config = false;
    bool m_reduced = false;
    TextBlock m_sample;
    QWidget *m_configPanel = nullptr;
    QWidget *m_configBar = nullptr;
    QLabel *m_configTag = nullptr;
    QWidget *m_numbers = nullptr;
};

} // namespace ombrel::presentation
