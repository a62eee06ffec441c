/*
 * Shows the active tab's counts, cursor position, warnings and progress, with texts computed from
 * the tab's blocks. A workspace refresh goes through all the fields, cursor activity only through
 * position and progress. Both leave everything as it was when there is no tab or it is the welcome
 * one. The warnings label is made clickable by an event filter, which turns a left button release
 * into a signal.
 */
#include "editor/status/ScriptStatus.h"

#include "services/widgets/Announce.h"

#include "editor/status/StatusFields.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTextBlock>

namespace ombrel::editor {

namespace {

QLabel *field(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ScriptStatus::ScriptStatus(Workspace &workspace, QWidget *parent) : QObject(parent), m_ws(workspace)
{
    // The fields are created as children of `parent`, which owns them; this object only keeps
    // pointers.
    m_count = field("sCount", parent);
    m_pos = field("sPos", parent);
    m_warn = field("sWarn", parent);
    m_warn->setCursor(Qt::PointingHandCursor);
    m_warn->setToolTip(QStringLiteral("Abrir ou fechar a lista de avisos"));
    m_warn->installEventFilter(this);
    m_warn->hide();
    m_prog = new QWidget(parent);
    m_prog->setObjectName(QStringLiteral("sProg"));
    auto *row = new QHBoxLayout(m_prog);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_bar = new QProgressBar(m_prog);
    m_bar->setAccessibleName(QStringLiteral("Progresso na versão final"));
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(60, 6);
    m_progText = field("sProgText", m_prog);
    row->addWidget(m_bar);
    row->addWidget(m_progText);
    m_prog->hide();

    connect(&m_ws, &Workspace::refreshed, this, &ScriptStatus::update);
    connect(&m_ws, &Workspace::cursorActivity, this, &ScriptStatus::updateCursor);
}

void ScriptStatus::setErrorColour(const QColor &colour)
{
    // The colour is kept even while there are no errors, so that update can apply it when the
    // first one appears. The empty style sheet gives the label its normal colour back.
    m_err = colour;
    m_warn->setStyleSheet(m_errors ? QStringLiteral("color: %1").arg(m_err.name()) : QString());
}

void ScriptStatus::update()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    m_count->setText(countsText(tab->blocks));
    const WarnCount warn = warnCount(tab->blocks);
    m_warn->setText(warn.text);
    m_warn->setAccessibleName(warn.text);
    m_warn->setVisible(!warn.text.isEmpty());
    // The style sheet is set again only when errors appear or disappear, not when their number
    // goes from 2 to 3. The flag changes first because setErrorColour reads it.
    if ((warn.errors > 0) != m_errors) {
        m_errors = warn.errors > 0;
        setErrorColour(m_err);
    }
    // A refresh can change the block under the cursor or the totals without the cursor having
    // moved.
    updateCursor();
}

void ScriptStatus::updateCursor()
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    const QTextCursor cursor = m_ws.view().textCursor();
    const int line = cursor.blockNumber();
    app::announce(*m_pos, positionText(tab->blocks, tab->file, line, cursor.positionInBlock()));
    const Progress p = progressAt(tab->blocks, line);
    m_prog->setVisible(p.total > 0);
    // The row is hidden by now, so its old values do no harm, and a range of 0 to 0 would turn the
    // bar into a busy indicator.
    if (p.total == 0)
        return;
    // A progress bar repaints at once when its value moves, and with it the
    // whole window when much is waiting to be drawn (a script just opened):
    // the bar is drawn with the next frame instead.
    m_bar->setUpdatesEnabled(false);
    // The range comes before the value because QProgressBar ignores a value outside its current
    // range.
    m_bar->setRange(0, p.total);
    m_bar->setValue(p.done);
    m_bar->setUpdatesEnabled(true);
    m_progText->setText(p.text);
    m_prog->setToolTip(p.tip);
    m_progText->setToolTip(p.tip);
    m_prog->setAccessibleName(p.tip);
}

bool ScriptStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_warn && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Q_EMIT warningsClicked();
        // The release ends here; all other events go on to their normal handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ombrel::editor
