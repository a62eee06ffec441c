/*
 * Lays out a bar as one horizontal row, filled from left to right in the order of the add calls.
 */
#include "editor/panes/PaneHead.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ombrel::editor {

PaneHead::PaneHead(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paneHead"));
    // Without this attribute a plain QWidget subclass does not paint a style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 4, 6, 4);
}

void PaneHead::add(QWidget *widget, bool stretch)
{
    m_row->addWidget(widget, stretch ? 1 : 0);
}

QToolButton *PaneHead::closeButton(const char *name, const QString &tip)
{
    auto *close = new QToolButton(this);
    close->setObjectName(QString::fromLatin1(name));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tip);
    close->setAccessibleName(tip);
    close->setAutoRaise(true);
    // Added without stretch, so it keeps its own width.
    add(close);
    return close;
}

} // namespace ombrel::editor
