/*
 * Builds the side panel that shows the event log, with filter chips, a list of sessions, buttons
 * to copy and clear, and a divider that sets its width. A new entry reaches the open panel through
 * a subscription and starts a single-shot timer; when it fires, redraw() rebuilds chips and list
 * from the log, the filter and the set of open details. Chip clicks, detail links and clearing
 * change that state and then call redraw() themselves. While closed, the panel ignores entries and
 * catches up when toggleLog() opens it.
 */
#include "services/widgets/LogPanel.h"
#include "services/widgets/Regions.h"

#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/FlowRow.h"
#include "services/widgets/LogBody.h"
#include "services/widgets/ThemeService.h"
#include "services/widgets/Tooltips.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSysInfo>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace ombrel::app {

QString logReportHeader(const QString &name, const QString &version, const QString &platform)
{
    // The Qt version comes from qVersion(), the library running now, which can differ from the one
    // compiled against.
    return name + QLatin1Char(' ') + version + QStringLiteral(" · ") + platform + QStringLiteral(" · ")
           + QSysInfo::prettyProductName() + QStringLiteral(", Qt ") + QString::fromLatin1(qVersion());
}

LogPanel::LogPanel(EventLog &log, Settings &settings, Dialogs &dialogs, StatusMessage &status, QString header,
                   QWidget *parent)
    : QWidget(parent), m_log(log), m_settings(settings), m_dialogs(dialogs), m_status(status),
      m_header(std::move(header))
{
    setAccessibleName(QStringLiteral("Registo"));
    setObjectName(QStringLiteral("logside"));
    markRegion(*this, QStringLiteral("registo"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(14, 10, 8, 6);
    auto *title = new QLabel(QStringLiteral("Registo"), this);
    title->setObjectName(QStringLiteral("lgTitle"));
    top->addWidget(title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("lgClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar o registo"));
    Tooltips::setKeyHint(m_close, QStringLiteral("Esc"));
    // Passes false explicitly: toggleLog() without a value would flip the state.
    connect(m_close, &QToolButton::clicked, this, [this] { toggleLog(false); });
    top->addWidget(m_close);
    column->addLayout(top);

    m_chipBox = new QWidget(this);
    m_chipBox->setObjectName(QStringLiteral("lgFilter"));
    m_chips = new FlowRow(m_chipBox, 6);
    m_chips->setContentsMargins(12, 0, 12, 10);
    column->addWidget(m_chipBox);

    m_body = new LogBody(this);
    // Tab stops on the entries themselves: a screen reader reads this there.
    m_body->setAccessibleName(QStringLiteral("Entradas do registo"));
    connect(m_body, &QTextBrowser::anchorClicked, this, &LogPanel::onLink);
    // The stretch factor gives the list all the height that the title, chips and buttons leave
    // over.
    column->addWidget(m_body, 1);

    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(12, 8, 12, 10);
    m_copy = new QPushButton(QStringLiteral("Copiar"), this);
    m_copy->setObjectName(QStringLiteral("lgCopy"));
    m_copy->setToolTip(QStringLiteral("Copiar o relatório (todas as sessões, com o detalhe técnico) para o enviar por email"));
    // The lambda drops the signal's checked flag; connected directly, that bool could be taken for
    // the optional session id and narrow the report to one session.
    connect(m_copy, &QPushButton::clicked, this, [this] { copyReport(); });
    m_clear = new QPushButton(QStringLiteral("Apagar…"), this);
    m_clear->setObjectName(QStringLiteral("lgClear"));
    connect(m_clear, &QPushButton::clicked, this, &LogPanel::askClear);
    foot->addWidget(m_copy);
    foot->addStretch(1);
    foot->addWidget(m_clear);
    column->addLayout(foot);

    // A child of the parent, not of the panel, so it does not follow the panel's visibility: every
    // show or hide has to be done for both. Its mouse events reach eventFilter() through the
    // filter installed below.
    m_divider = new QWidget(parent);
    m_divider->setObjectName(QStringLiteral("lsplit"));
    m_divider->setAttribute(Qt::WA_StyledBackground);
    m_divider->setFixedWidth(4);
    m_divider->setCursor(Qt::SplitHCursor);
    m_divider->installEventFilter(this);

    const Json stored = settings.value("logW");
    // A missing or non-numeric setting gives the default width; a stored number outside the limits
    // is clamped by setPanelWidth().
    setPanelWidth(stored.is_number() ? int(stored.get<double>()) : defaultWidth);

    m_redraw.setSingleShot(true);
    m_redraw.setInterval(redrawDelayMs);
    connect(&m_redraw, &QTimer::timeout, this, &LogPanel::redraw);
    // While closed, nothing is reset or drawn, so the log's error count is left alone until the
    // panel opens. While open, each entry resets it, as the operator has the log in view.
    m_unsubscribe = log.subscribe([this](const LogEntry &) {
        if (!m_open)
            return;
        m_log.resetErrorCount();
        // Not restarted by later entries: a steady stream must not keep the list stale.
        if (!m_redraw.isActive())
            m_redraw.start();
    });
    // The palette's colours are written into the list's HTML, so a theme change needs a new
    // redraw; a closed panel picks up the current palette on opening.
    if (auto *theme = ThemeService::instance())
        connect(theme, &ThemeService::paletteChanged, this, [this] {
            if (m_open)
                redraw();
        });

    hide();
    m_divider->hide();
}

LogPanel::~LogPanel()
{
    // The subscribed callback captures `this`, so it has to be removed before the panel goes, or
    // the next entry would call into a destroyed object. The check is needed because calling an
    // empty function object throws.
    if (m_unsubscribe)
        m_unsubscribe();
}

void LogPanel::setPanelWidth(int width)
{
    setFixedWidth(std::clamp(width, minWidth, maxWidth));
}

void LogPanel::toggleLog(std::optional<bool> wanted)
{
    // No value means the opposite of the present state. Asking for the state it already has
    // returns early, without a redraw, a focus change or a signal.
    const bool open = wanted.value_or(!m_open);
    if (open == m_open)
        return;
    m_open = open;
    // Hiding the focused list would hand the focus to the next control in the
    // window; let it go nowhere, so that the editor can take it back.
    if (!open)
        if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            focus->clearFocus();
    setVisible(open);
    m_divider->setVisible(open);
    if (open) {
        m_log.resetErrorCount();
        redraw();
        // Has to follow redraw(), since setContent() keeps the old scroll position and would bring
        // back the one from the last time the panel was open.
        m_body->verticalScrollBar()->setValue(0);
        m_body->setFocus();
    } else {
        // A redraw still waiting would be wasted on a hidden list; opening draws afresh anyway.
        m_redraw.stop();
    }
    // Emitted last, so that receivers find visibility, content and focus already settled.
    Q_EMIT openChanged(open);
}

void LogPanel::rebuildChips()
{
    // takeAt() hands the item over to the caller and gives null when none is left, which ends the
    // loop. Deleting a layout item does not delete its widget, hence the two deletes.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Taken from the whole log, not the filtered view, so the other chips stay available while one
    // filter is on.
    for (const LogChip &chip : logChips(m_log.entries())) {
        auto *button = new QToolButton(m_chipBox);
        // With no filter set, no chip is marked, even if its own filter would compare equal to the
        // empty one.
        const bool active = m_filter.active() && chip.filter == m_filter;
        button->setText(chip.name + QStringLiteral("  ") + QString::number(chip.count));
        button->setProperty("active", active);
        button->setToolTip(chipTooltip(chip, active));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, f = chip.filter, active] {
            // Clicking the chip that is on clears the filter; clicking another replaces it, so
            // filters do not add up.
            setFilter(active ? LogFilter{} : f);
        });
        m_chips->addWidget(button);
    }
    // The new chips may wrap into a different number of rows, so the layout's cached sizes are
    // dropped and the box asks its parent for a new height.
    m_chips->invalidate();
    m_chipBox->updateGeometry();
}

void LogPanel::setFilter(const LogFilter &filter)
{
    m_filter = filter;
    redraw();
}

void LogPanel::redraw()
{
    // A direct redraw already takes in the entries the timer was waiting to show, so the pending
    // one is cancelled.
    m_redraw.stop();
    rebuildChips();
    const LogView view = buildLogView(m_log.entries(), m_log.sessionId(), m_filter);
    // Open sections are remembered by key, not in the HTML, so they stay open although the whole
    // text is replaced.
    m_html = logBodyHtml(view, m_filter, m_openDetails, currentPalette(), m_log.now(), m_log.appName());
    m_body->setContent(m_html);
}

// Without a session the report covers all of them. The chip filter plays no part: the sessions are
// grouped from the full log.
void LogPanel::copyReport(std::optional<qint64> session)
{
    std::vector<LogSession> sessions = groupSessions(m_log.entries());
    // Keeps only the session asked for; an id that no longer exists leaves the list empty.
    if (session)
        std::erase_if(sessions, [id = *session](const LogSession &s) { return s.id != id; });
    const QString text = reportText(sessions, m_header, m_log.now());
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard)
        clipboard->setText(text);
    // setText() reports no failure, so the text is read back and success is announced only if it
    // matches.
    if (clipboard && clipboard->text() == text)
        m_status.show(QStringLiteral("Relatório copiado: pode colá-lo num email"));
    else
        m_status.show(QStringLiteral("Não foi possível copiar o relatório"));
}

// Returns at once; the log is cleared only when a later answer is yes. Asking again while the
// question is open counts as a no, because the second dialog is answered as cancelled.
void LogPanel::askClear()
{
    ConfirmOptions options;
    options.okText = QStringLiteral("Apagar");
    options.danger = true;
    m_dialogs.confirm(QStringLiteral("Apagar o registo todo (também o desta sessão)?"), options)
        .then(this, [this](bool yes) {
            if (!yes)
                return;
            m_log.clear();
            // The keys belong to entries that are gone, so they are dropped with them.
            m_openDetails.clear();
            redraw();
        });
}

void LogPanel::onLink(const QUrl &url)
{
    const QString target = url.toString();
    if (target.startsWith(QLatin1String("copy:"))) {
        // The link "copy:12" copies session 12. Text that is not a number converts to 0 and is
        // looked up as session 0.
        copyReport(target.mid(5).toLongLong());
    } else if (target.startsWith(QLatin1String("detail:"))) {
        const QString key = target.mid(7);
        // remove() returns false if the key was not in the set, so this one test toggles the
        // section: an open one closes, a closed one is inserted and opens.
        if (!m_openDetails.remove(key))
            m_openDetails.insert(key);
        redraw();
    }
}

void LogPanel::keyPressEvent(QKeyEvent *event)
{
    // With a dialog open, Escape is not taken here and goes on to the base class, so the panel
    // does not close underneath the dialog.
    if (event->key() == Qt::Key_Escape && !m_dialogs.anyOpen()) {
        toggleLog(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool LogPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_divider)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only the left button starts a drag; any other press returns false and goes on to the
        // divider as usual.
        m_dragging = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return m_dragging;
    case QEvent::MouseMove:
        if (m_dragging) {
            // Uses the global position because the divider moves along with the resize, so
            // coordinates relative to it would shift during the drag.
            const QPoint pointer = mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            // The right edge is taken as fixed and the left edge follows the pointer. At width
            // 400, a pointer 30 pixels left of the panel has x = -30 and gives 430; one 50 pixels
            // inside gives 350, both before clamping.
            setPanelWidth(width() - pointer.x());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            // Stored once at the end of the drag rather than on each move, under the key the
            // constructor reads.
            m_settings.set("logW", width());
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::app
