/*
 * Builds the panel, the button bar and the area handles once, in the constructor; open and close
 * then switch the console and the handles between modes. Centring buttons and handle drags both
 * end in applyArea, which writes to the profiles, and the profiles' signals lead to sync, which
 * shows the current values again. m_open gates those refreshes, and m_closing covers the time in
 * which a close waits for its answer. The chosen sample is kept outside the object, so a later
 * instance starts with it.
 */
#include "app/ConfigMode.h"
#include "services/widgets/FlowRow.h"
#include "services/widgets/ToggleAccess.h"

#include "presentation/Profiles.h"
#include "presentation/SurtitleText.h"
#include "presentation/console/BoxPreview.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/config/AreaHandles.h"
#include "presentation/console/config/ConfigPanel.h"
#include "presentation/console/config/SampleSurtitles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ombrel::app {

using namespace presentation;

namespace {

// The sample chosen last, for the whole run of the program.
int chosenSample = 2;

} // namespace

ConfigMode::ConfigMode(ConsoleView &console, Profiles &profiles, QWidget *profileSection, bool lockBuiltIn,
                       Hooks hooks, QObject *parent)
    : QObject(parent), m_console(console), m_profiles(profiles), m_hooks(std::move(hooks))
{
    // Filled from m_hooks because the hooks parameter has already been moved from.
    ConfigPanelHooks panelHooks;
    panelHooks.setGrid = m_hooks.setGrid;
    panelHooks.setDebug = m_hooks.setDebug;
    panelHooks.status = m_hooks.status;
    panelHooks.focusBack = [this] { m_console.setFocus(); };
    // The owner's hook runs before sync, so anything it alters is already in the values shown.
    panelHooks.changed = [this] {
        if (m_hooks.changed)
            m_hooks.changed();
        sync();
    };
    m_panel = new ConfigPanel(profiles, profileSection, lockBuiltIn, panelHooks);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("cConfigBar"));
    // Wraps at 200 % or on a small screen instead of squeezing the panel.
    auto *row = new FlowRow(bar, 8);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [bar, row](const char *name, const QString &text, const QString &tip, bool checkable = false) {
        QPushButton *b = checkable ? new CommandPushButton(bar) : new QPushButton(bar);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Reached by Tab, not taken by a click: the console keeps the keys.
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b);
        return b;
    };
    QPushButton *horizontal = button("cCentreH", QStringLiteral("Centrar na horizontal"),
                                     QStringLiteral("Centrar a caixa das legendas na horizontal (margens esquerda e direita iguais)"));
    QPushButton *vertical = button("cCentreV", QStringLiteral("Centrar na vertical"),
                                   QStringLiteral("Centrar a caixa das legendas na vertical (margens de cima e de baixo iguais)"));
    m_centring = {horizontal, vertical};
    connect(horizontal, &QPushButton::clicked, this, [this] {
        // The lock is read at each click, since nothing here disables the button. The focus goes
        // back to the console even when a locked panel refuses the change.
        if (!m_panel->locked())
            applyArea(centredHorizontally(m_profiles.projectionState().area));
        m_console.setFocus();
    });
    connect(vertical, &QPushButton::clicked, this, [this] {
        if (!m_panel->locked())
            applyArea(centredVertically(m_profiles.projectionState().area));
        m_console.setFocus();
    });
    auto *label = new QLabel(QStringLiteral("Legenda de exemplo"), bar);
    label->setToolTip(QStringLiteral("Legenda de exemplo no projetor (para ver a letra, a área e se cabe)"));
    row->addWidget(label);
    for (int n = 1; n <= 3; ++n) {
        QPushButton *b = button(n == 1 ? "cSample1" : n == 2 ? "cSample2" : "cSample3",
                                n == 1 ? QStringLiteral("1 linha") : QStringLiteral("%1 linhas").arg(n),
                                label->toolTip(), true);
        connect(b, &QPushButton::clicked, this, [this, n] {
            chooseSample(n);
            m_console.setFocus();
        });
        m_samples << b;
    }
    console.setConfigWidgets(m_panel, bar);

    m_handles = new AreaHandles(&console.livePreview());
    m_handles->hide();
    connect(m_handles, &AreaHandles::areaDragged, this, &ConfigMode::applyArea);

    // Changes made while the mode is closed are skipped; open calls sync itself and catches up.
    const auto follow = [this] {
        if (m_open)
            sync();
    };
    connect(&profiles, &Profiles::projectionStateChanged, this, follow);
    connect(&profiles, &Profiles::letterChanged, this, follow);
    connect(&profiles, &Profiles::profileLoaded, this, follow);
    connect(&profiles, &Profiles::profileSaved, this, follow);
    connect(&profiles, &Profiles::profileRenamed, this, follow);
    // Comes after the loop above, because it checks one of the buttons in m_samples.
    chooseSample(chosenSample);
}

// Button n sits at index n - 1, so lines = 2 checks m_samples[1] and unchecks the other two. A
// number without a button would leave them all unchecked.
void ConfigMode::chooseSample(int lines)
{
    chosenSample = lines;
    for (int i = 0; i < m_samples.size(); ++i)
        m_samples[i]->setChecked(i + 1 == lines);
    m_console.setSample(formatSurtitle(sampleSurtitle(lines)));
}

// Does not look at the lock: the centring buttons test it before calling, and sync hides the
// handles while the panel is locked.
void ConfigMode::applyArea(const Area &area)
{
    m_profiles.setWorkingArea(area);
    if (m_hooks.changed)
        m_hooks.changed();
}

// The panel is synced first, and its lock is read afterwards to decide whether the handles show.
void ConfigMode::sync()
{
    m_panel->sync();
    if (m_hooks.syncSection)
        m_hooks.syncSection();
    m_handles->setArea(m_profiles.projectionState().area);
    m_handles->setVisible(m_open && !m_panel->locked());
    m_handles->raise();
}

void ConfigMode::open()
{
    if (m_open)
        return;
    // Set before sync, which shows the handles only while m_open is true.
    m_open = true;
    m_console.setConfig(true);
    if (m_grid.opening(m_profiles.projectionState().test) && m_hooks.setGrid)
        m_hooks.setGrid(true);
    sync();
    if (m_hooks.toggled)
        m_hooks.toggled(true);
    m_console.setFocus();
}

// The answer may come at once or much later. Until it comes m_closing stays set and further calls
// return early, so a beforeClose hook has to call its answer exactly once, also when the user
// refuses.
void ConfigMode::close()
{
    if (!m_open || m_closing)
        return;
    // Set before the hook is called, since the hook may answer straight away and go clears the
    // flag.
    m_closing = true;
    const auto go = [this](bool yes) {
        m_closing = false;
        if (!yes) {
            m_console.setFocus();
            return;
        }
        // Cleared before the hooks below run, so a profile signal they cause no longer refreshes
        // the panel or brings the handles back.
        m_open = false;
        m_console.setConfig(false);
        m_handles->hide();
        if (m_grid.closing(m_profiles.projectionState().test) && m_hooks.setGrid)
            m_hooks.setGrid(false);
        if (m_hooks.toggled)
            m_hooks.toggled(false);
        m_console.setFocus();
    };
    if (m_hooks.beforeClose)
        m_hooks.beforeClose(go);
    else
        go(true);
}

} // namespace ombrel::app
