/*
 * Two mirrored checks over one clock: keyPress refuses a press whose accelerator belongs to the
 * action just run, and mayRun refuses an action whose accelerator matches a press the window has
 * just handled.
 */
#include "editor/actions/ActionGuard.h"

namespace ombrel::editor {

ActionGuard::ActionGuard(Clock clock, AcceleratorOf acceleratorOf, bool mac)
    : m_clock(std::move(clock)), m_acceleratorOf(std::move(acceleratorOf)), m_mac(mac)
{
}

bool ActionGuard::keyPress(const KeyPress &press)
{
    const qint64 now = m_clock();
    if (!m_lastAction.isEmpty() && now - m_lastActionAt < windowMs) {
        const QString accelerator = m_acceleratorOf(m_lastAction);
        if (!accelerator.isEmpty() && matchesAccelerator(press, accelerator, m_mac))
            return false;
    }
    m_lastKey = press;
    m_lastKeyAt = now;
    // A new press starts unhandled; until keyHandled is called, mayRun lets the matching action
    // through.
    m_keyHandled = false;
    return true;
}

bool ActionGuard::mayRun(const QString &id)
{
    const qint64 now = m_clock();
    if (m_lastKey && m_keyHandled && now - m_lastKeyAt < windowMs) {
        const QString accelerator = m_acceleratorOf(id);
        if (!accelerator.isEmpty() && matchesAccelerator(*m_lastKey, accelerator, m_mac))
            return false;
    }
    m_lastAction = id;
    m_lastActionAt = now;
    return true;
}

} // namespace ombrel::editor
