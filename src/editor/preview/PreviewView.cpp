/*
 * Shows the cards as one scrolling canvas instead of a widget for each. measure() adds the
 * painter's card heights up into m_tops, and the scroll range, hit tests, centring and painting
 * all read their positions from it, so relayout() must run after the cards or their look change.
 * Padding above the first card and below the last lets both reach the middle of the viewport.
 * Mouse presses leave as signals carrying block indices, and keys go to the installed handler
 * first.
 */
#include "editor/preview/PreviewView.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace ombrel::editor {

PreviewView::PreviewView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("preview"));
    setAccessibleName(QStringLiteral("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    // Without tracking, the viewport would get mouse moves only while a button is held.
    viewport()->setMouseTracking(true);
}

// Heights of 40, 60 and 50 give tops of 0, 40, 100 and 150: one entry more than there are cards,
// so card i always spans tops[i] to tops[i + 1]. An empty list leaves the single entry 0.
void PreviewView::measure()
{
    const int n = m_cards.count();
    m_tops.resize(std::size_t(n) + 1);
    int y = 0;
    for (int i = 0; i < n; ++i) {
        m_tops[std::size_t(i)] = y;
        y += m_painter.height(m_cards.card(i));
    }
    m_tops[std::size_t(n)] = y;
    // The list may have shrunk below the current card; the mark is dropped so that no later code
    // indexes past the end.
    if (m_current >= n)
        m_current = -1;
    updateScrollRange();
}

void PreviewView::relayout()
{
    measure();
    viewport()->update();
}

void PreviewView::relayout(const Cards::Change &change)
{
    // Copied first because measure() overwrites the tops. If one of them moved, the cards below it
    // moved too, and the whole viewport is repainted.
    const std::vector<int> before = m_tops;
    measure();
    if (m_tops != before || change.added != change.removed) {
        viewport()->update();
        return;
    }
    // Cards scrolled out of sight give an empty rectangle here and cause no painting.
    for (int i = change.first; i < change.first + change.added; ++i)
        viewport()->update(cardRect(i).intersected(viewport()->rect()));
}

// Room that lets the first card sit in the middle at scroll 0. With a viewport of 600 and a card
// of 80 it is 300 - 40 = 260, so the card spans 260 to 340. A card taller than the viewport gets
// none.
int PreviewView::padTop() const
{
    if (m_cards.count() == 0)
        return 0;
    const int first = m_tops[1] - m_tops[0];
    return std::max(0, viewport()->height() / 2 - first / 2);
}

int PreviewView::padBottom() const
{
    const int n = m_cards.count();
    if (n == 0)
        return 0;
    const int last = m_tops[std::size_t(n)] - m_tops[std::size_t(n) - 1];
    return std::max(0, viewport()->height() / 2 - last / 2);
}

// Cards of 80 and 100 in a viewport of 600 make 260 + 180 + 250 = 690, so the range is 0 to 90,
// and 90 is just the value that centres the last card.
void PreviewView::updateScrollRange()
{
    const int total = m_tops.empty() ? 0 : padTop() + m_tops.back() + padBottom();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
}

QRect PreviewView::cardRect(int card) const
{
    if (card < 0 || card >= m_cards.count())
        return {};
    const int top = padTop() + m_tops[std::size_t(card)] - verticalScrollBar()->value();
    return QRect(0, top, viewport()->width(), m_tops[std::size_t(card) + 1] - m_tops[std::size_t(card)]);
}

int PreviewView::cardAt(QPoint pos) const
{
    if (m_cards.count() == 0)
        return -1;
    // Viewport to content coordinates, the reverse of cardRect(). Points in the padding belong to
    // no card.
    const int y = pos.y() + verticalScrollBar()->value() - padTop();
    if (y < 0 || y >= m_tops.back())
        return -1;
    // Finds the first top beyond y; the card before it holds the point. With tops 0, 40, 100, 150,
    // y = 40 finds 100 at index 2 and gives card 1. The range check above keeps the result off
    // both ends.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return int(after - m_tops.begin()) - 1;
}

void PreviewView::setCurrent(int card, bool scroll)
{
    // Repainting and announcing wait for a real change, but centring below happens even for the
    // same card, which brings it back after the user has scrolled away.
    if (card != m_current) {
        m_current = card;
        viewport()->update();
        announce();
    }
    if (scroll && card >= 0)
        centreOn(card);
}

void PreviewView::centreOn(int card)
{
    const int top = padTop() + m_tops[std::size_t(card)];
    const int h = m_tops[std::size_t(card) + 1] - m_tops[std::size_t(card)];
    // The scroll bar clamps the value to its range. The card must be a valid index into the
    // measured tops.
    verticalScrollBar()->setValue(top + h / 2 - viewport()->height() / 2);
}

void PreviewView::announce()
{
    // A screen reader hears the current surtitle as the preview's description.
    QString text;
    if (m_current >= 0) {
        const Card &card = m_cards.card(m_current);
        text = card.number + QStringLiteral(": ")
               + (card.kind == CardKind::Tira ? QStringLiteral("TIRA") : card.lines.join(QStringLiteral(" / ")));
    }
    // With no current card the text is empty, which clears the old description.
    setAccessibleDescription(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Gives the text and, for a badge, its severity as "err" or "warn"; both are empty where there is
// nothing to tell. The badge is tried before the number, with a margin of 4 pixels to make it
// easier to hit.
std::pair<QString, QString> PreviewView::tipAt(QPoint pos) const
{
    const int card = cardAt(pos);
    if (card < 0)
        return {};
    const Card &c = m_cards.card(card);
    const QRect r = cardRect(card);
    const QPoint local = pos - r.topLeft();
    const QRect badge = m_painter.badgeRect(c, r.width());
    if (!badge.isEmpty() && badge.adjusted(-4, -4, 4, 4).contains(local))
        return {c.messages.join(QLatin1Char('\n')), c.errors ? QStringLiteral("err") : QStringLiteral("warn")};
    if (m_painter.numberRect(c).contains(local) && !c.numberTip.isEmpty())
        return {c.numberTip, {}};
    return {};
}

void PreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const PreviewColours &colours = m_painter.colours();
    p.fillRect(viewport()->rect(), colours.bg);
    if (m_cards.count() == 0) {
        p.setPen(colours.mut);
        p.drawText(viewport()->rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_empty);
        return;
    }
    const int scroll = verticalScrollBar()->value();
    // The top padding holds no card, so cardAt() gives -1 there and painting starts at card 0.
    const int first = std::max(0, cardAt(QPoint(0, 0)));
    const int width = viewport()->width();
    const int bottom = viewport()->height();
    const bool focused = hasFocus();
    // The painter gets all the cards in sight in one prepare() call before the first is painted;
    // the loop below stops at the same bottom edge.
    QList<const Card *> shown;
    for (int i = first; i < m_cards.count() && padTop() + m_tops[std::size_t(i)] - scroll < bottom; ++i)
        shown.append(&m_cards.card(i));
    m_painter.prepare(shown, width, viewport()->devicePixelRatioF());
    for (int i = first; i < m_cards.count(); ++i) {
        const int top = padTop() + m_tops[std::size_t(i)] - scroll;
        if (top >= bottom)
            break;
        p.save();
        // Each card is painted from its own origin, so the painter needs no knowledge of
        // scrolling.
        p.translate(0, top);
        m_painter.paint(p, m_cards.card(i), width, CardState{i == m_current, focused});
        p.restore();
    }
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    // The padding depends on the viewport's height, so the range is worked out again and the
    // current card centred anew. Heights are asked for without a width, so the tops are kept.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    if (m_current >= 0)
        centreOn(m_current);
}

void PreviewView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PreviewView::keyPressEvent(QKeyEvent *event)
{
    if (m_keys && m_keys(event, true)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool PreviewView::event(QEvent *event)
{
    // The preview's own keys win over the window's shortcuts of the same key.
    if (event->type() == QEvent::ShortcutOverride && m_keys && m_keys(static_cast<QKeyEvent *>(event), false)) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which reaches
        // keyPressEvent() and runs there.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void PreviewView::mousePressEvent(QMouseEvent *event)
{
    const int card = cardAt(event->position().toPoint());
    if (card < 0 || event->button() != Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    const QRect r = cardRect(card);
    const Card &c = m_cards.card(card);
    const int block = m_cards.blockOf(card);
    // A press on the number emits only numberClicked and returns before setFocus(), leaving focus
    // to whoever handles the signal. Notes have no such area, so there the press counts as one on
    // the card.
    if (m_painter.numberRect(c).contains(event->position().toPoint() - r.topLeft()) && c.kind != CardKind::Note) {
        Q_EMIT numberClicked(block);
        return;
    }
    Q_EMIT cardClicked(block);
    setFocus(Qt::MouseFocusReason);
}

void PreviewView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int card = cardAt(event->position().toPoint());
    if (card >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT cardDoubleClicked(m_cards.blockOf(card));
}

void PreviewView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Cards are painted with the focus state, so gaining or losing focus needs a repaint.
    viewport()->update();
}

void PreviewView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace ombrel::editor
