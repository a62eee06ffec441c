/*
 * Supplies the accessible interfaces of plain containers, tab bars and list widgets, so that the
 * focus is reported by one object. Once installed, focusFactory picks a class by the widget's
 * class name. The tab bar and list classes create tab and row interfaces when a child is first
 * asked for, register them with Qt, keep their ids and delete them in their destructors. The focus
 * is then told by the smallest part that has it: the current tab instead of its bar, the current
 * row instead of its list.
 */
#include "services/widgets/FocusAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTabBar>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ombrel::app {

namespace {

// A plain container: focused only when it is the focus widget itself, not
// when it merely forwards the focus to a child.
class ContainerAccessible : public QAccessibleWidget {
public:
    explicit ContainerAccessible(QWidget *w) : QAccessibleWidget(w) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Compared with the application's real focus widget, so a container whose focus proxy
        // holds the focus reports false. With no focus widget at all it is false too.
        s.focused = widget() == QApplication::focusWidget();
        return s;
    }
};

// A tab is no QObject, so object() is null and Qt knows this interface only by the id that
// TabBarAccessible registers. It stands for a position in the bar, not for one particular tab:
// after tabs are moved or removed it describes whatever is at m_index now.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar *bar, int index) : m_bar(bar), m_index(index) {}

    // False once the bar is gone or has shrunk: with three tabs left, index 3 is invalid. The
    // methods that read the tab check this first, as assistive technology may hold on to an
    // interface for longer than the tab exists.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            const QString named = m_bar->accessibleTabName(m_index);
            // An explicit accessible name is used as it stands; the visible text loses its
            // shortcut marker, so "&Geral" is read as "Geral".
            return named.isEmpty() ? QString(m_bar->tabText(m_index)).remove(QLatin1Char('&')) : named;
        }
        if (t == QAccessible::Description)
            return m_bar->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_bar->tabRect(m_index);
        // tabRect() is relative to the bar, while accessible rectangles are in screen coordinates.
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const bool current = m_index == m_bar->currentIndex();
        s.selectable = true;
        s.selected = current;
        // The current tab is the selected one; it has the focus only when
        // the bar itself does.
        s.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        s.focused = current && m_bar->hasFocus();
        s.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index);
        s.disabled = !m_bar->isTabEnabled(m_index);
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class, so its part of the
        // object lies at another address than `this`. Handing out `this` as a void pointer would
        // make the caller use the wrong one.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // The index is checked again because the bar may have lost tabs since the action was
        // offered; unknown action names do nothing.
        if (isValid() && name == pressAction())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null when the bar is destroyed, which isValid(), window() and parent() rely on.
    QPointer<QTabBar> m_bar;
    int m_index;
};

// The tabs first, then the bar's own buttons (a tab's close button, the
// scroll arrows), as Qt lists them.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        // Registered interfaces belong to Qt's cache and have no QObject whose end would remove
        // them, so they would stay there if not deleted here.
        for (QAccessible::Id id : m_tabs)
            QAccessible::deleteAccessibleInterface(id);
    }
    QTabBar *bar() const { return static_cast<QTabBar *>(object()); }

    // Tabs take the first indexes and the bar's child widgets follow. With three tabs and two
    // buttons the count is 5, and index 3 is the base class's child 0; child() and indexOfChild()
    // must keep to the same shift.
    int childCount() const override { return bar()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int tabs = bar()->count();
        if (index < 0)
            return nullptr;
        if (index >= tabs)
            return QAccessibleWidget::child(index - tabs);
        // Filled in order without gaps, so that slot i always holds the tab interface for index i:
        // asking for tab 2 first creates 0, 1 and 2. Slots are not dropped when tabs go; their
        // interfaces turn invalid and serve again if the count grows back.
        while (int(m_tabs.size()) <= index)
            m_tabs.push_back(QAccessible::registerAccessibleInterface(new TabAccessible(bar(), int(m_tabs.size()))));
        return QAccessible::accessibleInterface(m_tabs[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Stops at the present number of tabs, so that an interface left over from a removed tab
        // is not reported at an index that now belongs to a button.
        for (size_t i = 0; i < m_tabs.size() && int(i) < bar()->count(); ++i)
            if (QAccessible::accessibleInterface(m_tabs[i]) == child)
                return int(i);
        const int own = QAccessibleWidget::indexOfChild(child);
        return own < 0 ? -1 : own + bar()->count();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The current tab speaks for the bar when it has the focus.
        s.focused = false;
        return s;
    }

private:
    // One id for each tab interface made so far, indexed by tab. Mutable because child() is const
    // but creates them on demand.
    mutable std::vector<QAccessible::Id> m_tabs;
};

// A row of a list: focused only while its list has the focus, so a list
// left with a current row does not keep claiming it.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(QListWidget *list, const QModelIndex &index) : m_list(list), m_index(index) {}

    int row() const { return m_index.row(); }
    // The persistent index follows its item when rows are inserted or removed above it, and turns
    // invalid when the row itself is removed.
    bool isValid() const override { return m_list && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            const QString named = m_index.data(Qt::AccessibleTextRole).toString();
            return named.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : named;
        }
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() is relative to the viewport, not to the list with its frame, so the
        // viewport does the mapping to the screen.
        const QRect r = m_list->visualRect(m_index);
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const Qt::ItemFlags flags = m_index.flags();
        s.selectable = s.focusable = (flags & Qt::ItemIsSelectable) && m_list->selectionMode() != QAbstractItemView::NoSelection;
        s.selected = m_list->selectionModel()->isSelected(m_index);
        s.focused = m_list->hasFocus() && m_list->currentIndex() == m_index;
        // A row scrolled wholly out of the viewport counts as invisible; one that is partly in
        // view does not.
        s.invisible = !m_list->isVisible() || !m_list->visualRect(m_index).intersects(m_list->viewport()->rect());
        s.disabled = !(flags & Qt::ItemIsEnabled);
        // Independent of focus and selection: the row can be active while the focus is in another
        // widget.
        s.active = m_index.data(activeRowRole).toBool();
        if (flags & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            // A partially checked row is checkable but not reported as checked.
            s.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

private:
    QPointer<QListWidget> m_list;
    QPersistentModelIndex m_index;
};

// A list is told by its rows; the row that has the focus speaks for it.
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QListWidget *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListAccessible() override
    {
        // As with the tabs, the row interfaces stay registered until they are deleted by id.
        for (QAccessible::Id id : m_rows)
            QAccessible::deleteAccessibleInterface(id);
    }
    QListWidget *list() const { return static_cast<QListWidget *>(object()); }

    int childCount() const override { return list()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= list()->count())
            return nullptr;
        // Only grows. New slots hold 0, meaning that no interface has been made: asking for row 5
        // of a fresh list makes six slots and fills just the last.
        m_rows.resize(std::max(m_rows.size(), size_t(index) + 1), 0);
        QAccessible::Id &id = m_rows[size_t(index)];
        if (id) {
            auto *row = static_cast<RowAccessible *>(QAccessible::accessibleInterface(id));
            // A cached interface is reused only while it still stands at this row. If a row is
            // inserted above row 2, the interface in slot 2 now reports row 3, so it is deleted
            // and a new one made for the item now at 2.
            if (row && row->isValid() && row->row() == index)
                return row;
            QAccessible::deleteAccessibleInterface(id);
        }
        id = QAccessible::registerAccessibleInterface(
            new RowAccessible(list(), list()->model()->index(index, 0, list()->rootIndex())));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] && QAccessible::accessibleInterface(m_rows[i]) == child)
                return static_cast<const RowAccessible *>(child)->row();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates, while indexAt() expects viewport ones. A point
        // below the last row gives an invalid index, hence null.
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The list gives up the focus only if a current row can speak for it. An empty list, or
        // one without a current row, keeps it, or nothing would be reported as focused.
        if (s.focused && list()->currentIndex().isValid())
            s.focused = false;
        return s;
    }

private:
    // Row interface ids by the row they were asked for, 0 where there is none. Mutable for the
    // same reason as the tab ids.
    mutable std::vector<QAccessible::Id> m_rows;
};

// Qt tries an object's class name and then those of its base classes, so a subclass of QTabBar or
// QListWidget that nothing else claimed also arrives here, and the casts below hold for it.
// Returning null leaves the object to the other factories.
QAccessibleInterface *focusFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    // Top-level windows are left out and keep the interface Qt gives them.
    if (className == QLatin1String("QWidget") && !w->isWindow())
        return new ContainerAccessible(w);
    if (className == QLatin1String("QTabBar"))
        return new TabBarAccessible(static_cast<QTabBar *>(w));
    if (className == QLatin1String("QListWidget"))
        return new ListAccessible(static_cast<QListWidget *>(w));
    return nullptr;
}

} // namespace

void installFocusAccess()
{
    // A static initialiser runs once, so further calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(focusFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ombrel::app
