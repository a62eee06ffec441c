#pragma once
// What the editor asks of the application around it: the status message and
// the dialogs, all answered later (never inside the call).
#include <QString>
#include <functional>
#include <optional>

namespace ombrel::editor {

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void status(const QString &text) = 0;
    virtual void alert(const QString &text, std::function<void()> done = {}) = 0;
    // `detail` goes after a blank line; `danger` marks a dangerous action.
    virtual void confirm(const QString &text, const QString &detail, const QString &button, bool danger,
                         std::function<void(bool)> answer) = 0;
    // Nothing when cancelled.
    virtual void prompt(const QString &text, const QString &initial,
                        std::function<void(std::optional<QString>)> answer) = 0;
};

} // namespace ombrel::editor
