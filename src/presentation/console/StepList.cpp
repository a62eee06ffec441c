/*
 * Draws the steps of a ConsoleModel as rows and tells assistive technology which row is live and
 * which is the cue. A row stores its index and what a screen reader needs; the delegate reads the
 * model, verdicts and colours back through the list each time it paints. pieces() lists what a row
 * says, place() fits that into the width and paint() draws it. tipAt() goes through pieces()
 * again, so tips and drawing share one source. rebuild() has to come before markRows(), as it
 * makes the rows that markRows() describes.
 */
#include "presentation/console/StepList.h"

#include "presentation/console/ConsoleModel.h"
#include "script/Dashes.h"
#include "script/Markup.h"
#include "services/widgets/FocusAccess.h"

#include <QAccessible>
#include <QDateTime>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace ombrel::presentation {

namespace {

constexpr int stepRole = Qt::UserRole + 1;
// Room kept free at the row's right end, so that a cut never touches the edge.
constexpr int rowEndPadding = 6;

int rowHeightFor(const QFont &font)
{
    // Seven pixels above and below the letter, and never under 30: a letter 18.4 high gives 19 +
    // 14 = 33, one 15 high gives 30.
    return std::max(30, int(std::ceil(QFontMetricsF(font).height())) + 14);
}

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
    // Drawn in a rounded frame, and left out rather than shortened when there is no room.
    bool cap = false;
    QString tip;
    // Ends the count of flags in place(): a note gets no room reserved for it.
    bool note = false;
};

struct PlacedPiece {
    // Index into the list given to place(), where paint() finds the colour and the kind.
    qsizetype piece;
    QString shown; // the text, or its start and "…"
    double x;
    double width;
};

// The order matters to place(): the text or [TIRA] comes first, then the flags, then the notes.
// `dim` changes only the colour of the text.
QList<Piece> pieces(const ConsoleModel &m, const QList<Fit> &verdicts, int i, const ConsoleColours &c, bool dim)
{
    const Step &s = m.step(i);
    const QColor text = dim ? c.mut : c.fg;
    QList<Piece> out;
    if (s.tira)
        out << Piece{QStringLiteral("TIRA"), c.mut, true, {}};
    else
        out << Piece{stepPlainText(s.lines), text, false, {}};
    // In Focon mode a [TIRA] has no row of its own, so the surtitle before it carries the sign.
    if (!s.tira && s.tiraAfter && m.mode() == ConsoleMode::Focon)
        out << Piece{QStringLiteral("TIRA"), c.mut, true, {}};
    // `i` is a row of the current mode, while verdicts and marks go by the index in the full list
    // of steps, hence m.steps()[i]. A step with no verdict yet counts as fitting.
    const Fit fit = verdicts.value(m.steps()[i], Fit::Fits);
    if (fit != Fit::Fits)
        out << Piece{QStringLiteral("⚠ não cabe"), c.warn, false, fitTip(fit)};
    for (const QString &e : s.err)
        out << Piece{QStringLiteral("✖ ") + e, c.err, false, QStringLiteral("Erro no texto da legenda, como no editor")};
    for (const Mark &mark : m.marksOf(m.steps()[i])) {
        // Looks for the type behind the mark by trying each key; a mark whose type none of them
        // has adds no piece.
        for (QChar key : QStringLiteral("TDJRA"))
            if (const MarkType *t = markTypeOf(key); t && QLatin1String(t->type) == mark.type)
                out << Piece{QStringLiteral("◆ ") + QString::fromUtf8(t->label), c.mark, false,
                             QStringLiteral("Marcada às %1: %2 outra vez tira a marca")
                                 .arg(QDateTime::fromMSecsSinceEpoch(mark.at).toString(QStringLiteral("HH:mm")), t->key)};
    }
    for (const QString &note : s.notes)
        out << Piece{QStringLiteral("# ") + note, c.note, false, {}, true};
    return out;
}

constexpr double pieceGap = 12;
constexpr double capPadding = 10;

// The pieces of a row placed left to right from `left`, cut only where the
// row is wider than the list. When it is, the text gives way first (down to
// two fifths of the row), so that a verdict, an error or a mark still shows;
// the notes come last and are cut at the edge.
QList<PlacedPiece> place(const QList<Piece> &parts, const QFontMetricsF &fm, double left, double right)
{
    // Full widths first, with a gap before each piece but the first, to know whether anything has
    // to be cut.
    QList<double> natural;
    double total = 0;
    for (const Piece &piece : parts) {
        natural << fm.horizontalAdvance(piece.text) + (piece.cap ? capPadding : 0);
        total += natural.last() + (natural.size() > 1 ? pieceGap : 0);
    }
    const double room = right - left;
    double textRoom = room;
    if (total > room && parts.size() > 1) {
        double flags = 0;
        for (qsizetype k = 1; k < parts.size() && !parts[k].note; ++k)
            flags += pieceGap + natural[k];
        // With room 500, a text of 450 and one flag of 80, the flags take 92 and the text gets
        // 408; the flag then starts at 420 and ends exactly at 500. Were the flags to take 400,
        // the text would still keep 200.
        textRoom = std::max(room - flags, std::min(natural[0], room * 2 / 5));
    }
    QList<PlacedPiece> out;
    double x = left;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const Piece &piece = parts[k];
        const double space = std::min(k == 0 ? textRoom : room, right - x);
        if (natural[k] <= space) {
            out << PlacedPiece{k, piece.text, x, natural[k]};
        } else {
            // A key cap is whole or not at all, and an ellipsis alone tells nothing.
            const QString shown = piece.cap ? QString() : fm.elidedText(piece.text, Qt::ElideRight, space);
            // Stops the whole row here: later pieces are not tried, even if a shorter one would
            // fit.
            if (shown.size() < 2)
                break;
            out << PlacedPiece{k, shown, x, fm.horizontalAdvance(shown)};
        }
        // Reached only after a piece was added, so out.last() exists.
        x = out.last().x + out.last().width + pieceGap;
    }
    return out;
}

QFont numberFontOf(const QFont &rowFont, bool bold)
{
    QFont f(QStringLiteral("JetBrains Mono"));
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the size really used.
    f.setPixelSize(rowFont.pixelSize() > 0 ? rowFont.pixelSize() : QFontInfo(rowFont).pixelSize());
    f.setBold(bold);
    return f;
}

// Wide enough for a five-digit number in the number letter.
int numberColumn(const QFont &rowFont)
{
    // Measured in bold, the letter of the live and cue rows, so that the column keeps one width
    // and the texts line up in every row.
    const QFontMetricsF fm(numberFontOf(rowFont, true));
    return std::max(56, int(std::ceil(fm.horizontalAdvance(QStringLiteral("00000")))));
}

class StepDelegate : public QStyledItemDelegate {
public:
    explicit StepDelegate(StepList *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Depends on the font alone and not on the step, as the list's uniform item sizes require:
        // the view takes one row's size for all of them.
        return QSize(option.rect.width(), rowHeightFor(option.font));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ConsoleModel *m = m_list->model();
        const int i = index.data(stepRole).toInt();
        // Nothing is drawn before the first rebuild(), nor for a row the model no longer has. This
        // comes before save(), so save() and restore() stay paired.
        if (!m || i < 0 || i >= m->count())
            return;
        const ConsoleColours &c = m_list->colours();
        p->save();
        const QRect r = option.rect;
        // When one step is both live and cue, the live colours win below.
        const bool live = i == m->live();
        const bool cue = i == m->cue();
        if (live)
            p->fillRect(r, m->black() ? c.line : c.airsoft);
        else if (cue)
            p->fillRect(r, c.accsoft);
        if (live || cue) {
            p->fillRect(QRect(r.left(), r.top(), 4, r.height()), live ? (m->black() ? c.black : c.air) : c.acc);
        }
        // Steps before the live one are muted: with row 5 live, rows 0 to 4. With nothing live
        // (-1) no row is.
        const bool dim = m->live() >= 0 && i < m->live();
        const QFont numberFont = numberFontOf(option.font, live || cue);
        p->setFont(numberFont);
        p->setPen(live ? (m->black() ? c.black : c.air) : cue ? c.acc : dim ? c.mut : c.fg);
        const int numberWidth = numberColumn(option.font);
        p->drawText(QRect(r.left() + 8, r.top(), numberWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                    m->displayNumber(i));
        p->setFont(option.font);
        // Measured on the device drawn on, in fractions of a pixel, so that
        // what is measured to fit is drawn whole.
        const QFontMetricsF fm(option.font, p->device());
        // The text is drawn from its baseline, so the line is centred by hand: in a row 31 high, a
        // letter 18 high with an ascent of 14 sits at 6.5 + 14 = 20.5 from the top.
        const double baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
        const QList<Piece> parts = pieces(*m, m_list->verdicts(), i, c, dim);
        // Matches the number's rectangle above, plus a gap of 12: with the smallest column the
        // text starts at 8 + 56 + 12 = 76.
        const double left = r.left() + 8 + numberWidth + 12;
        for (const PlacedPiece &placed : place(parts, fm, left, r.right() - rowEndPadding)) {
            const Piece &piece = parts[placed.piece];
            p->setPen(QPen(piece.colour, 1));
            if (piece.cap) {
                p->setBrush(Qt::NoBrush);
                p->drawRoundedRect(QRectF(placed.x, r.top() + 6, placed.width, r.height() - 12), 3, 3);
                p->drawText(QPointF(placed.x + capPadding / 2, baseline), placed.shown);
            } else {
                p->drawText(QPointF(placed.x, baseline), placed.shown);
            }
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
    // The rows' letter; a list given another size lays its rows out for it.
    QFont rows = font();
    rows.setPixelSize(14);
    setFont(rows);
    setAccessibleName(QStringLiteral("Lista de legendas"));
    // The view does not take ownership of a delegate; this one is deleted with the list because
    // the list is its parent.
    setItemDelegate(new StepDelegate(this));
    setUniformItemSizes(true);
    // Clicking a row must not take the keyboard from the console, which handles the keys.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT stepClicked(item->data(stepRole).toInt());
    });
    // A double click also sends stepClicked, for its first click, before this signal.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT stepDoubleClicked(item->data(stepRole).toInt());
    });
}

void StepList::setColours(const ConsoleColours &colours)
{
    m_colours = colours;
    viewport()->update();
}

void StepList::rebuild(const ConsoleModel &model, const QList<Fit> &verdicts)
{
    // Only the pointer is kept, and painting and tips read through it later, so the model has to
    // outlive its use here.
    m_model = &model;
    m_verdicts = verdicts;
    // Rows are made again only when their number changes; otherwise the same items stay, with
    // their descriptions. New items have none, so the remembered marks are reset and the next
    // markRows() does its work again.
    if (count() != model.count()) {
        clear();
        m_markedLive = m_markedCue = -1;
        for (int i = 0; i < model.count(); ++i) {
            auto *item = new QListWidgetItem(this);
            item->setData(stepRole, i);
        }
    }
    // Done even when the items are kept, since the same row may now stand for another step or have
    // new text.
    for (int i = 0; i < model.count(); ++i) {
        const Step &s = model.step(i);
        const QString text = model.displayNumber(i) + QStringLiteral(": ")
                             + (s.tira ? QStringLiteral("TIRA") : stepPlainText(s.lines));
        item(i)->setData(Qt::AccessibleTextRole, text);
    }
    // Verdicts, marks and colours are not item data, so a change in them alone would not make the
    // view repaint.
    viewport()->update();
}

void StepList::markRows(int live, int cue)
{
    // Same marks are not enough to stop here: the live row must also still be selected, or the
    // selection is set again.
    if (live == m_markedLive && cue == m_markedCue && (live < 0 || live >= count() || item(live)->isSelected()))
        return;
    // Old rows are cleared and new ones described in one pass: going from live 4, cue 5 to live 5,
    // cue 6 visits 4, 5, 5, 6. The second visit to 5 finds nothing changed and tells nothing
    // twice.
    for (int row : {m_markedLive, m_markedCue, live, cue}) {
        if (row < 0 || row >= count())
            continue;
        QListWidgetItem *at = item(row);
        const QString described = row == live && row == cue ? QStringLiteral("no ar, a seguir")
                                  : row == live             ? QStringLiteral("no ar")
                                  : row == cue              ? QStringLiteral("a seguir")
                                                            : QString();
        const bool wasCue = at->data(app::activeRowRole).toBool();
        const bool changed = at->data(Qt::AccessibleDescriptionRole).toString() != described;
        at->setData(Qt::AccessibleDescriptionRole, described);
        // The next step is the list's active row: a screen reader finds it
        // as such without it taking the focus from the console.
        at->setData(app::activeRowRole, row == cue);
        // Told, as assistive technology keeps what it read of each row.
        if (QAccessible::isActive() && changed) {
            QAccessibleEvent told(this, QAccessible::DescriptionChanged);
            told.setChild(row);
            QAccessible::updateAccessibility(&told);
        }
        // The event names the state that changed, not its new value, so gaining and losing the cue
        // send the same one. The row's data is set before it, for whoever reads the row on being
        // told.
        if (QAccessible::isActive() && wasCue != (row == cue)) {
            QAccessible::State active;
            active.active = true;
            QAccessibleStateChangeEvent told(this, active);
            told.setChild(row);
            QAccessible::updateAccessibility(&told);
        }
    }
    // Stored only now, as the loop above needs the previous rows.
    m_markedLive = live;
    m_markedCue = cue;
    // The list takes no clicks as selection: only the show selects.
    if (live >= 0 && live < count())
        selectionModel()->select(indexFromItem(item(live)), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    // The cue is told by its description alone: a current row would claim
    // the focus for itself while the console keeps it.
}

void StepList::scrollToStep(int step, bool middle)
{
    if (step < 0 || step >= count())
        return;
    // EnsureVisible leaves the list where it is when the row is already in view.
    scrollToItem(item(step), middle ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
}

QString StepList::tipAt(QPoint pos) const
{
    const QListWidgetItem *at = itemAt(pos);
    if (!at || !m_model)
        return {};
    const int i = at->data(stepRole).toInt();
    QStringList tips;
    // Takes the tips of the whole row, wherever in it the point lies, including those of pieces
    // that place() had to cut.
    for (const Piece &piece : pieces(*m_model, m_verdicts, i, m_colours, false))
        if (!piece.tip.isEmpty())
            tips << piece.tip;
    return tips.join(QLatin1Char('\n'));
}

} // namespace ombrel::presentation
