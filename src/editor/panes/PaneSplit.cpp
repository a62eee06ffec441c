/*
 * Keeps the divider at a share of the width instead of a pixel position. m_split holds that share:
 * setSplit stores it and apply turns it into sizes, again on every resize and show. A drag runs
 * the other way, from sizes to share, and splitChosen goes out once, when the mouse is released.
 */
#include "editor/panes/PaneSplit.h"

#include <QMouseEvent>
#include <QSplitterHandle>
#include <algorithm>
#include <cmath>

namespace ombrel::editor {

class PaneSplitHandle : public QSplitterHandle {
public:
    PaneSplitHandle(PaneSplit *split) : QSplitterHandle(Qt::Horizontal, split), m_split(split)
    {
        setAccessibleName(QStringLiteral("Divisória entre o editor e o painel da direita"));
    }

protected:
    // The base class goes first because, without opaque resizing, it moves the divider on release,
    // and released() must see the final share.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QSplitterHandle::mouseReleaseEvent(event);
        m_split->released();
    }

private:
    PaneSplit *m_split;
};

PaneSplit::PaneSplit(QWidget *editor, QWidget *right, QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("paneSplit"));
    setChildrenCollapsible(false);
    setHandleWidth(5);
    addWidget(editor);
    addWidget(right);
    setStretchFactor(0, 1);
    setStretchFactor(1, 1);
    connect(this, &QSplitter::splitterMoved, this, [this] { dragged(); });
}

QSplitterHandle *PaneSplit::createHandle()
{
    return new PaneSplitHandle(this);
}

void PaneSplit::setSplit(double percent)
{
    m_split = std::clamp(percent, double(least), double(most));
    apply();
}

void PaneSplit::apply()
{
    // Skipping loses nothing: m_split is already stored, and the next resize or show tries again.
    if (count() < 2 || !widget(1)->isVisibleTo(this))
        return;
    const int total = width() - handleWidth();
    if (total <= 0)
        return;
    // At 1005 pixels with a 5 pixel handle, a share of 52 gives 520 and 480.
    const int left = int(std::lround(total * m_split / 100.0));
    setSizes({left, total - left});
}

void PaneSplit::dragged()
{
    const int total = width() - handleWidth();
    if (total <= 0)
        return;
    const int left = sizes().value(0);
    const double percent = left * 100.0 / total;
    m_dragging = true;
    // Rounded to a tenth of a percent: 400 of 900 pixels is stored as 44.4.
    m_split = std::clamp(std::round(percent * 10) / 10, double(least), double(most));
    // Outside the bounds the divider stops at them.
    if (percent < least || percent > most) {
        const int bound = int(std::lround(total * m_split / 100.0));
        setSizes({bound, total - bound});
    }
}

void PaneSplit::released()
{
    // A click on the handle that moved nothing emits no signal.
    if (!m_dragging)
        return;
    m_dragging = false;
    Q_EMIT splitChosen(m_split);
}

void PaneSplit::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    apply();
}

void PaneSplit::showEvent(QShowEvent *event)
{
    QSplitter::showEvent(event);
    apply();
}

} // namespace ombrel::editor
