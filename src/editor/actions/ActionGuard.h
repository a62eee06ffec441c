#pragma once
// One key press never runs a command twice: the menu accelerator and the
// window's own key handling may both see it, so whichever comes second within
// 400 ms gives way.
#include "editor/actions/Accelerator.h"

#include <QString>
#include <functional>
#include <optional>

namespace ombrel::editor {

class ActionGuard {
public:
    static constexpr qint64 windowMs = 400;
    using Clock = std::function<qint64()>;
    using AcceleratorOf = std::function<QString(const QString &id)>;

    ActionGuard(Clock clock, AcceleratorOf acceleratorOf, bool mac = false);

    // A key press seen before anything handles it. False: stop it, an action
    // already ran for it.
    bool keyPress(const KeyPress &press);
    // The window's own key handling ran a command for the last press.
    void keyHandled() { m_keyHandled = true; }
    // Whether action `id` may run now; when yes it is remembered as run.
    bool mayRun(const QString &id);

private:
    Clock m_clock;
    AcceleratorOf m_acceleratorOf;
    bool m_mac;
    std::optional<KeyPress> m_lastKey;
    qint64 m_lastKeyAt = 0;
    bool m_keyHandled = false;
    QString m_lastAction;
    qint64 m_lastActionAt = 0;
};

} // namespace ombrel::editor
