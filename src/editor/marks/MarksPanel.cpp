/*
 * Shows the rehearsal marks as a list of sessions, each with a heading and one focusable row per
 * mark. show() rebuilds the whole body from the data it is given and carries over scroll position,
 * focus and current-line highlight. m_rows and m_rowLines run in parallel, so index i in both is
 * the same mark. The panel changes no marks itself: buttons, clicks and keys become signals that
 * carry the mark's or session's id. Keys for the rows and the panel pass through eventFilter().
 */
#include "editor/marks/MarksPanel.h"

#include "editor/panes/PaneHead.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ombrel::editor {

namespace {

// Plain text, so that script text containing markup characters is shown as written and not read as
// rich text.
QLabel *plainLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

QToolButton *button(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(text);
    if (!tip.isEmpty())
        b->setAccessibleDescription(tip);
    return b;
}

} // namespace

MarksPanel::MarksPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marksPane"));
    setAccessibleName(QStringLiteral("Marcas do ensaio"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new PaneHead(this);
    auto *title = new QLabel(QStringLiteral("Marcas do ensaio"), head);
    title->setObjectName(QStringLiteral("paneTitle"));
    head->add(title, true);
    m_close = head->closeButton("mkClose", QStringLiteral("Voltar ao preview"));
    connect(m_close, &QToolButton::clicked, this, &MarksPanel::closeRequested);
    column->addWidget(head);

    auto *top = new QWidget(this);
    auto *topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(10, 6, 10, 6);
    m_summary = plainLabel({}, top, "mkSummary");
    m_pending = plainLabel(QStringLiteral("Ainda não gravadas no ficheiro (guardadas na app; ver o Registo)"), top,
                           "mkPending");
    topColumn->addWidget(m_summary);
    topColumn->addWidget(m_pending);
    auto *filters = new QHBoxLayout;
    m_all = button(QStringLiteral("Todas"), {}, top);
    m_open = button(QStringLiteral("Por rever"), {}, top);
    // Makes the two filter buttons exclusive. Clicking one only emits filterChosen(); the list
    // changes when show() is called again.
    auto *group = new QButtonGroup(this);
    for (QToolButton *b : {m_all, m_open}) {
        b->setCheckable(true);
        group->addButton(b);
        filters->addWidget(b);
    }
    filters->addStretch(1);
    topColumn->addLayout(filters);
    // Uses clicked, which setChecked() does not emit, so show() can set the current filter without
    // asking for it again.
    connect(m_all, &QToolButton::clicked, this, [this] { Q_EMIT filterChosen(false); });
    connect(m_open, &QToolButton::clicked, this, [this] { Q_EMIT filterChosen(true); });
    column->addWidget(top);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll, 1);
    // Filters the panel's own events as well, so undo and Escape that reach it from a child also
    // work when there are no rows.
    installEventFilter(this);
}

// The pending line changes at once; the location lines in the rows take the colour when show()
// next builds them.
void MarksPanel::setWarnColour(const QColor &colour)
{
    m_warn = colour;
    m_pending->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
}

// Needs m_body to be the new body already, as rowOf() does, since both make it the parent of what
// they return.
QWidget *MarksPanel::sessionHead(const SessionRows &session)
{
    auto *box = new QWidget(m_body);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 10, 0, 2);
    auto *row = new QHBoxLayout;
    auto *heading = plainLabel(session.heading, box);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    row->addWidget(heading, 1);
    row->addWidget(plainLabel(QStringLiteral("%1 por rever").arg(session.open), box));
    auto *remove = button(QStringLiteral("Apagar…"), QStringLiteral("Apagar do ficheiro das marcas as marcas desta apresentação"), box);
    // The id is copied because the session belongs to the caller's data and the click comes long
    // after show() has returned.
    connect(remove, &QToolButton::clicked, this, [this, id = session.id] { Q_EMIT deleteChosen(id); });
    row->addWidget(remove);
    column->addLayout(row);
    if (!session.version.isEmpty()) {
        auto *version = plainLabel(QStringLiteral("versão apresentada: ") + session.version, box);
        version->setToolTip(QStringLiteral("Versão gravada em Versões/ quando se marcou: o texto que estava a ser projetado"));
        column->addWidget(version);
    }
    return box;
}

QWidget *MarksPanel::rowOf(const MarkRow &mark)
{
    auto *row = new QFrame(m_body);
    // The object name carries the mark's id. The event filter and moveFocus() read it back for
    // their signals, and show() uses it to find the same mark's row after a rebuild.
    row->setObjectName(mark.id);
    row->setFocusPolicy(Qt::StrongFocus);
    row->setFrameShape(QFrame::StyledPanel);
    row->setAccessibleName(QStringLiteral("%1 ◆ %2").arg(mark.number, mark.label));
    row->setAccessibleDescription(mark.text.join(QLatin1Char(' ')));
    row->installEventFilter(this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(3);

    auto *line = new QHBoxLayout;
    auto *number = plainLabel(mark.number, row);
    number->setWordWrap(false);
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    line->addWidget(number);
    line->addWidget(plainLabel(QStringLiteral("◆ ") + mark.label, row), 1);
    auto *time = plainLabel(mark.time, row);
    time->setWordWrap(false);
    time->setToolTip(mark.timeTip);
    line->addWidget(time);
    column->addLayout(line);
    if (!mark.where.isEmpty()) {
        auto *where = plainLabel(mark.where, row);
        where->setStyleSheet(QStringLiteral("color: %1").arg(m_warn.name()));
        column->addWidget(where);
    }
    auto *text = plainLabel(mark.text.join(QLatin1Char('\n')), row);
    text->setEnabled(false);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    // Every action of the row goes through here, so each is a child of the row and is deleted with
    // it.
    auto addButton = [&](const QString &label, const QString &tip, auto fn) {
        QToolButton *b = button(label, tip, row);
        connect(b, &QToolButton::clicked, this, fn);
        buttons->addWidget(b);
    };
    // A copy for the lambdas, which outlive the reference to the mark.
    const QString id = mark.id;
    // An open mark offers its own action, if it has a button text, and two ways to settle it. A
    // settled one shows its result and can only be reopened.
    if (mark.open()) {
        if (!mark.button.isEmpty())
            addButton(mark.button, {}, [this, id] { Q_EMIT applyChosen(id); });
        addButton(QStringLiteral("Feito"), QStringLiteral("Já está tratada"), [this, id] { Q_EMIT stateChosen(id, QStringLiteral("done")); });
        addButton(QStringLiteral("Sem alteração"), QStringLiteral("Fica como está"),
                  [this, id] { Q_EMIT stateChosen(id, QStringLiteral("same")); });
    } else {
        // Any settled state other than "done" is shown as "Sem alteração".
        buttons->addWidget(plainLabel(mark.state == QLatin1String("done") ? QStringLiteral("✓ Feito")
                                                                           : QStringLiteral("Sem alteração"), row));
        addButton(QStringLiteral("Voltar a por rever"), {}, [this, id] { Q_EMIT stateChosen(id, QStringLiteral("open")); });
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return row;
}

// Replaces all rows, so row pointers kept from before a call are no longer valid. What must
// survive is read first, from the old widgets, and put back at the end.
void MarksPanel::show(const MarksReviewData &data, bool onlyOpen, const QString &fileName, bool pending)
{
    const int scrolled = m_scroll->verticalScrollBar()->value();
    QString focused;
    // Must run before m_rows is cleared. Only focus on a row itself is remembered, by id; focus on
    // a button within a row is not.
    if (QWidget *f = QApplication::focusWidget(); f && m_rows.contains(f))
        focused = f->objectName();

    // The file name is inserted last, so a "%1" within it is not taken for a placeholder. Two open
    // marks of seven read "2 por rever, de 7" and the name.
    m_summary->setText(data.total > 0 ? QStringLiteral("%1 por rever, de %2 · %3").arg(data.open).arg(data.total).arg(fileName)
                                      : QString());
    m_summary->setVisible(data.total > 0);
    m_pending->setVisible(pending);
    m_all->setVisible(data.total > 0);
    m_open->setVisible(data.total > 0);
    (onlyOpen ? m_open : m_all)->setChecked(true);

    // Emptied before the old body is deleted, so that neither list is left pointing at rows that
    // are gone.
    m_rows.clear();
    m_rowLines.clear();
    // Has no parent until setWidget() below, which hands it over to the scroll area.
    m_body = new QWidget;
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(10, 0, 10, 10);
    if (data.total == 0) {
        m_column->addWidget(plainLabel(QStringLiteral("Este ficheiro não tem marcas do ensaio."), m_body, "mkNone"));
        auto *hint = plainLabel(QStringLiteral("No modo apresentação, T (falta TIRA), D (dividir), J (juntar com a anterior), "
                                               "R (rever texto / marcações) e A (apagar legenda) marcam a legenda no ar."),
                                m_body);
        hint->setEnabled(false);
        m_column->addWidget(hint);
    } else if (onlyOpen && data.open == 0) {
        m_column->addWidget(plainLabel(QStringLiteral("Tudo revisto. 👍"), m_body, "mkNone"));
    }
    for (const SessionRows &session : data.sessions) {
        m_column->addWidget(sessionHead(session));
        for (const MarkRow &mark : session.rows) {
            QWidget *row = rowOf(mark);
            m_column->addWidget(row);
            m_rows << row;
            // Added together with the row to keep the two lists in step.
            m_rowLines << std::pair(mark.firstLine, mark.lastLine);
        }
    }
    m_column->addStretch(1);
    m_scroll->setWidget(m_body);   // the previous body goes
    // The new rows carry no highlight yet, so the remembered line is applied again.
    setCurrentLine(m_currentLine);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // If the focused mark is no longer listed, for example because it was settled under the "Por
    // rever" filter, no row takes the focus.
    for (QWidget *row : m_rows)
        if (!focused.isEmpty() && row->objectName() == focused)
            row->setFocus();
}

// Highlights every row whose line range contains the line, both ends included: 12–14 matches 14
// but not 15. A negative line, or a row with a negative first line, matches nothing. The line is
// kept for the next show().
void MarksPanel::setCurrentLine(int line)
{
    m_currentLine = line;
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto [first, last] = m_rowLines[i];
        const bool current = line >= 0 && first >= 0 && line >= first && line <= last;
        // Setting a style sheet makes Qt restyle the row, so rows whose state stays the same are
        // left alone. A new row has no property yet, which reads as false.
        if (m_rows[i]->property("current").toBool() == current)
            continue;
        m_rows[i]->setProperty("current", current);
        // ".QFrame": the row itself, not the labels inside it.
        m_rows[i]->setStyleSheet(current ? QStringLiteral(".QFrame { border: 2px solid palette(highlight); }") : QString());
    }
}

// With an empty list the close button takes the focus, so the keyboard still has a place in the
// panel.
void MarksPanel::focusRows()
{
    if (!m_rows.isEmpty())
        m_rows.first()->setFocus();
    else
        m_close->setFocus();
}

// `from` must be one of m_rows, which eventFilter() checks. With toEnd, only the sign of step
// counts: negative goes to the first row, otherwise to the last. Without it the move stops at
// either end and does not wrap.
void MarksPanel::moveFocus(QWidget *from, int step, bool toEnd)
{
    if (m_rows.isEmpty())
        return;
    int i = int(m_rows.indexOf(from));
    if (toEnd)
        i = step < 0 ? 0 : int(m_rows.size()) - 1;
    else
        i = std::clamp(i + step, 0, int(m_rows.size()) - 1);
    m_rows[i]->setFocus();
    m_scroll->ensureWidgetVisible(m_rows[i]);
    // Emitted for keyboard moves only, and also when the row stays the same, as with Up on the
    // first one. Enter or a click emits rowChosen() instead.
    Q_EMIT rowReached(m_rows[i]->objectName());
}

// Undo and Escape work from the panel and from any row, while the arrows, Home, End and Enter need
// a row. Returning true stops the key there; whatever is not used goes on to the usual handling.
bool MarksPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<QWidget *>(watched);
    const bool isRow = row && m_rows.contains(row);
    // Releases on the row's labels arrive here too, because a plain label leaves them to its
    // parent; the buttons keep their own clicks.
    if (event->type() == QEvent::MouseButtonRelease && isRow) {
        Q_EMIT rowChosen(row->objectName());
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Compares with the platform's standard undo shortcuts, not with one fixed key combination.
    if (key == QKeySequence::Undo) {
        Q_EMIT undoRequested();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return true;
    }
    if (!isRow)
        return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT rowChosen(row->objectName());
        return true;
    case Qt::Key_Up:
        moveFocus(row, -1, false);
        return true;
    case Qt::Key_Down:
        moveFocus(row, 1, false);
        return true;
    case Qt::Key_Home:
        moveFocus(row, -1, true);
        return true;
    case Qt::Key_End:
        moveFocus(row, 1, true);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace ombrel::editor
