#pragma once
// Every command by its id: label, accelerator, what it does; the menus call
// them through the guard, and their items follow the enabling rule.
#include "editor/actions/ActionGuard.h"

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace ombrel::editor {

struct MenuState {
    bool presenting = false;
    bool testMode = false;
    bool docOpen = false;
    QSet<QString> unavailable;
};

// Whether the item `id` is enabled in `state`.
bool actionEnabled(const QString &id, const MenuState &state);
// Whether the action may run while presenting (the guard's first rule).
bool allowedWhilePresenting(const QString &id, bool testMode);

// A menu of the bar: its label and item ids ("-" is a separator; ids
// beginning "@" are the system's own edit items: @cut, @copy, @paste, @selectAll;
// ">Label" places the submenu of that label from `submenus`).
struct MenuSpec {
    MenuSpec(QString label, QStringList items, std::vector<MenuSpec> submenus = {})
        : label(std::move(label)), items(std::move(items)), submenus(std::move(submenus))
    {
    }
    QString label;
    QStringList items;
    std::vector<MenuSpec> submenus;
};

class ActionTable : public QObject {
    Q_OBJECT
public:
    explicit ActionTable(QObject *parent = nullptr, bool mac = false);

    void define(const QString &id, const QString &label, const QString &accelerator, std::function<void()> run,
                bool check = false);
    bool has(const QString &id) const { return m_entries.contains(id); }
    QString accelerator(const QString &id) const;
    QString label(const QString &id) const;
    QAction *action(const QString &id) const;

    // Runs the action through the guard.
    bool trigger(const QString &id);
    // What runs an action that passed the guard: by default the action
    // itself; a test may stand in to see which action a key reached.
    using Runner = std::function<void(const QString &id, const std::function<void()> &run)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    void setDocOpen(bool open);
    void setPresenting(bool on);
    void setTestMode(bool on);
    // An item that the state allows but that has nothing to act on now
    // (a swap without a projection window).
    void setAvailable(const QString &id, bool available);
    void setChecked(const QString &id, bool checked);
    const MenuState &state() const { return m_state; }

    ActionGuard &guard() { return m_guard; }
    // Installs the capture of key presses for the guard on the application.
    void watchKeys();

    // A menu bar with the defined items of `menus`; `systemItem` makes the
    // "@" items (may return null to leave one out).
    QMenuBar *buildMenuBar(const QList<MenuSpec> &menus, const std::function<QAction *(const QString &)> &systemItem,
                           QWidget *parent = nullptr);
    static QStringList withMnemonics(const QStringList &titles);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QString label;
        QString accelerator;
        bool check = false;
        std::function<void()> run;
        QAction *action = nullptr;
    };
    void applyEnabling();
    void fillMenu(QMenu &menu, const MenuSpec &spec, const std::function<QAction *(const QString &)> &systemItem);

    QHash<QString, Entry> m_entries;
    Runner m_runner;
    MenuState m_state;
    ActionGuard m_guard;
    quint64 m_lastKeyStamp = 0;
    QKeyCombination m_lastKey;
};

} // namespace ombrel::editor
