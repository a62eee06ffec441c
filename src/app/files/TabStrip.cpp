/*
 * Mirrors the workspace's scripts in a tab bar and sends clicks back. sync() rewrites the bar from
 * the workspace whenever the session says the tabs changed, and fills m_indexes, which turns a
 * place in the bar into a workspace index. Switching goes to the workspace and closing goes to the
 * session, both through that list. While sync() runs, m_syncing keeps the bar's own signals from
 * being read as a user's choice.
 */
#include "app/files/TabStrip.h"

#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "app/files/FileSession.h"
#include "app/files/TabNames.h"
#include <QDir>

#include <QToolButton>

namespace ombrel::files {

TabStrip::TabStrip(editor::Workspace &workspace, FileSession &session, QWidget *parent)
    : QTabBar(parent), m_ws(workspace), m_session(session)
{
    setObjectName(QStringLiteral("tabs"));
    setExpanding(false);
    setDocumentMode(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Separadores"));
    // The arrows Qt adds when the tabs do not fit speak English by default.
    const QList<QToolButton *> arrows = findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    // This has to come before sync(), whose close buttons are QToolButton children of the bar too
    // and would upset the count.
    if (arrows.size() == 2) {
        arrows[0]->setAccessibleName(QStringLiteral("Separadores à esquerda"));
        arrows[1]->setAccessibleName(QStringLiteral("Separadores à direita"));
    }
    // Adding, removing or selecting a tab in code also emits currentChanged. Without the m_syncing
    // test, a half-filled m_indexes could switch the workspace in the middle of a rebuild.
    connect(this, &QTabBar::currentChanged, this, [this](int shown) {
        if (!m_syncing && shown >= 0 && shown < m_indexes.size() && m_indexes[shown] != m_ws.activeIndex())
            m_ws.switchTo(m_indexes[shown]);
    });
    connect(&session, &FileSession::tabsChanged, this, &TabStrip::sync);
    // The connection answers later changes, so the tabs already open are drawn here.
    sync();
}

void TabStrip::addCloseButton(int shown)
{
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("tabClose"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setAccessibleName(QStringLiteral("Fechar o separador"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    setTabButton(shown, QTabBar::RightSide, close);
    connect(close, &QToolButton::clicked, this, [this, close] {
        // Its place now, not when it was made: tabs before it may have closed.
        for (int i = 0; i < count(); ++i)
            if (tabButton(i, QTabBar::RightSide) == close && i < m_indexes.size())
                m_session.closeTab(m_indexes[i]);
    });
}

void TabStrip::sync()
{
    m_syncing = true;
    m_indexes.clear();
    int current = -1;
    for (int i = 0; i < m_ws.count(); ++i) {
        const editor::Tab &tab = m_ws.tab(i);
        if (tab.welcome)
            continue;
        // With the welcome tab at workspace index 0 and scripts at 1 and 2, m_indexes becomes {1,
        // 2} and the scripts are shown at 0 and 1.
        const int shown = int(m_indexes.size());
        m_indexes << i;
        const QString name = shownTabName(m_ws, i);
        const QString text = (tab.isDirty() ? QStringLiteral("• ") : QString()) + name;
        // Tabs are reused by position: an existing one just takes the new text, and its close
        // button stays, since the button looks up its place when clicked.
        if (shown < count()) {
            if (tabText(shown) != text)
                setTabText(shown, text);
        } else {
            addTab(text);
            addCloseButton(shown);
        }
        setTabToolTip(shown, tab.handle.isEmpty() ? name : QDir::toNativeSeparators(tab.handle));
        if (i == m_ws.activeIndex())
            current = shown;
    }
    // Texts were rewritten from the left, so the surplus is at the end even when the script closed
    // was in the middle.
    while (count() > m_indexes.size())
        removeTab(count() - 1);
    // When no shown script is active, current is still -1 and the bar's selection is left alone.
    if (current >= 0 && currentIndex() != current)
        setCurrentIndex(current);
    setVisible(!m_indexes.isEmpty());
    // Cleared last, after the removals and the selection above have sent their signals.
    m_syncing = false;
}

} // namespace ombrel::files
