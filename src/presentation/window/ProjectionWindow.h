#pragma once
// The audience's window: frameless, full screen on another display, above
// other windows, never in the task bar and never taking the keyboard focus
// from the operator's main window.
#include <QWidget>

namespace ombrel::presentation {

class ProjectionView;

class ProjectionWindow : public QWidget {
    Q_OBJECT
public:
    ProjectionWindow();

    ProjectionView &view() const { return *m_view; }

    // The object name that marks the one projection window of the program.
    static constexpr const char *label = "projection";
    // The open projection window, or nullptr.
    static ProjectionWindow *find();
    // Destroys any projection window left over (at start, or before a new one).
    static void destroyLeftover();

private:
    ProjectionView *m_view;
};

} // namespace ombrel::presentation
