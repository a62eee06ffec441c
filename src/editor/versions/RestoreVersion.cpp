#include "editor/versions/RestoreVersion.h"

#include "editor/commands/EditPlan.h"
#include "editor/text/EditorDocument.h"
#include "editor/text/LineData.h"
#include "editor/text/TextAnchors.h"
#include "editor/workspace/Tab.h"
#include "script/ScriptText.h"

#include <QAbstractUndoItem>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

namespace ombrel::editor {

namespace {

// What a stored text decides about a tab beyond its script: the meta section
// (marked score, numbering in use) and which numbers it records.
struct MetaState {
    script::MetaList meta;
    QString metaRaw;
    bool hasFocon = false;
    bool hasScore = false;

    static MetaState of(const script::FileState &file) { return {file.meta, file.metaRaw, file.hasFocon, file.hasScore}; }
    void applyTo(script::FileState &file) const
    {
        file.meta = meta;
        file.metaRaw = metaRaw;
        file.hasFocon = hasFocon;
        file.hasScore = hasScore;
    }
};

// Rides in the document's undo stack inside the restore's edit block, so that
// undo and redo of the text take the meta state with them. The stack belongs
// to the tab's document, which dies before the tab.
class MetaStateUndo final : public QAbstractUndoItem {
public:
    MetaStateUndo(Tab &tab, MetaState before, MetaState after)
        : m_tab(tab), m_before(std::move(before)), m_after(std::move(after)) {}
    void undo() override { m_before.applyTo(m_tab.file); }
    void redo() override { m_after.applyTo(m_tab.file); }

private:
    Tab &m_tab;
    MetaState m_before, m_after;
};

// The part of `now` that differs from `then`, in whole lines, and the text of
// `then` that takes its place: only what changes is replaced, so that undo
// and redo show the place of the change.
Replacement changedLines(const QString &now, const QString &then)
{
    // Every line with its line break, the last one too.
    auto linesOf = [](const QString &text) {
        QStringList lines = QString(text + QLatin1Char('\n')).split(QLatin1Char('\n'));
        lines.removeLast();
        for (QString &l : lines)
            l += QLatin1Char('\n');
        return lines;
    };
    const QStringList a = linesOf(now), b = linesOf(then);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    Replacement r;
    for (qsizetype i = 0; i < head; ++i)
        r.from += int(a[i].size());
    r.to = r.from;
    for (qsizetype i = head; i < a.size() - tail; ++i)
        r.to += int(a[i].size());
    r.text = b.mid(head, b.size() - tail - head).join(QString());
    // The line break taken along is the one before the change, so that undo
    // and redo leave the cursor at the end of a changed line rather than at
    // the start of the next one.
    if (r.from > 0)
        return {r.from - 1, r.to - 1, r.text.isEmpty() ? QString() : QLatin1Char('\n') + r.text.chopped(1)};
    if (tail == 0)
        return {0, int(now.size()), r.text.chopped(1)};   // the whole text: `then` has lines of its own here
    if (r.to > r.from && !r.text.isEmpty())
        return {0, r.to - 1, r.text.chopped(1)};
    return r;
}

} // namespace

void restoreStoredText(Tab &tab, const QString &stored)
{
    const script::LoadedScript loaded = script::readScriptText(stored);
    const MetaState before = MetaState::of(tab.file);
    script::FileState after = tab.file;
    script::adoptLoadedScript(after, loaded, false, true);
    const Replacement span = changedLines(tab.doc->text(), loaded.text);
    // Text, numbers and meta state in one step, so that one undo brings them
    // all back: the old anchors are let go, not forgotten.
    tab.doc->edit(Origin::Command, [&](QTextCursor &cursor) {
        for (const script::NumSort sort : {script::NumSort::Focon, script::NumSort::Score})
            tab.doc->anchors().detachAll(int(sort));
        cursor.setPosition(span.from);
        cursor.setPosition(span.to, QTextCursor::KeepAnchor);
        cursor.insertText(span.text);
        for (QTextBlock b = tab.doc->doc().begin(); b.isValid(); b = b.next())
            if (auto *data = static_cast<LineData *>(b.userData()))
                data->stored = {};
        script::addTagAnchors(*tab.anchors, loaded);
        tab.doc->doc().appendUndoItem(new MetaStateUndo(tab, before, MetaState::of(after)));
    });
    MetaState::of(after).applyTo(tab.file);
}

} // namespace ombrel::editor
