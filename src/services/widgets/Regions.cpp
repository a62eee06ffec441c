#include "services/widgets/Regions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace ombrel::app {

namespace {

constexpr const char *regionProperty = "ombrelRegion";

bool takesFocus(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The control the region's focus goes to: its own proxy, itself, or its
// first control in the focus chain.
QWidget *entryOf(QWidget *region)
{
    QWidget *proxy = region;
    while (proxy->focusProxy())
        proxy = proxy->focusProxy();
    if (takesFocus(proxy) && isUncovered(proxy))
        return proxy;
    const qsizetype widgets = QApplication::allWidgets().size();
    QWidget *w = region;
    for (qsizetype guard = 0; guard <= widgets; ++guard) {
        w = w->nextInFocusChain();
        if (w == region)
            break;
        if (region->isAncestorOf(w) && takesFocus(w) && isUncovered(w))
            return w;
    }
    return nullptr;
}

bool dialogOpen(const QWidget *window)
{
    const QWidget *layer = window->findChild<QWidget *>(QStringLiteral("dialogLayer"));
    return layer && layer->isVisible();
}

class RegionKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() != Qt::Key_F6 || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept();   // no shortcut takes F6
            return false;
        }
        QWidget *window = static_cast<QWidget *>(watched)->window();
        // A dialog keeps the focus until it is answered.
        if (!window || dialogOpen(window))
            return true;
        cycleRegions(window, mods == Qt::NoModifier);
        return true;
    }
};

} // namespace

void markRegion(QWidget &region, const QString &name)
{
    region.setProperty(regionProperty, name);
}

QString regionName(const QWidget &region)
{
    return region.property(regionProperty).toString();
}

bool isUncovered(const QWidget *w)
{
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    QWidget *window = w->window();
    if (w == window)
        return true;
    // Scrolled out of its scroll area's sight, a control is as shown as the
    // area: Tab brings it into view. Only what covers the area hides it.
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
        if (!area || area->viewport() != p)
            continue;
        if (!p->rect().contains(w->mapTo(p, w->rect().center())))
            return isUncovered(area);
        break;
    }
    const QWidget *top = window->childAt(w->mapTo(window, w->rect().center()));
    return top && (top == w || w->isAncestorOf(top));
}

QList<QWidget *> shownRegions(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->property(regionProperty).isValid() && isUncovered(w) && entryOf(w))
            out << w;
    std::stable_sort(out.begin(), out.end(), [window](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return out;
}

bool cycleRegions(QWidget *window, bool forward)
{
    const QList<QWidget *> regions = shownRegions(window);
    if (regions.isEmpty())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    // The innermost region holding the focus: the configuration panel, not the console around it.
    qsizetype current = -1;
    for (qsizetype i = 0; i < regions.size(); ++i)
        if (focus && (regions[i] == focus || regions[i]->isAncestorOf(focus))
            && (current < 0 || regions[current]->isAncestorOf(regions[i])))
            current = i;
    const qsizetype n = regions.size();
    const qsizetype next = current < 0 ? (forward ? 0 : n - 1) : (current + (forward ? 1 : n - 1)) % n;
    entryOf(regions[next])->setFocus(Qt::ShortcutFocusReason);
    return true;
}

namespace {

// A control scrolled out of its scroll area's view is still on the way round
// (isUncovered counts it as shown): the area scrolls to it, as a scroll
// area's own Tab does.
void scrollIntoView(QWidget *w)
{
    for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w);
}

} // namespace

bool focusNextWithin(QWidget *root, bool next)
{
    QWidget *w = QApplication::focusWidget();
    if (!w || !(w == root || root->isAncestorOf(w)))
        w = root;
    const qsizetype widgets = QApplication::allWidgets().size();
    for (qsizetype guard = 0; guard <= widgets; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if ((w == root || root->isAncestorOf(w)) && takesFocus(w) && isUncovered(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            scrollIntoView(w);
            return true;
        }
    }
    return false;
}

void installRegionKeys()
{
    static RegionKeys *keys = nullptr;
    if (keys || !qApp)
        return;
    keys = new RegionKeys(qApp);
    qApp->installEventFilter(keys);
}

} // namespace ombrel::app
