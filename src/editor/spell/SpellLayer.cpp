/*
 * Hooks two callbacks into the editor view, one that paints each line's underlines and one that
 * extends the context menu, and reads the spell results from the checker in both. Painting a line
 * also records its text and the unknown words drawn. When the checker reports new results, that
 * record is compared with the current ones, so that only lines that would look different are
 * repainted, which in turn renews their record. Menu actions go back to the checker to replace or
 * accept the word.
 */
#include "editor/spell/SpellLayer.h"

#include "editor/spell/SpellCheck.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextBlock>
#include <QTextLayout>

namespace ombrel::editor {

namespace {

// A wave as text editors draw it under a misspelling: 2 px high, 4 px long.
void drawWave(QPainter &p, qreal x1, qreal x2, qreal y)
{
    // From x 10 to 15 the points are 10, 12, 14 and 15: the last step is cut at x2, so the wave
    // never runs past the word.
    constexpr qreal half = 2.0;
    constexpr qreal height = 1.5;
    QPainterPath path(QPointF(x1, y));
    bool up = true;
    for (qreal x = x1; x < x2; x += half, up = !up)
        path.lineTo(std::min(x + half, x2), up ? y - height : y);
    p.drawPath(path);
}

} // namespace

SpellLayer::SpellLayer(Workspace &workspace, SpellCheck &check, QObject *parent)
    : QObject(parent), m_ws(workspace), m_check(check)
{
    EditorView &view = m_ws.view();
    view.setLinePainter([this](QPainter &p, const QTextBlock &block, const QPointF &origin) {
        paintLine(p, block, origin);
    });
    view.setContextMenuExtras([this](QMenu &menu, int position) { addMenuEntries(menu, position); });
    connect(&m_check, &SpellCheck::updated, this, &SpellLayer::repaintChanged);
}

void SpellLayer::repaintChanged()
{
    EditorView &view = m_ws.view();
    QWidget *viewport = view.viewport();
    const Tab *tab = m_ws.active();
    QRegion changed;
    QHash<int, Painted> shown;
    for (QTextBlock b = view.firstVisible(); b.isValid(); b = b.next()) {
        if (!b.isVisible())
            continue;
        const QRectF rect = view.lineRect(b);
        if (rect.top() > viewport->height())
            break;
        const QString text = b.text();
        const QList<spelling::WordSpan> *unknown = tab && !tab->welcome ? m_check.unknownIn(*tab, text) : nullptr;
        const auto painted = m_painted.constFind(b.blockNumber());
        // The text is compared too, because an edit above can move another line to this number.
        // Unchecked counts as an empty list, so a line found to have no unknown words is not
        // repainted.
        if (painted != m_painted.cend() && painted->text == text
            && painted->unknown == (unknown ? *unknown : QList<spelling::WordSpan>())) {
            shown.insert(painted.key(), *painted);
            continue;
        }
        // The wave hangs below the baseline: a little room under the line.
        changed += rect.toAlignedRect().adjusted(0, -2, 0, 3);
    }
    // Entries of changed or scrolled-off lines are dropped here; paintLine writes them again when
    // it next draws those lines.
    m_painted = std::move(shown);
    if (!changed.isEmpty())
        viewport->update(changed);
}

void SpellLayer::paintLine(QPainter &p, const QTextBlock &block, const QPointF &origin)
{
    const Tab *tab = m_ws.active();
    const QString text = block.text();
    const QList<spelling::WordSpan> *unknown = tab && !tab->welcome ? m_check.unknownIn(*tab, text) : nullptr;
    // Recorded before the early returns, so that lines without underlines are also recognised as
    // unchanged.
    m_painted.insert(block.blockNumber(), {text, unknown ? *unknown : QList<spelling::WordSpan>()});
    if (!unknown || unknown->isEmpty())
        return;
    const QTextLayout *layout = block.layout();
    if (!layout)
        return;
    QPen pen(m_ws.palette().err, 1.0);
    pen.setCapStyle(Qt::RoundCap);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF at = origin + layout->position();
    for (const spelling::WordSpan &w : *unknown) {
        const int end = w.from + w.length;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            // A word wrapped over two rows gets a wave on each: with a break at 40, a word from 37
            // to 43 is drawn as 37–40 and 40–43.
            if (end <= lineStart || w.from >= lineEnd)
                continue;
            const qreal x1 = line.cursorToX(std::max(w.from, lineStart));
            const qreal x2 = line.cursorToX(std::min(end, lineEnd));
            // At least 2 px below the baseline, so the crests, 1.5 px higher, stay clear of it
            // even in fonts with a small descent.
            const qreal y = line.y() + line.ascent() + std::max<qreal>(2.0, line.descent() * 0.6);
            drawWave(p, at.x() + x1, at.x() + x2, at.y() + y);
        }
    }
    p.restore();
}

void SpellLayer::addMenuEntries(QMenu &menu, int position)
{
    const std::optional<SpellCheck::Unknown> unknown = m_check.unknownAt(position);
    if (!unknown)
        return;
    // Null for an empty menu, in which case insertActions appends the entries.
    QAction *first = menu.actions().value(0);
    QList<QAction *> entries;
    const QStringList suggestions = m_check.suggestions(*unknown);
    for (const QString &s : suggestions) {
        auto *a = new QAction(s, &menu);
        a->setObjectName(QStringLiteral("spellSuggestion"));
        // The word is captured by value, since the local result is gone by the time the action is
        // triggered.
        connect(a, &QAction::triggered, this, [this, u = *unknown, s] { m_check.replace(u, s); });
        entries << a;
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(QStringLiteral("Sem sugestões"), &menu);
        none->setEnabled(false);
        entries << none;
    }
    auto *add = new QAction(QStringLiteral("Acrescentar ao dicionário da produção"), &menu);
    add->setObjectName(QStringLiteral("spellAdd"));
    connect(add, &QAction::triggered, this, [this, word = unknown->word] { m_check.addToProduction(word); });
    entries << add;
    auto *separator = new QAction(&menu);
    separator->setSeparator(true);
    entries << separator;
    menu.insertActions(first, entries);
}

} // namespace ombrel::editor
