#pragma once
// The change margin: beside the numbers, a green bar on new lines, a blue
// bar on changed ones and a red triangle where lines were deleted, against
// the tab's reference text, redrawn a moment after each refresh.
#include "editor/changes/ChangeMarkers.h"
#include "editor/workspace/Tab.h"

#include <QMap>
#include <QObject>
#include <QTimer>

class QPainter;

namespace ombrel::editor {

class Workspace;
struct MarginMarker;
struct MarginPaint;

class ChangeMargin : public QObject {
    Q_OBJECT
public:
    static constexpr int delayMs = 60;

    explicit ChangeMargin(Workspace &workspace);

    // Compares now and redraws.
    void redraw();
    // The reference of `tab`: a stored version under its label, or (with an
    // empty label) the text as opened again, with the numbers of its lines.
    void setBase(Tab &tab, const QString &text, const ReferenceNumbers &numbers, const QString &label);
    void resetBase(Tab &tab);

Q_SIGNALS:
    // The active tab's reference changed: the status bar's `sBase` follows.
    void baseChanged(const QString &label);

public:
    bool pending() const { return m_timer.isActive(); }
    // The change on `line` of the active tab, if any.
    const LineChange *changeAt(int line) const;
    const QMap<int, LineChange> &changes() const { return m_changes; }

private:
    void paint(QPainter &p, const MarginMarker &marker, const MarginPaint &where);

    Workspace &m_ws;
    QTimer m_timer;
    QMap<int, LineChange> m_changes;
};

// The marker classes of a change: "add", "mod" or "del", with "end" and "hasdel".
QString changeClasses(const LineChange &change);

} // namespace ombrel::editor
