/*
 * Switches the projection's test aids on and off while a console is up and brings the menu's check
 * marks into line. The outlines and the grid live as flags in the profiles' projection state,
 * while test mode itself is held by the console. The toggles read the present flag, check that
 * test mode is on and hand the opposite value to the setters, which need just a console. Every
 * change ends in syncChecks(), so menu and keys show the same state.
 */
#include "app/Presenting.h"

#include "app/ConfigMode.h"
#include "editor/actions/ActionTable.h"
#include "presentation/Profiles.h"
#include "presentation/console/ConsoleView.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"

#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace presentation;

void Presenting::setTestMode(bool on)
{
    if (!m_console)
        return;
    // With stayOpen set, test mode can be turned on but a request to turn it off is ignored.
    if (!on && m_configOptions.stayOpen)
        return;
    if (!on && m_config && m_config->isOpen()) {
        // Leaving test mode leaves configuration mode first, if it may.
        m_config->close();
        // Closing may be refused, and then test mode stays on; it may also end the presentation,
        // so m_console is tested again before it is used.
        if (m_config && m_config->isOpen())
            return;
        if (!m_console)
            return;
    }
    m_console->setTestMode(on);
    m_parts.actions.setTestMode(on);
    // Outlines and grid go off together with test mode, since toggleDebug() and toggleGrid() would
    // then refuse to clear them.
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
    // Without a console the first three marks are cleared whatever the profile flags say, so end()
    // can call this after dropping the console.
    a.setChecked(QStringLiteral("projTestMode"), m_console && m_console->testMode());
    a.setChecked(QStringLiteral("projDebug"), m_console && state.debug);
    a.setChecked(QStringLiteral("projTest"), m_console && state.test);
    a.setChecked(QStringLiteral("projArea"), m_config && m_config->isOpen());
    Q_EMIT checksChanged();
}

} // namespace ombrel::app
