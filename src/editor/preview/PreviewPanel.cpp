/*
 * Builds a column with the head on top and the card view filling the rest, and passes the signals
 * of the head's two buttons on as the panel's own. Beyond its widgets the panel keeps no state:
 * setHead and setRev write straight to them.
 */
#include "editor/preview/PreviewPanel.h"

#include "editor/preview/PanelHead.h"
#include "editor/preview/PreviewView.h"
#include "editor/panes/PaneHead.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ombrel::editor {

PreviewPanel::PreviewPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPanel"));
    setAccessibleName(QStringLiteral("Preview"));
    setAccessibleDescription(QStringLiteral("As legendas como sairão na projeção"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new PaneHead(this);
    m_title = new QLabel(QStringLiteral("Preview"), head);
    m_title->setObjectName(QStringLiteral("pvTitle"));
    // The title is read as HTML, so literal < and & in it have to arrive escaped.
    m_title->setTextFormat(Qt::RichText);
    // The ignored width lets a long title be squeezed instead of forcing the whole panel wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_rev = new QToolButton(head);
    m_rev->setObjectName(QStringLiteral("vRev"));
    m_rev->setText(QStringLiteral("Com notas"));
    m_rev->setCheckable(true);
    m_rev->setToolTip(QStringLiteral("Ligado: mostra também notas e legendas escondidas"));
    head->add(m_title, true);
    head->add(m_rev);
    m_close = head->closeButton("pvClose", QStringLiteral("Esconder o preview"));
    column->addWidget(head);

    m_view = new PreviewView(this);
    m_view->setEmptyText(QStringLiteral("Sem legendas. Escreva à esquerda, abra um ficheiro ou arraste-o para aqui."));
    column->addWidget(m_view, 1);
    // Focus given to the panel lands in the view, which takes the keys.
    setFocusProxy(m_view);

    connect(m_rev, &QToolButton::toggled, this, &PreviewPanel::revToggled);
    connect(m_close, &QToolButton::clicked, this, &PreviewPanel::closeRequested);
}

void PreviewPanel::setHead(const PanelHead &head)
{
    if (m_title->text() != head.title)
        m_title->setText(head.title);
    m_title->setToolTip(head.tip);
    // An empty tip falls back to the fixed name, so a screen reader has something to read.
    m_title->setAccessibleName(head.tip.isEmpty() ? QStringLiteral("Preview") : head.tip);
}

void PreviewPanel::setRev(bool rev)
{
    // Without the blocker, setChecked would emit toggled and the change would go back out as
    // revToggled.
    const QSignalBlocker quiet(m_rev);
    m_rev->setChecked(rev);
}

} // namespace ombrel::editor
