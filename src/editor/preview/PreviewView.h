#pragma once
// The preview's card list: a canvas over the cards that lays out and draws
// only the cards in sight, so a long script scrolls without building widgets
// or laying out text it does not show.
#include "editor/preview/CardPainter.h"
#include "editor/preview/Cards.h"

#include <QAbstractScrollArea>
#include <functional>
#include <vector>

namespace ombrel::editor {

class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewView(QWidget *parent = nullptr);

    CardPainter &painter() { return m_painter; }
    Cards &cards() { return m_cards; }
    const Cards &cards() const { return m_cards; }

    // The cards changed (after Cards::update) or their look did.
    void relayout();
    // Only the cards of `change` changed: when every card keeps its place,
    // just theirs are drawn again.
    void relayout(const Cards::Change &change);
    void setEmptyText(const QString &text) { m_empty = text; }

    // Marks `card` current (-1: none) and, when asked, centres it.
    void setCurrent(int card, bool scroll);
    int current() const { return m_current; }
    // The card's rectangle in viewport coordinates.
    QRect cardRect(int card) const;
    int cardAt(QPoint viewportPos) const;
    // The tooltip text where the pointer is: a badge's messages or a number's hint.
    std::pair<QString, QString> tipAt(QPoint viewportPos) const;

    // The preview's keys: true when the key is the preview's; it runs only
    // with `run` (without, the window's shortcuts learn to leave it alone).
    using KeyHandler = std::function<bool(QKeyEvent *, bool run)>;
    void setKeyHandler(KeyHandler handler) { m_keys = std::move(handler); }

Q_SIGNALS:
    void numberClicked(int block);
    void cardClicked(int block);
    void cardDoubleClicked(int block);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int padTop() const;
    int padBottom() const;
    void updateScrollRange();
    void measure();
    void centreOn(int card);
    void announce();

    Cards m_cards;
    CardPainter m_painter;
    std::vector<int> m_tops;   // each card's top in content coordinates, plus the end
    QString m_empty;
    int m_current = -1;
    KeyHandler m_keys;
};

} // namespace ombrel::editor
