/*
 * Compares the active tab's text with its reference text and shows the differences as marks in the
 * editor's margin. A workspace refresh starts a short timer, and redraw() then stores the changes
 * by line and writes a marker with class words on the text blocks concerned. The margin calls
 * paint() back with those markers, so the class words are the only link between comparing and
 * drawing.
 */
#include "editor/changes/ChangeMargin.h"

#include "editor/text/EditorView.h"
#include "editor/text/LineData.h"
#include "editor/text/MarginArea.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Workspace.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>

namespace ombrel::editor {

namespace {

const QColor added(0x22, 0xc5, 0x5e), modified(0x3b, 0x82, 0xf6), removed(0xef, 0x44, 0x44);

void triangle(QPainter &p, const QRect &r, bool bottom)
{
    // QRect::bottom() is top + height - 1, so one is added to reach the real edge: a line at 20
    // that is 16 high has bottom() 35 and the triangle's tip at 36.
    const double y = bottom ? r.bottom() + 1 : r.top();
    QPainterPath t;
    t.moveTo(r.left(), y - 4);
    t.lineTo(r.left() + 6, y);
    t.lineTo(r.left(), y + 4);
    t.closeSubpath();
    p.fillPath(t, removed);
}

} // namespace

// paint() splits this string at spaces. "hasdel" says that lines were deleted next to an added or
// changed line, but not on which side; "end" is given when the deletion lies below the line and
// none lies above it.
QString changeClasses(const LineChange &c)
{
    switch (c.type) {
    case LineChange::Add:
    case LineChange::Mod: {
        QString out = c.type == LineChange::Add ? QStringLiteral("add") : QStringLiteral("mod");
        if (c.delBelow || c.delTop)
            out += QStringLiteral(" hasdel");
        return out;
    }
    case LineChange::Del: return c.delBelow && !c.delTop ? QStringLiteral("del end") : QStringLiteral("del");
    }
    return {};
}

ChangeMargin::ChangeMargin(Workspace &workspace) : QObject(&workspace), m_ws(workspace)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &ChangeMargin::redraw);
    // start() restarts a running timer, so a burst of refreshes leads to one comparison, 60 ms
    // after the last.
    connect(&m_ws, &Workspace::refreshed, this, [this] { m_timer.start(); });
    connect(&m_ws, &Workspace::activeChanged, this, [this] {
        const Tab *tab = m_ws.active();
        Q_EMIT baseChanged(tab ? tab->baseLabel : QString());
    });
    m_ws.view().margins().setPainter(changeMargin, [this](QPainter &p, const MarginMarker &m, const MarginPaint &w) {
        paint(p, m, w);
    });
}

void ChangeMargin::setBase(Tab &tab, const QString &text, const ReferenceNumbers &numbers, const QString &label)
{
    // Stored in the tab even when it is not the active one.
    tab.base = text;
    tab.baseNumbers = numbers;
    tab.baseLabel = label;
    if (&tab == m_ws.active()) {
        // Redrawn before the signal, so that listeners find changes() up to date.
        redraw();
        Q_EMIT baseChanged(label);
    }
}

void ChangeMargin::resetBase(Tab &tab)
{
    setBase(tab, tab.openBase, tab.openBaseNumbers, QString());
}

// The pointer leads into m_changes and holds until the next redraw() replaces the map.
const LineChange *ChangeMargin::changeAt(int line) const
{
    auto it = m_changes.find(line);
    return it == m_changes.end() ? nullptr : &*it;
}

void ChangeMargin::redraw()
{
    // A comparison still waiting would only repeat this one.
    m_timer.stop();
    Tab *tab = m_ws.active();
    QMap<int, LineChange> next;
    // A welcome tab is not compared, so its map stays empty and the loop below clears its markers.
    if (tab && !tab->welcome)
        for (const LineChange &c : lineChanges(tab->base, tab->doc->text()))
            next.insert(c.line, c);
    if (tab) {
        EditorDocument &doc = *tab->doc;
        // Clear what no longer holds (the document may have had markers from
        // when it was last shown), then set the new ones.
        for (QTextBlock b = doc.doc().begin(); b.isValid(); b = b.next())
            if (const LineData *d = LineData::peek(b); d && d->markers[changeMargin].present()
                && !next.contains(b.blockNumber()))
                LineData::of(b).markers[changeMargin] = MarginMarker();
        for (auto it = next.begin(); it != next.end(); ++it) {
            MarginMarker marker;
            marker.classes = changeClasses(*it);
            LineData::of(doc.block(it.key())).markers[changeMargin] = marker;
        }
    }
    m_changes = std::move(next);
    m_ws.view().margins().update();
}

void ChangeMargin::paint(QPainter &p, const MarginMarker &marker, const MarginPaint &where)
{
    const QStringList classes = marker.classes.split(QLatin1Char(' '));
    const QRect r = where.rect;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Whole words are compared: a substring search for "del" would also hit "hasdel" and draw the
    // wrong triangle.
    if (classes.contains(QLatin1String("add")) || classes.contains(QLatin1String("mod")))
        p.fillRect(QRect(r.left() + 1, r.top(), 4, r.height()),
                   classes.contains(QLatin1String("add")) ? added : modified);
    if (classes.contains(QLatin1String("del")))
        triangle(p, r, classes.contains(QLatin1String("end")));
    else if (classes.contains(QLatin1String("hasdel")))
        triangle(p, r, true);
    p.restore();
}

} // namespace ombrel::editor
