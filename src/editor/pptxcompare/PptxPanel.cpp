/*
 * Shows the differences as a list of entries with buttons and reports what the user picks through
 * signals; it changes no text itself. show() rebuilds the list from scratch, and the signals carry
 * an entry's index in the list last shown, so an index is good only until the next show(). The
 * panel filters the events of the entry frames, which lets clicks, arrow keys, Home, End and
 * Escape work on them.
 */
#include "editor/pptxcompare/PptxPanel.h"

#include "services/KeyNotation.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace ombrel::editor {

PptxPanel::PptxPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pptxPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Comparar com o PowerPoint"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title);
    head->addStretch();
    m_applyAll = new QPushButton(QStringLiteral("Aplicar todas"), this);
    m_applyAll->setObjectName(QStringLiteral("cmpApplyAll"));
    m_applyAll->setToolTip(QStringLiteral("Aplicar todas as diferenças (desfaz-se com ") + app::shownAccelerator(QStringLiteral("CmdOrCtrl+Z"))
                            + QLatin1Char(')'));
    connect(m_applyAll, &QPushButton::clicked, this, &PptxPanel::applyAll);
    head->addWidget(m_applyAll);
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("cmpClose"));
    close->setToolTip(QStringLiteral("Voltar ao preview"));
    close->setAccessibleName(QStringLiteral("Voltar ao preview"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &PptxPanel::closeRequested);
    head->addWidget(close);
    column->addLayout(head);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("cmpSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::RichText);
    // The summary is rich text and may hold a link; activating it asks for the ignored
    // differences.
    connect(m_summary, &QLabel::linkActivated, this, &PptxPanel::showIgnored);
    column->addWidget(m_summary);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("cmpEmpty"));
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);

    auto *scroll = new QScrollArea(this);
    // The list follows the width of the view, so the word-wrapped labels can wrap instead of
    // running off to the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    // This stretch keeps the entries at the top and must stay the last thing in the layout: show()
    // inserts in front of it.
    m_rows->addStretch();
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
}

// Replaces the whole list and keeps the keyboard focus near where it was. `summary` and each
// entry's `html` are set as rich text, so the caller must have escaped plain text in them.
void PptxPanel::show(const QString &summary, const QList<CmpEntry> &entries, bool canApplyAll, const QString &empty)
{
    // Has to be read before m_entries is cleared below.
    const int focused = focusedEntry();
    m_summary->setText(summary);
    m_shown = entries;
    m_applyAll->setVisible(canApplyAll);
    m_empty->setText(empty);
    m_empty->setVisible(entries.isEmpty() && !empty.isEmpty());
    // Deletion waits for the event loop, because the click that leads here may come from a button
    // inside one of these frames.
    for (QWidget *w : std::as_const(m_entries))
        w->deleteLater();
    m_entries.clear();
    for (int i = 0; i < entries.size(); ++i) {
        const CmpEntry &e = entries[i];
        auto *frame = new QFrame(m_list);
        frame->setObjectName(QStringLiteral("cmpEntry"));
        frame->setFrameShape(QFrame::StyledPanel);
        // Lets an entry take the focus by Tab and by click, which the key handling in
        // eventFilter() depends on.
        frame->setFocusPolicy(Qt::StrongFocus);
        frame->installEventFilter(this);
        auto *rows = new QVBoxLayout(frame);
        rows->setContentsMargins(8, 6, 8, 6);
        auto *top = new QHBoxLayout;
        auto *what = new QLabel(frame);
        what->setTextFormat(Qt::RichText);
        QString line;
        if (!e.number.isEmpty())
            line += QStringLiteral("<b>") + e.number.toHtmlEscaped() + QStringLiteral("</b> ");
        line += e.label.toHtmlEscaped();
        if (!e.where.isEmpty())
            line += QStringLiteral(" · <small>") + e.where.toHtmlEscaped() + QStringLiteral("</small>");
        what->setText(line);
        top->addWidget(what, 1);
        if (e.applied) {
            top->addWidget(new QLabel(QStringLiteral("✓ Aplicada"), frame));
            auto *revert = new QPushButton(QStringLiteral("Reverter"), frame);
            revert->setToolTip(QStringLiteral("Voltar ao que estava no ficheiro"));
            // The signal needs this-> because the local button has the same name; the same goes
            // for apply and ignore below.
            connect(revert, &QPushButton::clicked, this, [this, i] { Q_EMIT this->revert(i); });
            top->addWidget(revert);
        } else {
            auto *apply = new QPushButton(QStringLiteral("Aplicar"), frame);
            apply->setObjectName(QStringLiteral("cmpApply"));
            connect(apply, &QPushButton::clicked, this, [this, i] { Q_EMIT this->apply(i); });
            auto *ignore = new QPushButton(QStringLiteral("Ignorar"), frame);
            ignore->setObjectName(QStringLiteral("cmpIgnore"));
            connect(ignore, &QPushButton::clicked, this, [this, i] { Q_EMIT this->ignore(i); });
            top->addWidget(apply);
            top->addWidget(ignore);
        }
        rows->addLayout(top);
        auto *content = new QLabel(frame);
        content->setObjectName(QStringLiteral("cmpContent"));
        content->setTextFormat(Qt::RichText);
        content->setWordWrap(true);
        content->setText(e.html);
        rows->addWidget(content);
        // The last item is the stretch, so the new frame goes just before it.
        m_rows->insertWidget(m_rows->count() - 1, frame);
        m_entries << frame;
    }
    // If the list got shorter, the focus goes to the new last entry: index 4 with four entries
    // left becomes 3.
    if (focused >= 0 && !m_entries.isEmpty())
        m_entries[std::min(focused, int(m_entries.size()) - 1)]->setFocus();
}

// An index out of range, as with an empty list or -1, gives the focus to the panel itself.
void PptxPanel::focusEntry(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries[index]->setFocus();
    else
        setFocus();
}

// Looks at the frames themselves: while a button inside an entry has the focus, the result is -1.
int PptxPanel::focusedEntry() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->hasFocus())
            return i;
    return -1;
}

bool PptxPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer is only compared, not used. Frames waiting for deletion are no longer in
    // m_entries, so their late events pass through untouched.
    const int index = int(m_entries.indexOf(static_cast<QWidget *>(watched)));
    if (index < 0)
        return false;
    // A press with any mouse button chooses the entry and goes no further.
    if (event->type() == QEvent::MouseButtonPress) {
        m_entries[index]->setFocus();
        Q_EMIT entryChosen(index);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    int next = -1;
    // Up and Down stop at the ends instead of wrapping. On the first entry Up gives 0 again, and
    // entryChosen(0) is still sent. The list cannot be empty here, since the watched frame was
    // found in it.
    switch (key->key()) {
    case Qt::Key_Up: next = std::max(0, index - 1); break;
    case Qt::Key_Down: next = std::min(int(m_entries.size()) - 1, index + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = int(m_entries.size()) - 1; break;
    case Qt::Key_Escape: Q_EMIT closeRequested(); return true;
    // Other keys are left to the frame's normal handling.
    default: return false;
    }
    m_entries[next]->setFocus();
    Q_EMIT entryChosen(next);
    return true;
}

} // namespace ombrel::editor
