/*
 * Compares each check's displays with what earlier checks left behind and acts on the difference.
 * While an output exists, a check looks for its loss; without one, and with a display remembered
 * as lost, it looks for its return. Display changes are noted last in both cases. The lost
 * display, its sightings and the last signature carry over between checks, and reset starts a new
 * series.
 */
#include "presentation/window/WatchState.h"

#include <QStringList>
#include <algorithm>

namespace ombrel::presentation {

namespace {

std::vector<std::pair<QString, Monitor>> keyed(const std::vector<Monitor> &monitors)
{
    std::vector<std::pair<QString, Monitor>> out;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const Monitor &m = monitors[i];
        // An unnamed display gets its place as key, so the first in the list is "#0".
        out.emplace_back(m.name.isEmpty() ? QStringLiteral("#%1").arg(i) : m.name, m);
    }
    return out;
}

bool hasKey(const std::vector<std::pair<QString, Monitor>> &list, const QString &key)
{
    return std::any_of(list.begin(), list.end(), [&key](const auto &entry) { return entry.first == key; });
}

} // namespace

QString displaySignature(const WatchInput &input)
{
    QStringList parts;
    for (const Monitor &m : input.monitors)
        parts << QStringLiteral("%1@%2,%3").arg(m.name).arg(m.geometry.x()).arg(m.geometry.y());
    // This part is added even with no monitors, so a signature is never empty. A at 0,0 and B at
    // 1920,0 with the main window on A give "A@0,0|B@1920,0|main:A".
    parts << QStringLiteral("main:") + (input.mainMonitor ? input.mainMonitor->name : QString());
    return parts.join(QLatin1Char('|'));
}

void WatchState::reset()
{
    m_lost.reset();
    m_sightings = 0;
    m_signature.clear();
    m_known.clear();
}

void WatchState::forgetLost()
{
    m_lost.reset();
    m_sightings = 0;
}

void WatchState::check(const WatchInput &input, WatchEffects &effects)
{
    if (input.outputMonitor)
        followLoss(input, effects);
    else if (m_lost)
        followReturn(input, effects);
    noteDisplays(input, effects);
}

void WatchState::followLoss(const WatchInput &input, WatchEffects &effects)
{
    const Monitor &output = *input.outputMonitor;
    const bool connected = std::any_of(input.monitors.begin(), input.monitors.end(),
                                       [&output](const Monitor &m) { return sameMonitor(m, output); });
    // The main window dragged onto the projection display hides the picture
    // from the operator as surely as an unplugged cable.
    if (connected && !sameMonitor(std::optional(output), input.mainMonitor))
        return;
    // Remembered because later checks find no output and need the name to look for.
    m_lost = output;
    m_sightings = 0;
    const QString name = outputName(output);
    effects.log(app::LogLevel::Warn,
                QStringLiteral("O ecrã %1 desligou-se: a projeção passou para esta janela").arg(name));
    effects.switchOutput(std::nullopt);
    effects.rebuildMenu();
    effects.status(QStringLiteral("O ecrã %1 desligou-se: a projeção ficou nesta janela "
                                  "(volta lá sozinha quando o ecrã voltar)")
                       .arg(name));
}

void WatchState::followReturn(const WatchInput &input, WatchEffects &effects)
{
    const auto back = std::find_if(input.monitors.begin(), input.monitors.end(), [&](const Monitor &m) {
        // Matched by name and not by position, since a display may come back at another place.
        return m.name == m_lost->name && !sameMonitor(std::optional(m), input.mainMonitor);
    });
    if (back == input.monitors.end()) {
        // A gap starts the count again: seen, missing, seen gives 1, 0, 1 and no switch.
        m_sightings = 0;
        return;
    }
    if (++m_sightings < sightingsToReturn)
        return;
    const Monitor target = *back;
    // Forgotten before the attempt, so a window that fails to open isn't tried again on the next
    // check.
    forgetLost();
    const bool opened = effects.switchOutput(target);
    effects.rebuildMenu();
    if (opened) {
        const QString name = outputName(target);
        effects.status(QStringLiteral("O ecrã %1 voltou: a projeção está outra vez lá").arg(name));
        effects.log(app::LogLevel::Info, QStringLiteral("O ecrã %1 voltou: a projeção voltou para lá").arg(name));
    }
}

void WatchState::noteDisplays(const WatchInput &input, WatchEffects &effects)
{
    const QString signature = displaySignature(input);
    if (signature == m_signature)
        return;
    // Empty means the first check since the start or a reset: the displays are listed in one entry
    // and the menu is left alone.
    const bool first = m_signature.isEmpty();
    if (!first)
        effects.rebuildMenu();
    m_signature = signature;

    const auto now = keyed(input.monitors);
    if (first) {
        QStringList labels;
        for (const auto &[key, m] : now)
            labels << monitorLabel(m);
        effects.log(app::LogLevel::Info, QStringLiteral("Ecrãs ligados: ") + labels.join(QStringLiteral(", ")));
    } else {
        // A named display that merely moved changes the signature but not its key, so the menu is
        // rebuilt and nothing is logged.
        for (const auto &[key, m] : now)
            if (!hasKey(m_known, key))
                effects.log(app::LogLevel::Info, QStringLiteral("Ecrã ligado: ") + monitorLabel(m));
        for (const auto &[key, m] : m_known)
            if (!hasKey(now, key))
                effects.log(app::LogLevel::Info, QStringLiteral("Ecrã desligado: ") + monitorLabel(m));
    }
    m_known = now;
}

} // namespace ombrel::presentation
