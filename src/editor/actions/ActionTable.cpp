/*
 * Keeps the editor's commands by id and runs them through one path, trigger(), whether they come
 * from a menu item, its shortcut or a direct call. define() fills the table first; buildMenuBar()
 * then turns defined ids into menu items and stores their QActions back in the entries. The
 * setters change the shared MenuState and call applyEnabling(), which puts the rule in
 * actionEnabled() to the stored QActions. After watchKeys(), key presses are also shown to the
 * guard before the widgets get them.
 */
#include "editor/actions/ActionTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace ombrel::editor {

namespace {

// Ids that are disabled while no document is open. An id that no rule in actionEnabled() mentions
// counts as enabled, so a new command that works on the text has to be added here.
const QSet<QString> &needsDocument()
{
    static const QSet<QString> ids = {
        "save", "saveAs", "export", "comparePptx", "exportPptx", "header", "markVersion", "print", "undo", "redo",
        "find", "goto", "split", "tira", "bold", "italic", "hide", "note", "join", "moveUp", "moveDown",
        "deleteLine", "editNumber", "markScore", "rescore", "nextWarn", "prevWarn", "present", "presentHere",
        "closeTab", "nextTab", "prevTab", "paneLeft", "paneRight", "preview", "resetPanes", "versions",
        "withNotes", "warnings", "marks", "seq"};
    return ids;
}

// Ids that are disabled outside a presentation. projArea is not among them, so it stays enabled
// during normal editing.
bool onlyWhilePresenting(const QString &id)
{
    static const QSet<QString> ids = {"projTestMode", "projDebug", "projTest", "projSwap", "projScreen",
                                      "projNetQr", "projNetQrStage", "projNetCodes", "projFollow", "projTakeOver"};
    return ids.contains(id);
}

// While presenting, these ids also need test mode. projTestMode is not one of them, so it stays
// allowed with test mode off.
bool needsTestMode(const QString &id)
{
    return id == QLatin1String("projArea") || id == QLatin1String("projDebug") || id == QLatin1String("projTest");
}

} // namespace

// Matches by prefix, so a new id beginning with "proj", "theme", "accent" or "changelog" is
// allowed during a presentation without being listed. For example "projTest" passes the prefix
// test but is refused until testMode is true, while "save" matches nothing and is refused either
// way.
bool allowedWhilePresenting(const QString &id, bool testMode)
{
    const bool allowed = id.startsWith(QLatin1String("proj")) || id.startsWith(QLatin1String("theme"))
                         || id.startsWith(QLatin1String("accent")) || id.startsWith(QLatin1String("changelog"))
                         || id == QLatin1String("settings") || id == QLatin1String("help")
                         || id == QLatin1String("styleGuide") || id == QLatin1String("quit");
    return allowed && (!needsTestMode(id) || testMode);
}

bool actionEnabled(const QString &id, const MenuState &state)
{
    // A presentation is decided here alone: the document rules below do not apply, and
    // `unavailable` counts in this branch and no other.
    if (state.presenting)
        return allowedWhilePresenting(id, state.testMode) && !state.unavailable.contains(id);
    if (onlyWhilePresenting(id))
        return false;
    if (needsDocument().contains(id) && !state.docOpen)
        return false;
    // The reverse of needsDocument(): this one is enabled while no document is open.
    if (id == QLatin1String("importPptx") && state.docOpen)
        return false;
    return true;
}

// The guard gets a callback for accelerators rather than a copy, because the table is still empty
// here and define() fills it later.
ActionTable::ActionTable(QObject *parent, bool mac)
    : QObject(parent),
      m_guard([] { return QDateTime::currentMSecsSinceEpoch(); },
              [this](const QString &id) { return accelerator(id); }, mac)
{
}

void ActionTable::define(const QString &id, const QString &label, const QString &accelerator,
                         std::function<void()> run, bool check)
{
    // Creates the entry or reuses it. Redefining an id keeps its QAction, whose text, shortcut and
    // checkable flag were copied when the menu was built and do not change here.
    Entry &e = m_entries[id];
    e.label = label;
    e.accelerator = accelerator;
    e.check = check;
    e.run = std::move(run);
}

QString ActionTable::accelerator(const QString &id) const
{
    auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? QString() : it->accelerator;
}

QString ActionTable::label(const QString &id) const
{
    auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? QString() : it->label;
}

QAction *ActionTable::action(const QString &id) const
{
    auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->action;
}

// Returns true when the action was handed over to run, which says nothing about its outcome.
// Unknown ids, entries without a function and refused actions return false.
bool ActionTable::trigger(const QString &id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->run)
        return false;
    if (m_state.presenting && !allowedWhilePresenting(id, m_state.testMode))
        return false;
    // Asked last, so the guard does not hear of actions that the tests above already refused.
    if (!m_guard.mayRun(id))
        return false;
    // With a runner set, the action runs only if the runner calls the function it is given.
    if (m_runner)
        m_runner(id, it->run);
    else
        it->run();
    return true;
}

void ActionTable::setDocOpen(bool open)
{
    if (m_state.docOpen == open)
        return;
    m_state.docOpen = open;
    applyEnabling();
}

void ActionTable::setPresenting(bool on)
{
    if (m_state.presenting == on)
        return;
    m_state.presenting = on;
    // Availability starts afresh on entering and on leaving, so setAvailable() calls for a
    // presentation must come after setPresenting(true); earlier ones are lost.
    m_state.unavailable.clear();
    if (on) {
        m_state.unavailable << QStringLiteral("projSwap") << QStringLiteral("projScreen");
    } else {
        // Test mode ends with the presentation, so the next one does not inherit it.
        m_state.testMode = false;
    }
    applyEnabling();
}

void ActionTable::setTestMode(bool on)
{
    if (m_state.testMode == on)
        return;
    m_state.testMode = on;
    applyEnabling();
}

void ActionTable::setAvailable(const QString &id, bool available)
{
    // Nothing to do when the set already agrees: an id counts as available when it is absent from
    // the set.
    if (available == !m_state.unavailable.contains(id))
        return;
    if (available)
        m_state.unavailable.remove(id);
    else
        m_state.unavailable.insert(id);
    applyEnabling();
}

void ActionTable::setChecked(const QString &id, bool checked)
{
    // This does not run the command, since the items are connected to triggered(), which
    // setChecked() does not emit.
    if (QAction *a = action(id))
        a->setChecked(checked);
}

void ActionTable::applyEnabling()
{
    // Entries that no menu has placed have no QAction and are passed over.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->action)
            it->action->setEnabled(actionEnabled(it.key(), m_state));
}

void ActionTable::watchKeys()
{
    // A filter on the application object sees events before their receivers do, so the application
    // must exist by now.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ActionTable::eventFilter(QObject *watched, QEvent *event)
{
    // Each press reaches the filter once per widget it travels through; the
    // first delivery is the one that counts.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Same timestamp and same keys mean the same press on its way up through the parent
        // widgets. Without this test the guard would count one press several times.
        const bool again = key->timestamp() == m_lastKeyStamp && key->keyCombination() == m_lastKey;
        m_lastKeyStamp = key->timestamp();
        m_lastKey = key->keyCombination();
        // Auto-repeats go through without asking the guard. A press the guard refuses is swallowed
        // here, so no widget or shortcut acts on it.
        if (!again && !key->isAutoRepeat() && !m_guard.keyPress(KeyPress::of(key->keyCombination())))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// Alt and a letter opens a menu of the bar: each title gets the first of its
// letters that no title before it took.
QStringList ActionTable::withMnemonics(const QStringList &titles)
{
    QString taken;
    QStringList out;
    for (QString title : titles) {
        // A literal ampersand is doubled first, so that Qt shows it instead of reading it as a
        // mnemonic.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar c = title[i].toLower();
            // "File" then "Find" gives "&File" and "F&ind", as f is taken by then. Case is
            // ignored, and a title whose letters are all taken stays without a mnemonic.
            if (c.isLetter() && !taken.contains(c) && (i == 0 || title[i - 1] != QLatin1Char('&'))) {
                taken += c;
                title.insert(i, QLatin1Char('&'));
                break;
            }
        }
        out << title;
    }
    return out;
}

QMenuBar *ActionTable::buildMenuBar(const QList<MenuSpec> &menus,
                                    const std::function<QAction *(const QString &)> &systemItem, QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    QStringList titles;
    for (const MenuSpec &spec : menus)
        titles << spec.label;
    titles = withMnemonics(titles);
    // withMnemonics() returns one title per menu in the same order, so one index serves both
    // lists.
    for (qsizetype i = 0; i < menus.size(); ++i)
        fillMenu(*bar->addMenu(titles[i]), menus[i], systemItem);
    // New QActions start enabled, so the current state has to be applied once they exist.
    applyEnabling();
    return bar;
}

// Fills one menu and calls itself for submenus. Ids that are not defined yet are skipped, so
// define() must come before the menu bar is built.
void ActionTable::fillMenu(QMenu &menu, const MenuSpec &spec,
                           const std::function<QAction *(const QString &)> &systemItem)
{
    for (const QString &id : spec.items) {
        if (id == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        if (id.startsWith(QLatin1Char('@'))) {
            if (QAction *a = systemItem ? systemItem(id) : nullptr)
                menu.addAction(a);
            continue;
        }
        if (id.startsWith(QLatin1Char('>'))) {
            const QString label = id.mid(1);
            // Submenus are matched by label, so the text after ">" must equal the label exactly;
            // with no match nothing is added.
            for (const MenuSpec &sub : spec.submenus)
                if (sub.label == label)
                    fillMenu(*menu.addMenu(label), sub, systemItem);
            continue;
        }
        auto it = m_entries.find(id);
        if (it == m_entries.end())
            continue;
        QAction *a = menu.addAction(it->label);
        a->setObjectName(id);
        a->setCheckable(it->check);
        const QKeySequence keys = toKeySequence(it->accelerator);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        const QString actionId = id;
        // Clicks and shortcuts both arrive here, so they pass the same checks as a direct call to
        // trigger().
        connect(a, &QAction::triggered, this, [this, actionId] { trigger(actionId); });
        // The entry holds one QAction: if an id is placed again, the newest item is the one that
        // enabling and check marks follow.
        it->action = a;
    }
}

} // namespace ombrel::editor
