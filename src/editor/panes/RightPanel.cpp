/*
 * Stacks the preview and the registered views and shows one at a time. open, close and
 * setPreviewOn change the state, then sync picks the widget from it and emits changed.
 */
#include "editor/panes/RightPanel.h"

#include <QStackedLayout>

namespace ombrel::editor {

RightPanel::RightPanel(QWidget *preview, QWidget *parent) : QWidget(parent), m_preview(preview)
{
    setObjectName(QStringLiteral("rightPanel"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(preview);
}

void RightPanel::addView(PaneView kind, QWidget *content)
{
    m_views[kind] = content;
    m_stack->addWidget(content);
}

void RightPanel::setPreviewOn(bool on)
{
    if (on == m_previewOn)
        return;
    m_previewOn = on;
    sync();
}

void RightPanel::open(PaneView kind)
{
    // Refusing kinds never added keeps the at() lookup in sync from throwing.
    if (m_showing == kind || !m_views.count(kind))
        return;
    m_showing = kind;
    sync();
}

void RightPanel::close(PaneView kind)
{
    // Closing a view that is not showing leaves the current one alone.
    if (m_showing != kind)
        return;
    m_showing.reset();
    sync();
}

void RightPanel::sync()
{
    m_stack->setCurrentWidget(m_showing ? m_views.at(*m_showing) : m_preview);
    Q_EMIT changed();
}

} // namespace ombrel::editor
