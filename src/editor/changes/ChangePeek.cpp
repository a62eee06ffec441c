/*
 * Shows, in a frame laid over the editor's viewport, the old text behind a clicked change marker,
 * and puts it back on request. toggle() copies the LineChange from the margin, build() fills the
 * frame and place() positions it. m_line is the line the open peek belongs to; a change of content
 * or of active tab closes the peek, because the stored line numbers may no longer fit the text.
 * revert() turns the stored change into an edit through revertPlan() and restores surtitle numbers
 * inside the same document edit.
 */
#include "editor/changes/ChangePeek.h"

#include "editor/changes/ChangeMargin.h"
#include "editor/changes/LineDiff.h"
#include "editor/commands/EditPlan.h"
#include "editor/text/EditorView.h"
#include "editor/text/MarginArea.h"
#include "editor/versions/WordDiff.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Workspace.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/Whitespace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace ombrel::editor {

namespace {

// The two lines with the words that changed marked, as rich text.
std::pair<QString, QString> markedWords(const QString &before, const QString &after)
{
    const WordMarks marks = compareWords(before, after);
    return {markedHtml(marks.first, QStringLiteral("background:#fecaca")),
            markedHtml(marks.second, QStringLiteral("background:#bbf7d0"))};
}

// Plain text is the default, so script text holding "<" or "&" shows as typed; `rich` is for text
// that is already HTML.
QLabel *row(const QString &text, QWidget *parent, bool rich = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    label->setText(text);
    label->setWordWrap(false);
    return label;
}

} // namespace

// A line with unchanged words is still a Mod when it began or stopped beginning a block, so the
// join and split titles require equal text. When the words changed too, the "Linha alterada"
// titles win.
QString peekTitle(const LineChange &c, const QString &current)
{
    if (c.type == LineChange::Mod) {
        if (c.before == current && c.wasStart && !c.isStart)
            return QStringLiteral("Vadoduzi juntas");
        if (c.before == current && !c.wasStart && c.isStart)
            return QStringLiteral("Legenda dividida");
        return c.deleted.isEmpty() ? QStringLiteral("Linha alterada") : QStringLiteral("Linha alterada e linhas apagadas");
    }
    return QStringLiteral("Linhas apagadas");
}

// Builds one replacement over the changed line, stretched over the gap above it to undo a split.
// `offsets` follows the deleted lines through every later prefix, so that `deletedAt` matches
// `c.deleted` index by index. A line outside the text gives an empty plan and leaves `deletedAt`
// untouched.
EditPlan revertPlan(const QString &text, const LineChange &c, QList<int> *deletedAt)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    EditPlan plan;
    if (c.line < 0 || c.line >= lines.size())
        return plan;
    int start = 0;
    for (int i = 0; i < c.line; ++i)
        start += int(lines[i].size()) + 1;
    const QString current = lines[c.line];
    // A Mod goes back to its old words; a Del keeps the current line, which just anchors the
    // deleted ones.
    QString replaced = c.type == LineChange::Mod ? c.before : current;
    // Where each deleted line starts in `replaced`.
    QList<int> offsets;
    // Deleted lines come back with the blank lines that stood before the ones starting a block.
    auto separator = [&](qsizetype i) {
        return c.deletedStarts.value(i) ? QStringLiteral("\n\n") : QStringLiteral("\n");
    };
    if (!c.deleted.isEmpty()) {
        // These lines stood above the current one, so they go in front. Offsets counted in `top`
        // hold in `replaced` because `top` is its beginning.
        if (c.type == LineChange::Del && c.delTop) {
            QString top;
            for (qsizetype i = 0; i < c.deleted.size(); ++i) {
                top += i > 0 ? separator(i) : QString();
                offsets << int(top.size());
                top += c.deleted[i];
            }
            const bool lineStarts = c.line == 0 || script::isBlank(lines[c.line - 1]);
            replaced = top + (lineStarts ? QStringLiteral("\n\n") : QStringLiteral("\n")) + replaced;
        } else {
            for (qsizetype i = 0; i < c.deleted.size(); ++i) {
                replaced += separator(i);
                offsets << int(replaced.size());
                replaced += c.deleted[i];
            }
        }
    }
    int from = start;
    const int to = start + int(current.size());
    int fromLine = c.line;
    if (c.type == LineChange::Mod && c.wasStart && !c.isStart) {
        // It had been joined: a blank line separates it again.
        replaced = QLatin1Char('\n') + replaced;
        for (int &o : offsets)
            ++o;
    } else if (c.type == LineChange::Mod && !c.wasStart && c.isStart) {
        // It had been split: back onto the end of the nearest line above.
        int above = c.line - 1;
        while (above >= 0 && script::isBlank(lines[above]))
            --above;
        if (above >= 0) {
            int end = 0;
            for (int i = 0; i < above; ++i)
                end += int(lines[i].size()) + 1;
            from = end + int(lines[above].size());
            fromLine = above;
            replaced = QLatin1Char('\n') + replaced;
            for (int &o : offsets)
                ++o;
        }
    }
    if (deletedAt) {
        deletedAt->clear();
        for (int o : offsets)
            deletedAt->append(fromLine + int(QStringView(replaced).left(o).count(QLatin1Char('\n'))));
    }
    plan.edits.append({from, to, replaced});
    plan.status = QStringLiteral("Alteração reposta");
    return plan;
}

ChangePeek::ChangePeek(Workspace &workspace, ChangeMargin &margin)
    : QFrame(workspace.view().viewport()), m_ws(workspace), m_margin(margin)
{
    setObjectName(QStringLiteral("peek"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Without focus of its own, the peek leaves the keyboard to the editor, where eventFilter()
    // catches Escape.
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Here `margin` is the number of the clicked margin and hides the constructor's ChangeMargin
    // parameter.
    connect(&m_ws.view(), &EditorView::gutterClick, this, [this](int line, int margin) {
        if (margin == changeMargin)
            toggle(line);
    });
    connect(&m_ws, &Workspace::contentChanged, this, &ChangePeek::dismiss);
    connect(&m_ws, &Workspace::activeChanged, this, &ChangePeek::dismiss);
    connect(m_ws.view().verticalScrollBar(), &QScrollBar::valueChanged, this, &ChangePeek::place);
    m_ws.view().installEventFilter(this);
}

QString ChangePeek::title() const
{
    // m_title outlives dismiss(), so visibility decides whether there is a title to give.
    return isVisible() ? m_title : QString();
}

void ChangePeek::toggle(int line)
{
    if (isVisible() && m_line == line) {
        dismiss();
        return;
    }
    if (m_margin.pending())
        m_margin.redraw();
    const LineChange *change = m_margin.changeAt(line);
    // A plain addition has no old text to show. Returning before dismiss() leaves a peek open on
    // another line as it is.
    if (!change || (change->type == LineChange::Add && change->deleted.isEmpty()))
        return;
    // dismiss() sets m_line to -1, so it must run before the new line is stored; build() precedes
    // place(), which takes the height from the contents.
    dismiss();
    m_change = *change;
    m_line = line;
    build(m_change);
    place();
    show();
    raise();
}

void ChangePeek::dismiss()
{
    if (!isVisible())
        return;
    hide();
    m_line = -1;
}

void ChangePeek::build(const LineChange &c)
{
    // Deleting a layout leaves its widgets alive, so the labels and buttons of the last change are
    // deleted separately. The old layout must go first, since a widget holds one at a time.
    delete layout();
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 8);
    column->setSpacing(2);
    const Tab *tab = m_ws.active();
    const QString current = tab ? tab->doc->block(c.line).text() : QString();
    m_title = peekTitle(c, current);
    auto *head = new QHBoxLayout;
    auto *title = row(m_title, this);
    title->setObjectName(QStringLiteral("peekTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto *put = new QPushButton(QStringLiteral("Repor"), this);
    put->setToolTip(QStringLiteral("Voltar ao texto gravado"));
    put->setFocusPolicy(Qt::NoFocus);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setAccessibleName(QStringLiteral("Fechar"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    head->addWidget(title, 1);
    head->addWidget(put);
    head->addWidget(close);
    column->addLayout(head);
    // revert() runs inside this button's signal; dismiss() merely hides the frame, so the button
    // lives until the next build().
    connect(put, &QPushButton::clicked, this, &ChangePeek::revert);
    connect(close, &QToolButton::clicked, this, &ChangePeek::dismiss);
    if (c.type == LineChange::Mod) {
        if (c.wasStart != c.isStart)
            column->addWidget(row(c.wasStart ? QStringLiteral("Era o início de uma legenda: foi junta à anterior")
                                             : QStringLiteral("Passou a começar uma legenda nova (legenda dividida)"),
                                  this));
        if (c.before != current) {
            const auto [was, now] = markedWords(c.before, current);
            column->addWidget(row(QStringLiteral("− ") + was, this, true));
            column->addWidget(row(QStringLiteral("+ ") + now, this, true));
        }
    }
    for (const QString &gone : c.deleted)
        column->addWidget(row(QStringLiteral("− ") + gone, this));
    adjustSize();
}

void ChangePeek::place()
{
    if (m_line < 0)
        return;
    const QTextBlock block = m_ws.view().document()->findBlockByNumber(m_line);
    const QRectF r = m_ws.view().lineRect(block);
    // The 8 pixels are the 4 that move() leaves at the left and as many at the right. resize()
    // comes first because the position above the line subtracts the new height().
    const int width = m_ws.view().viewport()->width() - 8;
    resize(width, sizeHint().height());
    const bool above = m_change.type == LineChange::Del && m_change.delTop;
    move(4, above ? int(r.top()) - height() : int(r.bottom()));
}

void ChangePeek::revert()
{
    const LineChange change = m_change;
    dismiss();
    Tab *tab = m_ws.active();
    if (!tab)
        return;
    QList<int> deletedAt;
    const EditPlan plan = revertPlan(tab->doc->text(), change, &deletedAt);
    if (!plan.changesText())
        return;
    // Surtitles put back take the numbers they had in the reference where
    // those are free, as undo would give them back: in the same edit.
    std::array<QList<script::LineNumber>, 2> wanted;
    for (qsizetype i = 0; i < change.deleted.size(); ++i) {
        if (!change.deletedStarts.value(i) || i >= deletedAt.size())
            continue;
        // n.line counts lines in the reference; the entry in `wanted` carries the line the
        // surtitle gets in the new text instead.
        for (const script::NumSort sort : {script::NumSort::Focon, script::NumSort::Score})
            for (const script::LineNumber &n : tab->baseNumbers[std::size_t(sort)])
                if (n.line == change.deletedFrom.value(i, -1))
                    wanted[std::size_t(sort)].append({deletedAt[i], n.value});
    }
    tab->doc->edit(Origin::Command, [&](QTextCursor &c) {
        for (const Replacement &r : plan.edits) {
            c.setPosition(r.from);
            c.setPosition(r.to, QTextCursor::KeepAnchor);
            c.insertText(r.text);
        }
        // Parsing has to follow the insertion, because `wanted` holds lines of the text as it is
        // afterwards.
        const script::Blocks blocks = script::parse(tab->doc->text());
        for (const script::NumSort sort : {script::NumSort::Focon, script::NumSort::Score})
            if (sort == script::NumSort::Focon || tab->file.hasScore)
                script::restoreNumbers(*tab->anchors, blocks, sort, wanted[std::size_t(sort)]);
    });
    // The document is already edited, so the workspace gets a plan holding just the message.
    m_ws.apply(EditPlan::say(plan.status));
    m_ws.focusEditor();
}

bool ChangePeek::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_ws.view() && event->type() == QEvent::KeyPress && isVisible()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ombrel::editor
