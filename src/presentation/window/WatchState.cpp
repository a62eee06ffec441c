/*
 * Compares each check's displays with what earlier checks remembered, and reports the outcome
 * through the effects interface. A check handles returning displays, then lost ones, then changes
 * in the list as a whole. The lost list carries a display from the loss step of one check to the
 * return step of later ones, while the signature and the known displays serve only to notice and
 * log changes. Effects are called in the middle of a check, so they may alter the lost list while
 * it is being worked through.
 */
#include "presentation/window/WatchState.h"

#include <QStringList>
#include <algorithm>

namespace ombrel::presentation {

namespace {

// An unnamed monitor is keyed by its position from zero, so an unnamed one followed by B gives
// "#0" and "B".
std::vector<std::pair<QString, Monitor>> keyed(const std::vector<Monitor> &monitors)
{
    std::vector<std::pair<QString, Monitor>> out;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const Monitor &m = monitors[i];
        out.emplace_back(m.name.isEmpty() ? QStringLiteral("#%1").arg(i) : m.name, m);
    }
    return out;
}

bool hasKey(const std::vector<std::pair<QString, Monitor>> &list, const QString &key)
{
    return std::any_of(list.begin(), list.end(), [&key](const auto &entry) { return entry.first == key; });
}

} // namespace

// Displays A at 0,0 and B at 1920,0 with the main window on A give "A@0,0|B@1920,0|main:A". Moving
// the main window to B therefore counts as a change, while a new size at the same position does
// not.
QString displaySignature(const WatchInput &input)
{
    QStringList parts;
    for (const Monitor &m : input.monitors)
        parts << QStringLiteral("%1@%2,%3").arg(m.name).arg(m.geometry.x()).arg(m.geometry.y());
    parts << QStringLiteral("main:") + (input.mainMonitor ? input.mainMonitor->name : QString());
    return parts.join(QLatin1Char('|'));
}

void WatchState::reset()
{
    m_lost.clear();
    m_signature.clear();
    m_known.clear();
}

void WatchState::forgetLost()
{
    m_lost.clear();
}

void WatchState::check(const WatchInput &input, WatchEffects &effects)
{
    // Returns first: a display lost on this very check is not back yet.
    followReturns(input, effects);
    // The main window dragged onto a projection display hides the picture
    // from the operator as surely as an unplugged cable.
    const auto gone = [&input](const Monitor &output) {
        const bool connected = std::any_of(input.monitors.begin(), input.monitors.end(),
                                           [&output](const Monitor &m) { return sameMonitor(m, output); });
        return !connected || sameMonitor(std::optional(output), input.mainMonitor);
    };
    // Collected over all outputs before any loss is handled, so a message never names a display
    // that is about to close in the same check. If A and B go while C stays, both messages name
    // only C.
    QStringList staying;
    for (const Monitor &output : input.outputMonitors)
        if (!gone(output))
            staying << outputName(output);
    for (const Monitor &output : input.outputMonitors)
        if (gone(output))
            followLoss(output, staying, effects);
    noteDisplays(input, effects);
}

void WatchState::followLoss(const Monitor &output, const QStringList &staying, WatchEffects &effects)
{
    // Dropping an older entry of the same name keeps one record per name and starts its count from
    // zero again.
    std::erase_if(m_lost, [&output](const Lost &l) { return l.display.name == output.name; });
    m_lost.push_back(Lost{output, 0});
    const QString name = outputName(output);
    if (staying.isEmpty()) {
        effects.log(app::LogLevel::Warn,
                    QStringLiteral("O ecrã %1 desligou-se: a projeção passou para esta janela").arg(name));
        // The output closes before the menu is rebuilt, so the rebuild can already reflect the
        // loss.
        effects.closeOutput(output);
        effects.rebuildMenu();
        effects.status(QStringLiteral("O ecrã %1 desligou-se: a projeção ficou nesta janela "
                                      "(volta lá sozinha quando o ecrã voltar)")
                           .arg(name));
        return;
    }
    const QString where = staying.join(QStringLiteral(", "));
    effects.log(app::LogLevel::Warn, QStringLiteral("O ecrã %1 desligou-se: a projeção continua em %2").arg(name, where));
    effects.closeOutput(output);
    effects.rebuildMenu();
    effects.status(QStringLiteral("O ecrã %1 desligou-se: a projeção continua em %2 "
                                  "(volta lá sozinha quando o ecrã voltar)")
                       .arg(name, where));
}

// A display lost on check 5 is stored with 0 sightings. Seen again on check 8 it reaches 1 and
// waits; on check 9 it reaches 2 and its output opens. Missing it on check 9 would set the count
// back to 0.
void WatchState::followReturns(const WatchInput &input, WatchEffects &effects)
{
    // Walked over a copy: opening one changes nothing of the others.
    const std::vector<Lost> lost = m_lost;
    for (const Lost &l : lost) {
        // Looked up afresh for each entry, because opening an earlier output may have emptied the
        // lost list through the effects; an entry no longer there is skipped.
        const auto it = std::find_if(m_lost.begin(), m_lost.end(), [&l](const Lost &x) { return x.display == l.display; });
        if (it == m_lost.end())
            continue;
        // Matched by name, so a display that comes back at another position still counts. One that
        // now holds the main window does not.
        const auto back = std::find_if(input.monitors.begin(), input.monitors.end(), [&](const Monitor &m) {
            return m.name == l.display.name && !sameMonitor(std::optional(m), input.mainMonitor);
        });
        if (back == input.monitors.end()) {
            it->sightings = 0;
            continue;
        }
        if (++it->sightings < sightingsToReturn)
            continue;
        const Monitor target = *back;
        // Erased before opening, since the iterator must not be used once an effect may have
        // changed the list. It also means a failed opening is not tried again: the menu is
        // rebuilt, but no return is announced.
        m_lost.erase(it);
        const bool opened = effects.openOutput(target);
        effects.rebuildMenu();
        if (opened) {
            const QString name = outputName(target);
            effects.status(QStringLiteral("O ecrã %1 voltou: a projeção está outra vez lá").arg(name));
            effects.log(app::LogLevel::Info, QStringLiteral("O ecrã %1 voltou: a projeção voltou para lá").arg(name));
        }
    }
}

void WatchState::noteDisplays(const WatchInput &input, WatchEffects &effects)
{
    const QString signature = displaySignature(input);
    if (signature == m_signature)
        return;
    // A computed signature always contains the "main:" part, so an empty one can only mean that no
    // check has been noted since the start or the last reset.
    const bool first = m_signature.isEmpty();
    if (!first)
        effects.rebuildMenu();
    // Stored only after the rebuild has returned, so if that throws, the next check still sees a
    // difference and tries again.
    m_signature = signature;

    const auto now = keyed(input.monitors);
    if (first) {
        QStringList labels;
        for (const auto &[key, m] : now)
            labels << monitorLabel(m);
        effects.log(app::LogLevel::Info, QStringLiteral("Ecrãs ligados: ") + labels.join(QStringLiteral(", ")));
    } else {
        // Only keys are compared, so a display that merely moved, or a main window on another
        // display, rebuilds the menu without a log line here.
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
