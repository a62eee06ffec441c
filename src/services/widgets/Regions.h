#pragma once
// The regions of a window (the editor, the right panel, the versions, the
// log, the presentation console, the configuration panel) and the keys
// between them: F6 gives the focus to the next region shown, Shift+F6 to the
// one before. A region covered by another (the editor under the console)
// is not shown, and neither is any control in it.
#include <QList>
#include <QString>

class QWidget;

namespace ombrel::app {

// `name` says what the region is, for the log and for tests.
void markRegion(QWidget &region, const QString &name);
QString regionName(const QWidget &region);

// The regions of `window` the user sees, left to right, top to bottom.
QList<QWidget *> shownRegions(QWidget *window);
// Gives the focus to the region after (or before) the one holding it;
// false when the window has none.
bool cycleRegions(QWidget *window, bool forward);

// Whether the user can see `w` in its window: shown, with its middle not
// covered by a widget outside it.
bool isUncovered(const QWidget *w);
// Tab inside `root`: the next (or previous) control of `root` that takes
// the focus and is shown; the focus never leaves `root`. False when none.
bool focusNextWithin(QWidget *root, bool next);

// Installs the F6 keys for the whole application; idempotent.
void installRegionKeys();

} // namespace ombrel::app
