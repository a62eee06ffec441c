/*
 * Builds the operator's console and draws it from the show's state. Clicks on the list and the
 * grid slider change the shared ShowModel, and the console, registered there as an output, gets
 * states through receive and fills its widgets in render. measure works out which steps fit the
 * projection area, and its verdicts go to the step list on each rebuild. Configuration mode hides
 * the list, numbers and cue preview and shows the panel and bar given to setConfigWidgets. The
 * layouts are reached later by position, so the order in build matters.
 */
#include "presentation/console/ConsoleView.h"
#include "presentation/console/NamedLabel.h"
#include "services/widgets/Regions.h"
#include "services/widgets/ToggleAccess.h"

#include "presentation/MeasuringBox.h"
#include "presentation/console/BoxPreview.h"
#include "services/widgets/LiveRegion.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ombrel::presentation {

namespace {

constexpr int jumpWaitMs = 4000;
constexpr int messageMs = 3500;
constexpr int modeAskMs = 4000;

// %1 is the colour name, filled in by render because it changes with blackout and theme.
const QString bigNumber = QStringLiteral("color: %1; font-family: 'JetBrains Mono'; font-size: 44px; font-weight: 700;");

QFont boldLetter(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

// The announcer's callback uses m_spoken, which is set only in the body, so nothing may be
// announced before that. build must run before the timers are connected, since it creates
// m_message. Registering with the show comes last, when every widget a state could touch exists.
ConsoleView::ConsoleView(std::shared_ptr<ShowModel> show, Setup setup, QWidget *parent)
    : QWidget(parent), m_show(std::move(show)), m_setup(std::move(setup)),
      m_announcer([this](const QString &sentence) { m_spoken->say(sentence); })
{
    m_spoken = new app::LiveRegion(this);
    setObjectName(QStringLiteral("console"));
    setAccessibleName(QStringLiteral("Consola de apresentação"));
    // Without this a QWidget subclass doesn't paint a background given by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    app::markRegion(*this, QStringLiteral("consola"));
    build();
    m_jumpTimer.setSingleShot(true);
    m_jumpTimer.setInterval(jumpWaitMs);
    connect(&m_jumpTimer, &QTimer::timeout, this, [this] {
        // The entry may have been used or cleared while the timer ran: then there is nothing to
        // cancel and no message to show.
        if (model().jump().isEmpty())
            return;
        m_show->cancelJump();
        showMessage(QStringLiteral("Salto cancelado: faltou o Enter"));
    });
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(messageMs);
    connect(&m_messageTimer, &QTimer::timeout, m_message, &QLabel::clear);
    m_modeTimer.setSingleShot(true);
    m_modeTimer.setInterval(modeAskMs);
    connect(&m_modeTimer, &QTimer::timeout, this, [this] {
        // The question lapses unanswered, and the buttons are drawn again without it.
        m_modeAsked.reset();
        showModeSwitch();
    });
    // Before the list is built, which takes the verdicts.
    measure();
    m_list->rebuild(model(), m_verdicts);
    showOutputLabel();
    // Drawn last, after the audience's surfaces.
    m_show->addOutput(this, true);
    m_show->addOutput(&m_announcer, true);
}

// The show is shared and can outlive the console, so both outputs are taken out before they are
// destroyed.
ConsoleView::~ConsoleView()
{
    m_show->removeOutput(&m_announcer);
    m_show->removeOutput(this);
}

// Stacks header, body and footer in one column. Header and body must stay items 0 and 1, where
// addHeaderWidget and setConfigWidgets look for them. Widgets for special states start hidden and
// are shown when their state comes.
void ConsoleView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    // Letters set as fonts, not style sheets: a style sheet fixes a label's
    // colours when it is applied, and a theme change would not reach them.
    auto *title = named("cTitle", this, QStringLiteral("Apresentação"));
    title->setFont(boldLetter(title->font(), 16));
    m_outputLabel = named("cOutput", this);
    m_state = named("cState", this);
    m_testLabel = named("cTest", this, QStringLiteral("Modo testes"));
    m_testLabel->hide();
    m_configTag = named("cConfigTag", this, QStringLiteral("CONFIGURAÇÃO"));
    m_configTag->setFont(boldLetter(m_configTag->font(), 13));
    m_configTag->hide();
    m_focon = new app::CommandToolButton(this);
    m_ppt = new app::CommandToolButton(this);
    for (QToolButton *b : {m_focon, m_ppt})
        b->setCheckable(true);
    m_focon->setObjectName(QStringLiteral("cModeFocon"));
    m_ppt->setObjectName(QStringLiteral("cModePpt"));
    connect(m_focon, &QToolButton::clicked, this, [this] { modeClicked(ConsoleMode::Focon); });
    connect(m_ppt, &QToolButton::clicked, this, [this] { modeClicked(ConsoleMode::Ppt); });
    header->addWidget(title);
    header->addWidget(m_outputLabel);
    header->addSpacing(16);
    header->addWidget(m_state);
    header->addWidget(m_testLabel);
    header->addWidget(m_configTag);
    header->addStretch(1);
    header->addWidget(m_focon);
    header->addWidget(m_ppt);
    column->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(18);
    m_left = new QWidget(this);
    auto *left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(10);
    // First in the left column: setConfigWidgets inserts its bar at index 1, right under this
    // preview.
    m_live = new BoxPreview(m_left);
    m_live->setObjectName(QStringLiteral("cLive"));
    m_live->setAccessibleName(QStringLiteral("No ar"));
    left->addWidget(m_live, 0, Qt::AlignLeft);

    m_numbers = new QWidget(m_left);
    auto *numbers = new QHBoxLayout(m_numbers);
    numbers->setContentsMargins(0, 0, 0, 0);
    // Takes the label pointers by reference to fill the members, and gives each box the same
    // stretch so both stay equally wide.
    auto numberBox = [this, &numbers](const char *labelName, const char *valueName, QLabel *&label, QLabel *&value) {
        auto *box = new QWidget(m_numbers);
        box->setObjectName(QStringLiteral("cNumberBox"));
        box->setAttribute(Qt::WA_StyledBackground);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(12, 6, 12, 6);
        label = named(labelName, box);
        value = named(valueName, box);
        v->addWidget(label);
        v->addWidget(value);
        numbers->addWidget(box, 1);
    };
    numberBox("cLiveLabel", "cLiveValue", m_liveLabel, m_liveValue);
    numberBox("cCueLabel", "cCueValue", m_cueLabel, m_cueValue);
    left->addWidget(m_numbers);

    m_notes = named("cNotes", m_left);
    m_notes->setWordWrap(true);
    left->addWidget(m_notes);

    m_gridRow = new QWidget(m_left);
    auto *gridRow = new QHBoxLayout(m_gridRow);
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->addWidget(new QLabel(QStringLiteral("Grelha"), m_gridRow));
    m_grid = new QSlider(Qt::Horizontal, m_gridRow);
    m_grid->setObjectName(QStringLiteral("cGrid"));
    m_grid->setRange(0, 100);
    m_grid->setSingleStep(5);
    m_grid->setPageStep(5);
    // The slider never takes the keyboard, so arrow keys stay with the console after a drag.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_gridValue = named("cGridValue", m_gridRow);
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(m_gridValue);
    m_gridRow->hide();
    m_outputsRow = new QWidget(m_left);
    m_outputsRow->setObjectName(QStringLiteral("cOutputs"));
    auto *outputsRow = new QHBoxLayout(m_outputsRow);
    outputsRow->setContentsMargins(0, 0, 0, 0);
    outputsRow->setSpacing(12);
    // This stretch stays the last item: setOutputPreviews removes the items before it and inserts
    // the new cells ahead of it, which keeps them to the left.
    outputsRow->addStretch(1);
    m_outputsRow->hide();
    connect(m_grid, &QSlider::valueChanged, this, [this](int value) {
        // Dragging gives any value, so it is rounded down to a multiple of 5: 37 becomes 35, a
        // grid of 0.35.
        const int stepped = value / 5 * 5;
        // Changes a copy of the whole picture, so the profile, the letter and the other projection
        // settings go back as they were.
        ShowModel::Picture picture = m_show->picture();
        picture.projection.grid = stepped / 100.0;
        m_show->setPicture(picture);
        const double grid = picture.projection.grid;
        Q_EMIT gridChanged(grid);
    });
    left->addWidget(m_gridRow);
    left->addWidget(m_outputsRow);
    left->addStretch(1);

    m_cuePreviewLabel = named("cCuePreviewLabel", m_left);
    m_cuePreviewLabel->setAlignment(Qt::AlignRight);
    left->addWidget(m_cuePreviewLabel);
    m_cue = new BoxPreview(m_left);
    m_cue->setObjectName(QStringLiteral("cCue"));
    m_cue->setAccessibleName(QStringLiteral("Próxima legenda"));
    left->addWidget(m_cue, 0, Qt::AlignRight);

    m_list = new StepList(this);
    connect(m_list, &StepList::stepClicked, this, [this](int step) {
        // Choosing a row ends the wait for a typed number. Focus then returns from the list to the
        // console, which handles the keys.
        m_jumpTimer.stop();
        m_show->setCue(step);
        setFocus();
    });
    connect(m_list, &StepList::stepDoubleClicked, this, [this](int step) {
        m_jumpTimer.stop();
        // Cue first, then go(), so that the clicked step is the one sent.
        m_show->setCue(step);
        m_show->go();
        setFocus();
    });
    // The list's share of 4 is the same as the configuration panel's, so the left column keeps its
    // width when one replaces the other.
    body->addWidget(m_left, 5);
    body->addWidget(m_list, 4);
    column->addLayout(body, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(14);
    footer->addWidget(named("cApp", this, QStringLiteral("Ombrel")));
    footer->addWidget(named("cConsoleTitle", this, m_setup.title));
    m_fitCount = named("cFit", this);
    m_markCount = named("cMarks", this);
    m_remote = named("cRemote", this);
    m_remote->hide();
    m_network = named("cNetwork", this);
    m_network->hide();
    m_message = named("cMessage", this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(140, 8);
    m_progress = named("cProgress", this);
    footer->addWidget(m_fitCount);
    footer->addWidget(m_markCount);
    footer->addWidget(m_remote);
    footer->addWidget(m_network);
    // The message takes all the spare width, which holds the bar and progress text at the right
    // edge whether or not there is a message.
    footer->addWidget(m_message, 1);
    footer->addWidget(m_bar);
    footer->addWidget(m_progress);
    column->addLayout(footer);
    // Needs both mode buttons, so it comes after they are made.
    showModeSwitch();
}


// Searches all descendants by object name and gives null when none matches, so callers test the
// result.
QLabel *ConsoleView::label(const char *name) const
{
    return findChild<QLabel *>(QString::fromLatin1(name));
}

void ConsoleView::setProjection(const ProjectionState &state, const SurtitleLetter &letter)
{
    // The profile name is carried over: a picture is replaced whole.
    m_show->setPicture({m_show->picture().profile, state, letter});
}

// The panel takes the list's side of the body and the bar goes under the live preview. Both become
// children of the console's widgets, which then own them. Until this is called the two pointers
// are unset, and setConfig tests for that.
void ConsoleView::setConfigWidgets(QWidget *panel, QWidget *bar)
{
    m_configPanel = panel;
    m_configBar = bar;
    auto *body = static_cast<QHBoxLayout *>(layout()->itemAt(1)->layout());
    panel->setParent(this);
    body->addWidget(panel, 4);
    // Set from the current mode, as the widgets may arrive when configuration is already on.
    panel->setVisible(m_config);
    auto *left = static_cast<QVBoxLayout *>(m_left->layout());
    bar->setParent(m_left);
    left->insertWidget(1, bar);
    bar->setVisible(m_config);
}

void ConsoleView::setConfig(bool on)
{
    // The number boxes that show a typed entry are about to be hidden, so a half-typed number is
    // dropped.
    if (on)
        cancelJump(true);
    // Set before the show is told: render reads it to hold back the verdicts and hide the notes.
    m_config = on;
    m_list->setVisible(!on);
    m_numbers->setVisible(!on);
    m_cuePreviewLabel->setVisible(!on);
    m_cue->setVisible(!on);
    m_configTag->setVisible(on);
    if (m_configPanel)
        m_configPanel->setVisible(on);
    if (m_configBar)
        m_configBar->setVisible(on);
    m_show->setConfig(on);
    if (!on) {
        // The list was out of sight while configuring, so its row is brought back into view: the
        // cue during blackout, else the live step.
        m_list->scrollToStep(m_show->state().black ? model().cue() : model().live(), true);
    }
}

void ConsoleView::setTitle(const QString &title)
{
    if (QLabel *header = label("cTitle"))
        header->setText(title);
}

void ConsoleView::addHeaderWidget(QWidget *widget)
{
    widget->setParent(this);
    static_cast<QBoxLayout *>(layout()->itemAt(0)->layout())->addWidget(widget);
}

void ConsoleView::setReduced(const QString &title)
{
    // Remembered because setTestMode could otherwise bring the test label back.
    m_reduced = true;
    setTitle(title);
    for (QWidget *w : std::initializer_list<QWidget *>{m_focon, m_ppt, m_state, m_testLabel, m_bar, m_progress})
        w->hide();
}

void ConsoleView::setSample(const TextBlock &sample)
{
    m_show->setSample(sample);
}

void ConsoleView::setProfileName(const QString &name)
{
    const ShowModel::Picture &picture = m_show->picture();
    m_show->setPicture({name, picture.projection, picture.letter});
    // After setPicture, since the label reads the profile name from the show's picture.
    showOutputLabel();
}

void ConsoleView::setTestMode(bool on)
{
    m_testLabel->setVisible(on && !m_reduced);
    m_show->setTestMode(on);
}

void ConsoleView::setColours(const ConsoleColours &colours)
{
    m_colours = colours;
    // The console covers the editor whole: nothing of it shows through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colours.bg);
    setPalette(palette);
    m_list->setColours(colours);
    // The state colours are written into style sheets and frames by render, so new colours need a
    // redraw. Before the show's first state this does nothing.
    render(m_show->state(), false);
}


// Gives each step a verdict on whether it fits the area with the current letter, and sums them up
// in the footer. The result depends only on area and letter, so it is skipped while both are
// unchanged. m_verdicts has one entry per step of all(), in that order and whatever the mode, so
// TIRAs get one too.
void ConsoleView::measure()
{
    const ShowModel::Picture &picture = m_show->picture();
    const Measured now{picture.projection.area, picture.letter};
    if (m_measured == now)
        return;
    m_measured = now;
    MeasuringBox &box = measuringBox();
    const int fits = box.maxLines(now.area, now.letter);
    m_verdicts.clear();
    int bad = 0, errors = 0;
    for (const Step &s : model().all()) {
        Fit fit = Fit::Fits;
        // A TIRA or a step without lines has nothing to overflow and counts as fitting.
        if (!s.tira && !s.lines.isEmpty()) {
            QStringList trimmed;
            // Trailing spaces can't be seen on screen, so they mustn't make a line count as too
            // wide.
            for (const QString &line : s.lines)
                trimmed << QString(line).remove(QRegularExpression(QStringLiteral("\\s+$")));
            bool wide = false;
            // A value for a line means it doesn't fit the width; one such line is enough for the
            // whole step.
            for (const LineFit &f : box.lineFit(now.area, now.letter, trimmed))
                wide = wide || f.has_value();
            const bool tall = s.lines.size() > fits;
            // With room for 2 lines, a step of 3 narrow lines is Tall, and it becomes Both if one
            // of them is also too wide.
            fit = wide && tall ? Fit::Both : wide ? Fit::Wide : tall ? Fit::Tall : Fit::Fits;
        }
        bad += fit != Fit::Fits;
        errors += !s.err.isEmpty();
        m_verdicts << fit;
    }
    // A count of zero adds no part, so with no problems the label is empty.
    QStringList parts;
    if (bad > 0)
        parts << QStringLiteral("⚠ Vadoduzi: %1 %2").arg(bad).arg(bad > 1 ? QStringLiteral("não cabem") : QStringLiteral("não cabe"));
    if (errors > 0)
        parts << QStringLiteral("%1 com erros").arg(errors);
    m_fitCount->setText(parts.join(QStringLiteral(" · ")));
    m_fitCount->setToolTip(QStringLiteral("Não cabem: com a área e a letra deste perfil, saem da área das legendas "
                                          "(divida-as ou encurte-as no editor, ou mude a configuração)\n"
                                          "Com erros: os mesmos erros do editor (ex.: negrito ou itálico sem fecho)"));
}

// Publishes the state again for a full redraw. The scroll flag reaches receive through
// m_scrollOnce and is cleared right after, so later states don't inherit it.
void ConsoleView::draw(bool scroll)
{
    m_scrollOnce = scroll;
    m_show->publish(ShowChange::Again);
    m_scrollOnce = false;
}

bool ConsoleView::focusNextPrevChild(bool next)
{
    // The window under the console is out of sight: Tab stays on the console's controls.
    return app::focusNextWithin(this, next);
}

void ConsoleView::receive(const ShowState &state)
{
    // What goes on air or changes the steps brings its row to the middle;
    // moving the cue scrolls by itself.
    const bool scroll = m_scrollOnce || state.change == ShowChange::Start || state.change == ShowChange::Go
                        || state.change == ShowChange::Blackout || state.change == ShowChange::Mode;
    // Before render, which marks rows by step position: after a mode change the old rows no longer
    // match those positions. Marks change the rows too.
    if (state.change == ShowChange::Mark || state.change == ShowChange::Mode)
        m_list->rebuild(model(), m_verdicts);
    render(state, scroll);
}

// Fills every widget from the state, and can be called again at any time with the last state, as
// setColours does. The model is read only for what the list and the mark count need.
void ConsoleView::render(const ShowState &state, bool scroll)
{
    // Nothing was sent yet: the show's first state draws everything.
    if (state.seq == 0)
        return;
    const ConsoleModel &m = model();
    const ProjectionState &projection = state.projection;
    const Measured now{projection.area, state.letter};
    // While configuring, the verdicts wait until the mode is left.
    if (m_measured != now && !m_config) {
        measure();
        m_list->rebuild(m, m_verdicts);
    }
    const bool black = state.black;
    // A flash text replaces the state's name while its timer runs, but the colour still tells
    // whether something is on air.
    m_state->setText(m_flashTimer.isActive() ? m_flash : black ? QStringLiteral("BLACKOUT") : QStringLiteral("NO AR"));
    const QColor stateColour = black ? m_colours.black : m_colours.air;
    m_state->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 16px;").arg(stateColour.name()));

    m_live->box().setState(projection);
    m_live->box().setLetter(state.letter);
    // Blackout clears the text in the box. Configuration shows the projected text alone, and
    // otherwise the rows of the other languages go with it.
    if (black)
        m_live->box().setText(std::nullopt);
    else if (state.config)
        m_live->box().setText(state.projected);
    else
        m_live->box().setText(state.projected, otherLanguagesRows(state.onAir));
    m_live->setFrameColour(stateColour);
    m_live->setAccessibleDescription(ShowAnnouncer::sentence(state, true));
    m_live->update();
    // Boxes and outputs are matched by index, so the loop stops at the shorter of the two. Each
    // output may have its own profile and languages, so its picture is worked out separately from
    // the same state.
    for (size_t i = 0; i < m_outputBoxes.size() && i < m_outputs.size(); ++i) {
        const ProjectionMessage picture = projectionMessage(state, m_outputs[i].own, m_outputs[i].langs);
        BoxPreview *box = m_outputBoxes[i];
        box->box().setState(picture.state);
        box->box().setLetter(picture.letter);
        if (picture.black)
            box->box().setText(std::nullopt);
        else
            box->box().setText(picture.text, picture.second);
        box->setFrameColour(stateColour);
        box->update();
    }

    m_gridRow->setVisible(projection.test);
    {
        // Setting the slider would fire valueChanged and send the picture back to the show as if
        // the operator had moved it. The blocker lasts only for this block.
        const QSignalBlocker quiet(m_grid);
        m_grid->setValue(int(std::lround(projection.grid * 100)));
    }
    m_gridValue->setText(QStringLiteral("%1%").arg(std::lround(projection.grid * 100)));

    // A copy with debug off, so that drawing stays on the live preview and out of the cue's.
    ProjectionState cueState = projection;
    cueState.debug = false;
    m_cue->box().setState(cueState);
    m_cue->box().setLetter(state.letter);
    m_cue->box().setText(state.next.text, otherLanguagesRows(state.next));
    m_cue->setFrameColour(m_colours.acc);
    m_cue->update();
    m_cuePreviewLabel->setText(state.nextPreviewLabel);

    m_liveLabel->setText(state.liveLabel);
    m_liveValue->setText(state.onAir.number);
    m_liveValue->setStyleSheet(bigNumber.arg(stateColour.name()));
    m_notes->setText(state.onAir.notes.join(QLatin1Char('\n')));
    // Hidden when empty, and also while configuring, whatever the step's notes.
    m_notes->setVisible(!state.onAir.notes.isEmpty() && !m_config);
    m_cueLabel->setText(state.nextLabel);
    m_cueValue->setText(state.nextValue);
    m_cueValue->setStyleSheet(bigNumber.arg(m_colours.acc.name()));

    m_bar->setRange(0, 1000);
    // The fraction is scaled to the bar's 1000 parts: 0.25 becomes 250.
    m_bar->setValue(int(state.progress * 1000));
    m_progress->setText(state.progressText);
    const int marks = m.markCount();
    m_markCount->setText(marks > 0 ? QStringLiteral("◆ %1 %2").arg(marks).arg(marks == 1 ? QStringLiteral("marca")
                                                                                         : QStringLiteral("marcas"))
                                   : QString());
    m_markCount->setToolTip(QStringLiteral("Marcas do ensaio nesta apresentação (T, D, J, R, A na legenda no ar); "
                                           "revêem-se no editor"));
    m_list->refreshMarks();
    // During blackout no row is marked as on air, but the cue's row still is.
    m_list->markRows(black ? -1 : m.live(), m.cue());
    if (scroll)
        m_list->scrollToStep(black ? m.cue() : m.live(), true);
}

// Preview widths come from the left column and the window's height, so they are worked out again
// at each resize. With a window 1080 high and no output row, (1080 - 280) * 16 / 9 * 0.74 allows
// 1052, or the column's width if that is less.
void ConsoleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPreviews();
}

// A click on the console's own surface brings the keyboard back to it.
void ConsoleView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

} // namespace ombrel::presentation
