/*
 * Shows the console's steps as painted rows and reports clicks by row index. rebuild() takes the
 * model and the fit verdicts and creates items that hold little more than their index; the
 * delegate then reads model, verdicts and colours back from the list while it paints. pieces()
 * feeds both the painted row and its tip, so the two agree. The list keeps a pointer to the model,
 * not a copy, so the model must outlive its use here, and rebuild() must follow a change in the
 * number of steps.
 */
#include "presentation/console/StepList.h"

#include "presentation/console/ConsoleModel.h"
#include "script/Dashes.h"
#include "script/Markup.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace ombrel::presentation {

namespace {

constexpr int stepRole = Qt::UserRole + 1;
constexpr int rowHeight = 30;

// Fits gives an empty string, which tipAt() skips.
QString fitTip(Fit fit)
{
    switch (fit) {
    case Fit::Wide: return QStringLiteral("Não cabe na projeção: uma linha é mais larga do que a área das legendas");
    case Fit::Tall: return QStringLiteral("Não cabe na projeção: as linhas não cabem na altura da área das legendas");
    case Fit::Both:
        return QStringLiteral("Não cabe na projeção: uma linha é mais larga do que a área das legendas e as linhas não "
                              "cabem na altura");
    case Fit::Fits: break;
    }
    return {};
}

// The parts of a row, left to right, each with its colour and tip.
struct Piece {
    QString text;
    QColor colour;
    bool cap = false;
    QString tip;
};

// `i` is a row of the current mode, while verdicts and marks are looked up by m.steps()[i]. The
// order matters: paint() drops what no longer fits on the right, so the verdict and the errors
// come before the marks and the notes.
QList<Piece> pieces(const ConsoleModel &m, const QList<Fit> &verdicts, int i, const ConsoleColours &c, bool dim)
{
    const Step &s = m.step(i);
    const QColor text = dim ? c.mut : c.fg;
    QList<Piece> out;
    if (s.tira)
        out << Piece{QStringLiteral("TIRA"), c.mut, true, {}};
    else
        out << Piece{stepPlainText(s.lines), text, false, {}};
    // stepsOf() leaves the [TIRA] steps out in Focon mode, so the surtitle before one has to show
    // it.
    if (!s.tira && s.tiraAfter && m.mode() == ConsoleMode::Focon)
        out << Piece{QStringLiteral("TIRA"), c.mut, true, {}};
    // A step with no verdict yet counts as fitting, so a short or empty verdict list gives no
    // warning.
    const Fit fit = verdicts.value(m.steps()[i], Fit::Fits);
    if (fit != Fit::Fits)
        out << Piece{QStringLiteral("⚠ não cabe"), c.warn, false, fitTip(fit)};
    for (const QString &e : s.err)
        out << Piece{QStringLiteral("✖ ") + e, c.err, false, QStringLiteral("Erro no texto da legenda, como no editor")};
    for (const Mark &mark : m.marksOf(m.steps()[i])) {
        // Finds the mark's type by trying the known keys; a mark whose type matches none of them
        // gets no piece.
        for (QChar key : QStringLiteral("TDJRA"))
            if (const MarkType *t = markTypeOf(key); t && QLatin1String(t->type) == mark.type)
                out << Piece{QStringLiteral("◆ ") + QString::fromUtf8(t->label), c.mark, false,
                             QStringLiteral("Marcada às %1: %2 outra vez tira a marca")
                                 .arg(QDateTime::fromMSecsSinceEpoch(mark.at).toString(QStringLiteral("HH:mm")), t->key)};
    }
    for (const QString &note : s.notes)
        out << Piece{QStringLiteral("# ") + note, c.note, false, {}};
    return out;
}

class StepDelegate : public QStyledItemDelegate {
public:
    // The list is the parent because a Qt view does not own its delegate; this also keeps m_list
    // valid for the delegate's life.
    explicit StepDelegate(StepList *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), rowHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ConsoleModel *m = m_list->model();
        const int i = index.data(stepRole).toInt();
        // The model may have changed since the last rebuild(), so a row beyond its count is left
        // blank.
        if (!m || i < 0 || i >= m->count())
            return;
        const ConsoleColours &c = m_list->colours();
        p->save();
        const QRect r = option.rect;
        // When one row is both live and cue, the live colours win throughout.
        const bool live = i == m->live();
        const bool cue = i == m->cue();
        if (live)
            p->fillRect(r, m->black() ? c.line : c.airsoft);
        else if (cue)
            p->fillRect(r, c.accsoft);
        if (live || cue) {
            p->fillRect(QRect(r.left(), r.top(), 4, r.height()), live ? (m->black() ? c.black : c.air) : c.acc);
        }
        // Rows before the live one are muted: with row 5 live, rows 0 to 4. With nothing live (a
        // negative index) no row is.
        const bool dim = m->live() >= 0 && i < m->live();
        QFont numberFont(QStringLiteral("JetBrains Mono"));
        numberFont.setPixelSize(14);
        numberFont.setBold(live || cue);
        p->setFont(numberFont);
        p->setPen(live ? (m->black() ? c.black : c.air) : cue ? c.acc : dim ? c.mut : c.fg);
        // The number ends at 64 pixels from the left edge, 12 before the text starts at 76.
        p->drawText(QRect(r.left() + 8, r.top(), 56, r.height()), Qt::AlignRight | Qt::AlignVCenter, m->displayNumber(i));
        QFont f = option.font;
        f.setPixelSize(14);
        p->setFont(f);
        const QFontMetrics fm(f);
        int x = r.left() + 76;
        const QList<Piece> parts = pieces(*m, m_list->verdicts(), i, c, dim);
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const Piece &piece = parts[k];
            if (x >= r.right())
                break;
            // The text leaves room for what follows it: a verdict or an error must show.
            const int room = k == 0 && parts.size() > 1 ? (r.right() - x) * 3 / 5 : r.right() - x;
            // A cap is 10 pixels wider than its text, to leave space inside its border.
            const int w = std::min(fm.horizontalAdvance(piece.text) + (piece.cap ? 10 : 0), room);
            if (piece.cap) {
                p->setPen(QPen(piece.colour, 1));
                p->setBrush(Qt::NoBrush);
                p->drawRoundedRect(QRect(x, r.top() + 6, w, r.height() - 12), 3, 3);
                p->drawText(QRect(x, r.top(), w, r.height()), Qt::AlignCenter, piece.text);
            } else {
                p->setPen(piece.colour);
                p->drawText(QRect(x, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                            fm.elidedText(piece.text, Qt::ElideRight, w));
            }
            x += w + 12;
        }
        p->setPen(c.line);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    StepList *m_list;
};

} // namespace

QString stepPlainText(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << script::fmt::plain(script::normaliseDashes(line));
    return out.join(QStringLiteral(" / "));
}

StepList::StepList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("steps"));
    setAccessibleName(QStringLiteral("Lista de legendas"));
    setItemDelegate(new StepDelegate(this));
    // Holds because sizeHint() gives the same height for every row.
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    // The live and cue rows come from the model, so Qt's own selection would be a second,
    // conflicting highlight. Clicks are still reported.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT stepClicked(item->data(stepRole).toInt());
    });
    // The first click of a double click has already gone out as stepClicked, so a receiver gets
    // both signals.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT stepDoubleClicked(item->data(stepRole).toInt());
    });
}

void StepList::setColours(const ConsoleColours &colours)
{
    m_colours = colours;
    // An item view paints on its viewport, so updating the list widget itself would not redraw the
    // rows.
    viewport()->update();
}

void StepList::rebuild(const ConsoleModel &model, const QList<Fit> &verdicts)
{
    m_model = &model;
    m_verdicts = verdicts;
    // With an unchanged count the items stay, since their index is still right and the rest is
    // read from the model at painting time.
    if (count() != model.count()) {
        clear();
        for (int i = 0; i < model.count(); ++i) {
            // Passing the list as parent appends the item and hands over its ownership.
            auto *item = new QListWidgetItem(this);
            item->setData(stepRole, i);
        }
    }
    // The delegate draws the rows and the items have no display text, so a screen reader depends
    // on this one. It is renewed even when the items stay.
    for (int i = 0; i < model.count(); ++i) {
        const Step &s = model.step(i);
        const QString text = model.displayNumber(i) + QStringLiteral(": ")
                             + (s.tira ? QStringLiteral("TIRA") : stepPlainText(s.lines));
        item(i)->setData(Qt::AccessibleTextRole, text);
    }
    viewport()->update();
}

void StepList::scrollToStep(int step, bool middle)
{
    // A negative step, such as when nothing is live, leaves the scroll position alone.
    if (step < 0 || step >= count())
        return;
    scrollToItem(item(step), middle ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

// The tips belong to the whole row, not to the piece under the pointer, so a warning cut off at
// the right edge can still be read. Several tips are joined one per line.
QString StepList::tipAt(QPoint pos) const
{
    const QListWidgetItem *at = itemAt(pos);
    if (!at || !m_model)
        return {};
    const int i = at->data(stepRole).toInt();
    QStringList tips;
    for (const Piece &piece : pieces(*m_model, m_verdicts, i, m_colours, false))
        if (!piece.tip.isEmpty())
            tips << piece.tip;
    return tips.join(QLatin1Char('\n'));
}

} // namespace ombrel::presentation
