/*
 * Shows the blocks with messages as a list drawn by its own delegate, with a summary and a
 * spelling line above and a plain notice in the list's place when there are none. Items carry just
 * an index into `m_entries`, from which the delegate reads what it paints. Keys and clicks are
 * caught in the event filter and reported as signals with the block's index; the panel does not
 * move the editor itself. The selected item stands for the block at the cursor, while the list's
 * current row is the starting point for the keys, and the two are set separately.
 */
#include "editor/warnings/WarningsPanel.h"

#include "editor/panes/PaneHead.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace ombrel::editor {

namespace {

// Holds the entry's index in `m_entries`.
constexpr int entryRole = Qt::UserRole + 1;
constexpr int numberWidth = 52;
constexpr int pad = 6;

// An entry: the number on the left; errors, warnings and up to three text rows beside it.
class EntryDelegate : public QStyledItemDelegate {
public:
    // Both arguments are kept as references, so they must outlive the delegate and be changed in
    // place; the panel passes its own members.
    EntryDelegate(const QList<WarningEntry> &entries, const WarningColours &colours, QObject *parent)
        : QStyledItemDelegate(parent), m_entries(entries), m_colours(colours)
    {
    }

    // Must give as many rows as paint() draws, because sizeHint() takes the height from it.
    static QStringList rows(const WarningEntry &e)
    {
        QStringList r;
        if (!e.errors.isEmpty())
            r << e.errors;
        if (!e.warnings.isEmpty())
            r << e.warnings;
        return r + e.rows;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int i = index.data(entryRole).toInt();
        // An index past the entries counts as one row here and is skipped in paint(). An entry
        // with errors, warnings and three text rows has five rows, so its height is five line
        // spacings plus 12 pixels.
        const int n = i < m_entries.size() ? int(rows(m_entries[i]).size()) : 1;
        return QSize(option.rect.width(), n * QFontMetrics(option.font).lineSpacing() + 2 * pad);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int i = index.data(entryRole).toInt();
        if (i >= m_entries.size())
            return;
        const WarningEntry &e = m_entries[i];
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            p->fillRect(option.rect, m_colours.current);
        // The dotted frame follows the focused current row, which need not be the selected one.
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(m_colours.fg, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        const QFontMetrics fm(option.font);
        const int lh = fm.lineSpacing();
        QRect r = option.rect.adjusted(pad, pad, -pad, -pad);
        QFont bold = option.font;
        bold.setBold(selected);
        p->setFont(bold);
        p->setPen(m_colours.fg);
        // The number is right-aligned in 46 pixels (52 less 6), which leaves a gap of 6 before the
        // texts.
        p->drawText(QRect(r.left(), r.top(), numberWidth - pad, lh), Qt::AlignRight | Qt::AlignVCenter, e.number);
        p->setFont(option.font);
        const int x = r.left() + numberWidth;
        const int w = r.right() - x;
        int y = r.top();
        // Draws one line and moves `y` down; a text too wide for the column is cut with an
        // ellipsis, never wrapped, so the height from sizeHint() holds.
        auto row = [&](const QString &text, const QColor &colour) {
            p->setPen(colour);
            p->drawText(QRect(x, y, w, lh), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, w));
            y += lh;
        };
        if (!e.errors.isEmpty())
            row(e.errors, m_colours.err);
        if (!e.warnings.isEmpty())
            row(e.warnings, m_colours.warn);
        for (const QString &text : e.rows)
            row(text, m_colours.mut);
        p->restore();
    }

private:
    const QList<WarningEntry> &m_entries;
    const WarningColours &m_colours;
};

// The delegate paints the entry itself, so this is the wording for screen readers: "12 · ✖ … · ⚠
// …: first row / second row".
QString accessibleText(const WarningEntry &e)
{
    QStringList parts{e.number};
    if (!e.errors.isEmpty())
        parts << e.errors;
    if (!e.warnings.isEmpty())
        parts << e.warnings;
    return parts.join(QStringLiteral(" · ")) + QStringLiteral(": ") + e.rows.join(QStringLiteral(" / "));
}

} // namespace

WarningsPanel::WarningsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("warnPane"));
    setAccessibleName(QStringLiteral("Lista de avisos"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new PaneHead(this);
    head->add(new QLabel(QStringLiteral("<b>Avisos</b>"), head), true);
    m_close = head->closeButton("warnClose", QStringLiteral("Voltar ao preview"));
    column->addWidget(head);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("warnSummary"));
    m_summary->setContentsMargins(10, 2, 10, 6);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    m_spelling = new QLabel(this);
    m_spelling->setObjectName(QStringLiteral("warnSpelling"));
    m_spelling->setContentsMargins(10, 0, 10, 6);
    m_spelling->setWordWrap(true);
    // Shown literally, so that text looking like markup is not taken as rich text.
    m_spelling->setTextFormat(Qt::PlainText);
    m_spelling->hide();
    column->addWidget(m_spelling);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("warnList"));
    m_list->setAccessibleName(QStringLiteral("Avisos"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Entries differ in height with their number of rows, so each needs its own size hint.
    m_list->setUniformItemSizes(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new EntryDelegate(m_entries, m_colours, m_list));
    m_list->installEventFilter(this);
    // Mouse presses arrive at the viewport and keys at the list itself, so the filter has to watch
    // both.
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    m_none = new QLabel(QStringLiteral("Sem avisos. 👍"), this);
    m_none->setAlignment(Qt::AlignCenter);
    column->addWidget(m_none, 1);
    m_none->hide();

    setFocusProxy(m_list);
    connect(m_close, &QToolButton::clicked, this, &WarningsPanel::closeRequested);
}

void WarningsPanel::setColours(const WarningColours &colours)
{
    m_colours = colours;
    // The delegate reads `m_colours` by reference, so a repaint is enough.
    m_list->viewport()->update();
}

void WarningsPanel::setSpelling(const QString &text)
{
    m_spelling->setText(text);
    m_spelling->setVisible(!text.isEmpty());
}

void WarningsPanel::setEntries(const QList<WarningEntry> &entries, const QString &summary)
{
    // Taken before clear(), which loses both the current row and the place of the keyboard.
    const int keep = m_list->currentRow();
    const bool hadFocus = m_list->hasFocus();
    m_entries = entries;
    {
        // Filling the list is not a choice by the operator, so the list's own signals are held
        // back meanwhile.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            auto *item = new QListWidgetItem(m_list);
            item->setData(entryRole, int(i));
            item->setData(Qt::AccessibleTextRole, accessibleText(m_entries[i]));
            item->setText(accessibleText(m_entries[i]));
        }
        // NoUpdate moves the current row without selecting it. The row is kept by position, not by
        // block, and is dropped when the new list is shorter.
        if (keep >= 0 && keep < m_list->count())
            m_list->setCurrentRow(keep, QItemSelectionModel::NoUpdate);
    }
    const bool none = m_entries.isEmpty();
    m_summary->setText(summary);
    m_summary->setVisible(!none);
    m_list->setVisible(!none);
    m_none->setVisible(none);
    // With no entries the list is hidden, so the panel has to take the focus itself; the proxy
    // must be gone before setFocus(), which would otherwise pass the focus on to the hidden list.
    setFocusProxy(none ? nullptr : m_list);
    if (hadFocus && none)
        setFocus();
}

void WarningsPanel::setCurrentBlock(int block)
{
    const QSignalBlocker quiet(m_list);
    // Cleared first, so a block without an entry leaves nothing selected; the current row then
    // stays where it was for the next key.
    m_list->clearSelection();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].block == block) {
            m_list->item(int(i))->setSelected(true);
            m_list->setCurrentRow(int(i), QItemSelectionModel::NoUpdate);
            m_list->scrollToItem(m_list->item(int(i)));
            break;
        }
    m_list->viewport()->update();
}

int WarningsPanel::currentEntry() const
{
    // Reads the selection rather than currentRow(), which may still point to an entry the cursor
    // has left.
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void WarningsPanel::focusList()
{
    if (m_entries.isEmpty()) {
        setFocus();
        return;
    }
    // With nothing selected, the keys start from the first entry.
    const int at = std::max(0, currentEntry());
    m_list->setCurrentRow(at, QItemSelectionModel::NoUpdate);
    m_list->setFocus(Qt::OtherFocusReason);
}

bool WarningsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Key presses with Ctrl or Alt are not handled here and go on to the list.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Without a current row this is -1, and both Up and Down lead to row 0. In an empty list
        // `last` is -1, so the range test below fails and no entry is reported.
        int row = m_list->currentRow();
        const int last = m_list->count() - 1;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: row = std::max(0, row - 1); break;
        case Qt::Key_Down:
        case Qt::Key_Right: row = std::min(last, row + 1); break;
        case Qt::Key_Home: row = 0; break;
        case Qt::Key_End: row = last; break;
        case Qt::Key_Escape: Q_EMIT escapePressed(); return true;
        default: return false;
        }
        if (row >= 0 && row <= last) {
            // Moves the current row only; the selection changes when the receiver of entryReached
            // calls setCurrentBlock(). At either end the same entry is reported again.
            m_list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
            Q_EMIT entryReached(m_entries[row].block);
        }
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QListWidgetItem *item = m_list->itemAt(mouse->position().toPoint());
        if (item && mouse->button() == Qt::LeftButton) {
            // List rows and `m_entries` share one order, so the row serves as the index. Returning
            // true keeps the press from the list's own selection handling.
            Q_EMIT entryClicked(m_entries[m_list->row(item)].block);
            return true;
        }
        // A press beside the entries, or with another button, only brings the keyboard to the
        // list.
        focusList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::editor
