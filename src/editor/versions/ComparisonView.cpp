/*
 * Renders a version comparison as an HTML table and shows it in a text browser below a row of
 * buttons. show() keeps the comparison, so setColours() can render it again without the caller.
 * The panel acts on nothing itself: buttons, number links and Escape all leave it as signals for
 * its owner.
 */
#include "editor/versions/ComparisonView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ombrel::editor {

QString comparisonHtml(const VersionComparison &c, const ComparisonColours &colours)
{
    const QString deletedStyle = QStringLiteral("background:") + colours.removedWord.name()
                                 + QStringLiteral(";text-decoration:line-through");
    const QString insertedStyle = QStringLiteral("background:") + colours.addedWord.name();
    // The count alone decides this, so groups that come with a count of 0 are not drawn.
    if (c.changes == 0)
        return QStringLiteral("<p>Sem diferenças nas legendas.</p>");
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\" width=\"100%\">");
    for (int g = 0; g < c.groups.size(); ++g) {
        // The dotted row stands only between groups and spans the three columns of number, sign
        // and text.
        if (g > 0)
            html += QStringLiteral("<tr><td colspan=\"3\" style=\"color:") + colours.context.name()
                    + QStringLiteral("\">⋯</td></tr>");
        const QList<ComparisonBlock> &blocks = c.groups[g].blocks;
        for (int b = 0; b < blocks.size(); ++b) {
            // A rule separates a block from the one before it in its group, on its first line
            // only. A group with blocks of 2 and 3 lines gets a single rule, above its third row.
            const bool thin = b > 0;
            bool first = true;
            for (const ComparisonLine &line : blocks[b].lines) {
                const QString border = thin && first ? QStringLiteral(" style=\"border-top:1px solid ")
                                                           + colours.separator.name() + QStringLiteral("\"")
                                                     : QString();
                first = false;
                QString number;
                // Number 12 links to focon:12, which the click handler in the constructor takes
                // apart again. Both places in the pattern are filled by the one argument, and a
                // line without a number leaves the cell empty.
                if (line.focon)
                    number = QStringLiteral("<a href=\"focon:%1\">%1</a>").arg(*line.focon);
                QString sign = QStringLiteral("&nbsp;"), background;
                QString text;
                if (line.sign == ComparisonLine::Removed) {
                    sign = QStringLiteral("−");
                    background = QStringLiteral(" bgcolor=\"") + colours.removedLine.name() + QLatin1Char('"');
                    // Two colours work together: the row background marks the whole line, and the
                    // style handed to markedHtml() is for the pieces that differ within it.
                    text = markedHtml(line.pieces, deletedStyle);
                } else if (line.sign == ComparisonLine::Added) {
                    sign = QStringLiteral("+");
                    background = QStringLiteral(" bgcolor=\"") + colours.addedLine.name() + QLatin1Char('"');
                    text = markedHtml(line.pieces, insertedStyle);
                } else {
                    text = QStringLiteral("<span style=\"color:") + colours.context.name() + QStringLiteral("\">")
                           + markedHtml(line.pieces, {})
                           + QStringLiteral("</span>");
                }
                // Background and border each bring their own leading space, so either can be empty
                // and the row tag still holds together. The pre-wrap style keeps runs of spaces in
                // the script visible while long lines still wrap.
                html += QStringLiteral("<tr") + background + border + QStringLiteral("><td align=\"right\" width=\"36\">")
                        + number + QStringLiteral("</td><td width=\"14\" align=\"center\">") + sign
                        + QStringLiteral("</td><td style=\"white-space:pre-wrap\">") + text + QStringLiteral("</td></tr>");
            }
        }
    }
    return html + QStringLiteral("</table>");
}

ComparisonView::ComparisonView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vDiff"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("Abrir cópia"), this);
    m_open->setObjectName(QStringLiteral("vOpen"));
    m_restore = new QPushButton(QStringLiteral("Restaurar"), this);
    m_restore->setObjectName(QStringLiteral("vRestore"));
    m_delete = new QPushButton(QStringLiteral("Apagar…"), this);
    m_delete->setObjectName(QStringLiteral("vDelete"));
    m_delete->setToolTip(QStringLiteral("Apagar esta versão da pasta Versões (pergunta antes)"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("vDiffClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Voltar ao preview"));
    m_close->setAccessibleName(QStringLiteral("Voltar ao preview"));
    m_close->setAutoRaise(true);
    head->addWidget(m_open);
    head->addWidget(m_restore);
    head->addWidget(m_delete);
    head->addStretch(1);
    head->addWidget(m_close);
    column->addLayout(head);

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("vDiffInfo"));
    m_info->setTextFormat(Qt::RichText);
    m_info->setWordWrap(true);
    column->addWidget(m_info);

    m_body = new QTextBrowser(this);
    m_body->setObjectName(QStringLiteral("vDiffBody"));
    // Left to open links itself, the browser would try to load a number link as a page in place of
    // the comparison. The click signal is still sent.
    m_body->setOpenLinks(false);
    // Keys go to the focused body rather than to this panel, so Escape has to be caught on its way
    // there.
    m_body->installEventFilter(this);
    column->addWidget(m_body, 1);
    // Focus given to the panel lands in the body, where the keys for scrolling and Escape work.
    setFocusProxy(m_body);

    connect(m_open, &QPushButton::clicked, this, &ComparisonView::openCopy);
    connect(m_restore, &QPushButton::clicked, this, &ComparisonView::restore);
    connect(m_delete, &QPushButton::clicked, this, &ComparisonView::remove);
    connect(m_close, &QToolButton::clicked, this, &ComparisonView::closeRequested);
    // For focon:12 the scheme is focon and the path is 12, sent on as a number. Links of any other
    // scheme do nothing.
    connect(m_body, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("focon"))
            Q_EMIT foconClicked(url.path().toInt());
    });
}

// Fills the panel but does not make it visible, despite the name it shares with the call in
// QWidget.
void ComparisonView::show(const QString &title, const QString &when, const QString &stamp,
                          const VersionComparison &comparison)
{
    // The label reads rich text, so a title such as A < B has to be escaped or part of it could be
    // taken for a tag.
    QString info = QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b> · ") + when.toHtmlEscaped();
    if (!stamp.isEmpty())
        info += QStringLiteral(" (") + stamp.toHtmlEscaped() + QLatin1Char(')');
    info += QStringLiteral("<br>desta versão para o texto atual · ") + QString::number(comparison.changes)
            + (comparison.changes == 1 ? QStringLiteral(" alteração") : QStringLiteral(" alterações"))
            + QStringLiteral(" (também marcadas na margem do editor)");
    m_info->setText(info);
    // Kept for setColours(), which has no other source for the table.
    m_shown = comparison;
    m_body->setHtml(comparisonHtml(comparison, m_colours));
}

void ComparisonView::setColours(const ComparisonColours &colours)
{
    m_colours = colours;
    // The whole table is built again because the colours are written into its HTML. The info label
    // uses none of them and stays as it is.
    m_body->setHtml(comparisonHtml(m_shown, m_colours));
}

void ComparisonView::focusBody()
{
    m_body->setFocus();
}

bool ComparisonView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        // Escape ends here and never reaches the browser; every other key passes on to it as
        // usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::editor
