#pragma once
// The audience's window: frameless, full screen on another display, above
// other windows, never in the task bar and never taking the keyboard focus
// from the operator's main window.
#include <QList>
#include <QWidget>

namespace ombrel::presentation {

class ProjectionView;

class ProjectionWindow : public QWidget {
    Q_OBJECT
public:
    ProjectionWindow();

    ProjectionView &view() const { return *m_view; }

    // The object name that marks the projection windows of the program.
    static constexpr const char *label = "projection";
    // The first open projection window, or nullptr.
    static ProjectionWindow *find();
    static QList<ProjectionWindow *> findAll();
    // Destroys every projection window (at start, when none can be in use).
    static void destroyLeftover();
    // Before a new window on `display`: destroys the one already there and
    // any that no output holds.
    static void makeRoom(const QString &display);

    // The display an output holds it on; empty for none.
    void setDisplay(const QString &display) { m_display = display; }
    const QString &display() const { return m_display; }

private:
    ProjectionView *m_view;
    QString m_display;
};

} // namespace ombrel::presentation
