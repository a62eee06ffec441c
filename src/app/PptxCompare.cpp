/*
 * Compares the active script with a PowerPoint file and lets the differences be applied, ignored
 * or reverted. compareWith() reads the slides and start() stores them as the tab's state; while
 * the pane shows, refresh() computes the differences anew after each workspace refresh and fills
 * the panel. The panel answers with positions in m_rows, which point into m_pending or into the
 * state's applied list, so they hold only until the next refresh(). Applying and reverting edit
 * the document, add number anchors and then refresh the workspace.
 */
#include "app/PptxCompare.h"

#include "services/KeyNotation.h"
#include "editor/actions/ActionTable.h"
#include "editor/commands/BlockCommands.h"
#include "editor/commands/TextLines.h"
#include "editor/panes/RightPanel.h"
#include "editor/text/EditorDocument.h"
#include "editor/pptxcompare/PptxApply.h"
#include "editor/pptxcompare/PptxPanel.h"
#include "editor/versions/WordDiff.h"
#include "editor/workspace/DocAnchorStore.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/pptx/PptxReader.h"
#include "files/FS.h"
#include "script/Numbering.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QTextBlock>
#include <climits>

namespace ombrel::app {

using namespace editor;

namespace {

QString undoKey()
{
    return shownAccelerator(QStringLiteral("CmdOrCtrl+Z"));
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

const QString markStyle = QStringLiteral("background:#f6d860;color:#000");

// The old text goes on a "−" line and the new one on a "+" line, each with its own marks from the
// word comparison.
QString wordsHtml(const QString &before, const QString &after)
{
    const WordMarks marks = compareWords(before, after);
    return QStringLiteral("<div>− ") + markedHtml(marks.first, markStyle) + QStringLiteral("</div><div>+ ")
           + markedHtml(marks.second, markStyle) + QStringLiteral("</div>");
}

// Joins the numbers that are there: 12 and 340 give "nº 12 · FOCON 340", 12 alone gives "nº 12",
// and neither gives an empty text.
QString numbersText(const std::optional<int> &score, const std::optional<int> &focon)
{
    QStringList parts;
    if (score)
        parts << QStringLiteral("nº ") + QString::number(*score);
    if (focon)
        parts << QStringLiteral("FOCON ") + QString::number(*focon);
    return parts.join(QStringLiteral(" · "));
}

QString notesText(const QStringList &notes)
{
    return notes.isEmpty() ? QStringLiteral("(sem notas)") : notes.join(QStringLiteral(" / "));
}

} // namespace

PptxCompare::PptxCompare(Parts parts, QObject *parent)
    : QObject(parent), m_p(parts), m_dialogs(&parts.fileDialogs), m_panel(new PptxPanel)
{
    m_p.right.addView(PaneView::Pptx, m_panel);
    connect(m_panel, &PptxPanel::apply, this, &PptxCompare::applyEntry);
    connect(m_panel, &PptxPanel::ignore, this, &PptxCompare::ignoreEntry);
    connect(m_panel, &PptxPanel::revert, this, &PptxCompare::revertEntry);
    connect(m_panel, &PptxPanel::applyAll, this, &PptxCompare::applyAll);
    connect(m_panel, &PptxPanel::showIgnored, this, &PptxCompare::showIgnored);
    connect(m_panel, &PptxPanel::closeRequested, this, [this] {
        toggle(false);
        m_p.workspace.focusEditor();
    });
    connect(m_panel, &PptxPanel::entryChosen, this, [this](int entry) {
        if (entry < 0 || entry >= m_rows.size())
            return;
        Tab *tab = m_p.workspace.active();
        State *st = activeState();
        if (!tab || !st)
            return;
        const Row &row = m_rows[entry];
        int line = 0;
        if (row.diff >= 0) {
            const CmpDiff &d = m_pending[row.diff];
            line = d.script >= 0 ? tab->blocks[m_ours[d.script].block].start : int(std::max(0.0, d.pos));
        } else {
            // The handle is a text cursor, which moves with later edits, so it gives the line as
            // it is now.
            line = st->applied[row.applied].handle.blockNumber();
        }
        m_p.workspace.goToLine(line, 40);
    });
    connect(&m_p.workspace, &Workspace::refreshed, this, &PptxCompare::refresh);
    connect(&m_p.workspace, &Workspace::activeChanged, this, &PptxCompare::refresh);
}

void PptxCompare::defineActions(ActionTable &actions)
{
    actions.define(QStringLiteral("comparePptx"), QStringLiteral("Importar e comparar PowerPoint…"), {}, [this] { compare(); });
}

// The comparison belongs to the tab, so switching tabs and coming back finds it again. The pointer
// leads into m_states itself: changes through it last, but it must not be kept across an insert
// there. Null for the welcome tab and for a tab without a comparison.
PptxCompare::State *PptxCompare::activeState()
{
    Tab *tab = m_p.workspace.active();
    if (!tab || tab->welcome)
        return nullptr;
    auto it = m_states.find(tab->id);
    return it == m_states.end() ? nullptr : &*it;
}

void PptxCompare::compare()
{
    if (!m_p.workspace.scriptOpen())
        return;
    const files::FS fs(m_dialogs);
    const auto picked = fs.pickFile(files::FileType::Pptx);
    if (!picked) {
        m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível ler o PowerPoint"), picked.error());
        m_p.services.dialogs.alert(QStringLiteral("Não foi possível ler o PowerPoint: ") + picked.error());
        return;
    }
    // A success that holds no file ends here without a message, unlike an error.
    if (picked.value())
        compareWith(*picked.value());
}

void PptxCompare::compareWith(const files::PickedFile &file)
{
    Tab *tab = m_p.workspace.active();
    if (!tab || tab->welcome)
        return;
    const auto slides = exchange::readSlides(file.bytes);
    if (!slides) {
        m_p.services.log.logger(LogChannel::File).error(QStringLiteral("Não foi possível ler o PowerPoint"), slides.error());
        m_p.services.dialogs.alert(QStringLiteral("Não foi possível ler o PowerPoint: ") + slides.error());
        return;
    }
    const exchange::ImportResult result = exchange::importResult(slides.value());
    // Refreshed before tab->blocks is read, since the script's own head is taken from its first
    // block.
    m_p.workspace.refresh(true);
    const std::optional<script::HeadFields> own =
        !tab->blocks.isEmpty() && tab->blocks.first().head ? tab->blocks.first().head : std::nullopt;
    const QStringList reasons = implausibleReasons(own, tab->file.name, result.head, file.name);
    if (reasons.isEmpty()) {
        start(*tab, file.name, result);
        return;
    }
    // The answer comes later, when the tab may be closed or another one active. The id is kept
    // instead of a pointer, and the comparison starts only if that same tab is active again.
    const QString tabId = tab->id;
    ConfirmOptions options;
    options.okText = QStringLiteral("Comparar");
    m_p.services.dialogs
        .confirm(quoted(file.name) + QStringLiteral(" parece ser de outro ficheiro: ") + reasons.join(QStringLiteral("; "))
                     + QStringLiteral(".\n\nComparar com ") + quoted(tab->file.name) + QStringLiteral(" na mesma?"),
                 options)
        .then(this, [this, tabId, name = file.name, result](bool yes) {
            Tab *t = m_p.workspace.active();
            if (yes && t && t->id == tabId)
                start(*t, name, result);
        });
}

void PptxCompare::start(Tab &tab, const QString &name, const exchange::ImportResult &result)
{
    State state;
    state.name = name;
    state.head = result.head;
    state.items = pptxItems(result);
    state.languages = cmpLanguagesOf(result);
    // Replaces any earlier comparison of this tab, along with its ignored and applied lists. It
    // must be stored before the pane opens, because refresh() closes the pane when the active tab
    // has no state.
    m_states.insert(tab.id, state);
    m_p.services.log.logger(LogChannel::File)
        .info(QStringLiteral("Comparar com o PowerPoint ") + name + QStringLiteral(": ") + tab.file.name);
    m_p.right.open(PaneView::Pptx);
    refresh();
    m_panel->focusEntry(0);
}

void PptxCompare::toggle(bool open)
{
    if (!open) {
        m_p.right.close(PaneView::Pptx);
        return;
    }
    if (!activeState())
        return;
    m_p.right.open(PaneView::Pptx);
    refresh();
}

// An addition is not in the script yet, so it has no index into m_ours and gets "nova" instead of
// a number; the head has none either.
QString PptxCompare::numberOf(const CmpDiff &diff) const
{
    if (diff.type == CmpType::Head)
        return {};
    if (diff.type == CmpType::Add)
        return QStringLiteral("nova");
    Tab *tab = m_p.workspace.active();
    return script::displayNumber(tab->blocks[m_ours[diff.script].block], script::numberingInUse(tab->file));
}

// Needs an active comparison, as st is used unchecked. The indexes in diff refer to m_ours and
// st->items as they were when the difference was computed.
QString PptxCompare::contentOf(const CmpDiff &diff) const
{
    const State *st = const_cast<PptxCompare *>(this)->activeState();
    const CmpItem *theirs = diff.pptx >= 0 ? &st->items[diff.pptx] : nullptr;
    const CmpItem *ours = diff.script >= 0 ? &m_ours[diff.script] : nullptr;
    switch (diff.type) {
    case CmpType::Head:
        return wordsHtml(diff.oldValue.isEmpty() ? QStringLiteral("(vazio)") : diff.oldValue, diff.newValue);
    case CmpType::Num:
        // The old FOCON number is shown only when the difference brings a new one. Going from nº
        // 12 and FOCON 340 to nº 13 alone reads "− nº 12" and "+ nº 13", so FOCON does not look
        // removed.
        return QStringLiteral("<div>− ") + numbersText(diff.oldScore, diff.newFocon ? diff.oldFocon : std::nullopt).toHtmlEscaped()
               + QStringLiteral("</div><div>+ ") + numbersText(diff.newScore, diff.newFocon).toHtmlEscaped()
               + QStringLiteral("</div><div>") + ours->text().toHtmlEscaped() + QStringLiteral("</div>");
    case CmpType::Change:
        return wordsHtml(ours->text(), theirs->text());
    case CmpType::Notes:
        return wordsHtml(notesText(ours->notes), notesText(theirs->notes));
    case CmpType::Add:
        return QStringLiteral("<div>+ ") + theirs->text().toHtmlEscaped() + QStringLiteral("</div>");
    case CmpType::Remove:
        return QStringLiteral("<div>− ") + ours->text().toHtmlEscaped() + QStringLiteral("</div>");
    }
    return {};
}

CmpEntry PptxCompare::entryOf(const CmpDiff &diff) const
{
    const State *st = const_cast<PptxCompare *>(this)->activeState();
    CmpEntry e;
    e.number = numberOf(diff);
    e.label = cmpLabel(diff.type);
    if (diff.type == CmpType::Head)
        e.where = diff.label;
    else if (diff.pptx >= 0 && st->items[diff.pptx].score)
        e.where = QStringLiteral("slide ") + QString::number(*st->items[diff.pptx].score);
    e.html = contentOf(diff);
    return e;
}

// Rebuilds the differences, the rows and the panel from the current text. Nothing is computed
// while the pane is hidden, so start() and toggle() call this after opening it.
void PptxCompare::refresh()
{
    if (!m_p.right.isShowing(PaneView::Pptx))
        return;
    Tab *tab = m_p.workspace.active();
    State *st = activeState();
    if (!tab || !st) {
        m_p.right.close(PaneView::Pptx);
        return;
    }
    // The differences refer to subtitles by their index in m_ours, so the two must be renewed
    // together.
    m_ours = scriptItems(tab->blocks, st->languages);
    m_diffs = computeDiffs({tab->blocks, tab->file, m_ours, st->head, st->items});
    m_pending.clear();
    QSet<QString> current;
    int ignored = 0;
    for (const CmpDiff &d : std::as_const(m_diffs)) {
        // Ignored differences count as current too, so that the applied rows below are tested
        // against every difference that still exists.
        current.insert(d.key);
        if (st->ignore.contains(d.key))
            ++ignored;
        else
            m_pending << d;
    }
    m_rows.clear();
    for (int i = 0; i < m_pending.size(); ++i)
        m_rows << Row{i, -1, m_pending[i].pos};
    int appliedShown = 0;
    for (int i = 0; i < st->applied.size(); ++i) {
        const Applied &a = st->applied[i];
        // An applied difference that is found again, as after an undo, returns as a pending row
        // and must not be listed twice. A null handle has no place in the text to show.
        if (current.contains(a.key) || a.handle.isNull())
            continue;
        m_rows << Row{-1, i, a.handle.blockNumber() + 0.25};
        ++appliedShown;
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.pos < b.pos; });

    QList<CmpEntry> entries;
    for (const Row &row : std::as_const(m_rows)) {
        if (row.diff >= 0) {
            entries << entryOf(m_pending[row.diff]);
            continue;
        }
        const Applied &a = st->applied[row.applied];
        entries << CmpEntry{a.number, a.label, a.where, a.html, true};
    }
    QString summary = st->name.toHtmlEscaped();
    if (st->head) {
        QStringList fields;
        for (const QString &key : {QStringLiteral("titulo"), QStringLiteral("producao"), QStringLiteral("ano"),
                                   QStringLiteral("atos"), QStringLiteral("versao"), QStringLiteral("local")})
            if (!st->head->value(key).trimmed().isEmpty())
                fields << st->head->value(key).trimmed();
        summary += QStringLiteral(" <small>(capa: ") + fields.join(QStringLiteral(" · ")).toHtmlEscaped()
                   + QStringLiteral(")</small>");
    }
    summary += QStringLiteral(" · ") + (m_pending.isEmpty() ? QStringLiteral("nada por aplicar")
                                                            : QString::number(m_pending.size()) + QStringLiteral(" por aplicar"));
    if (appliedShown > 0)
        summary += QStringLiteral(" · %1 aplicada%2").arg(appliedShown).arg(appliedShown > 1 ? QStringLiteral("s") : QString());
    if (ignored > 0)
        summary += QStringLiteral(" · %1 ignorada%2 <a href=\"mostrar\">mostrar</a>")
                       .arg(ignored)
                       .arg(ignored > 1 ? QStringLiteral("s") : QString());
    summary += QStringLiteral("<br><small>do ficheiro aberto para o PowerPoint: Aplicar põe no ficheiro o que está no "
                              "PowerPoint (")
               + undoKey() + QStringLiteral(" desfaz)</small>");
    const QString empty = m_pending.isEmpty() && appliedShown == 0
                              ? QStringLiteral("O ficheiro e o PowerPoint têm as mesmas legendas. 👍")
                              : QString();
    m_panel->show(summary, entries, !m_pending.isEmpty(), empty);
}

// Takes the list by value because applyAll() passes m_pending, which the refresh at the end
// rebuilds while diffs is still needed for the message. Each difference gets a record with what
// revertEntry() needs to undo it later.
void PptxCompare::applyDiffs(QList<CmpDiff> diffs)
{
    Tab *tab = m_p.workspace.active();
    State *st = activeState();
    if (!tab || !st || diffs.isEmpty())
        return;
    // Text, line starts and blocks are all taken before the first edit, and every offset below
    // refers to them.
    const QString text = tab->doc->text();
    const TextLines lines(text);
    const CmpText at{text, tab->blocks, m_ours, st->items};
    QList<Applied> records;
    // The records are filled before the document changes, while the indexes still match the blocks
    // and items that entryOf() reads.
    for (const CmpDiff &d : diffs) {
        Applied r;
        r.key = d.key;
        r.type = d.type;
        r.label = cmpLabel(d.type);
        const CmpEntry e = entryOf(d);
        r.number = e.number;
        r.where = e.where;
        r.html = e.html;
        r.field = d.label;
        r.oldValue = d.oldValue;
        r.oldScore = d.oldScore;
        r.oldFocon = d.oldFocon;
        if (d.script >= 0) {
            const script::Block &b = tab->blocks[m_ours[d.script].block];
            r.oldLines = b.raw;
            // A removal takes its numbers from the block itself, so that a revert can anchor them
            // again.
            if (d.type == CmpType::Remove) {
                r.oldScore = b.score;
                r.oldFocon = b.code;
            }
        }
        // revertEntry() compares this key with the subtitle it finds, and so notices when an added
        // one has been edited since.
        if (d.pptx >= 0)
            r.addedKey = st->items[d.pptx].key();
        records << r;
    }
    struct Number {
        QTextCursor at;
        script::NumSort sort;
        int value;
    };
    QList<Number> numbers;
    // The lowest offset changed so far. Text above it is untouched, so its original offsets still
    // hold; INT_MAX lets the first edit through.
    int floor = INT_MAX;
    tab->doc->edit(Origin::Command, [&](QTextCursor &c) {
        // Works from the last difference to the first, so that an edit does not shift the offsets
        // of those still to come.
        for (int i = int(diffs.size()) - 1; i >= 0; --i) {
            const CmpDiff &d = diffs[i];
            QList<Replacement> edits = applyEdits(at, d);
            // A number change puts the subtitle's first line in again with the same text; the new
            // number itself comes from the anchors added after the loop.
            if (d.type == CmpType::Num) {
                const int line = tab->blocks[m_ours[d.script].block].start;
                edits = {{lines.start(line), lines.end(line), lines.line(line)}};
            }
            // An edit reaching past the floor would overlap text already changed. With a floor of
            // 200, an edit of 150 to 200 fits and one of 150 to 201 does not; a difference with
            // such an edit is left out whole.
            bool fits = true;
            for (const Replacement &r : edits)
                fits = fits && r.to <= floor;
            if (!fits)
                continue;
            int landing = 0;
            // The edits of one difference use original offsets as well, so they must come last
            // first when there are several.
            for (const Replacement &r : edits) {
                c.setPosition(r.from);
                c.setPosition(r.to, QTextCursor::KeepAnchor);
                c.insertText(r.text);
                floor = std::min(floor, r.from);
                landing = r.from;
            }
            // The handle must stand on the added subtitle and not on the end of the one before it,
            // so it goes two characters past the insertion point: 300 becomes 302.
            if (d.type == CmpType::Add && d.anchor >= 0)
                landing += 2;
            // The removed subtitle has no line left, so its handle goes to the subtitle it
            // followed, or to the start of the text when there is none.
            if (d.type == CmpType::Remove)
                landing = d.anchor >= 0 ? lines.start(tab->blocks[m_ours[d.anchor].block].start) : 0;
            if (d.type == CmpType::Head)
                landing = 0;
            QTextCursor handle(&tab->doc->doc());
            // characterCount() includes the final paragraph separator, so the last valid cursor
            // position is one less.
            handle.setPosition(std::min(landing, tab->doc->doc().characterCount() - 1));
            records[i].handle = handle;
            // False only for a removal with nothing before it; the revert then puts the subtitle
            // back ahead of the first one instead of after the handle.
            records[i].hadHandle = d.type != CmpType::Remove || d.anchor >= 0;
            const CmpItem *theirs = d.pptx >= 0 ? &st->items[d.pptx] : nullptr;
            if (d.type == CmpType::Num) {
                if (d.newScore)
                    numbers << Number{handle, script::NumSort::Score, *d.newScore};
                if (d.newFocon)
                    numbers << Number{handle, script::NumSort::Focon, *d.newFocon};
            } else if (d.type == CmpType::Add && theirs) {
                // An addition brings its slide numbers only for the numberings this script has.
                if (tab->file.hasScore && theirs->score)
                    numbers << Number{handle, script::NumSort::Score, *theirs->score};
                if (tab->file.hasFocon && theirs->focon)
                    numbers << Number{handle, script::NumSort::Focon, *theirs->focon};
            }
        }
        for (const Number &n : std::as_const(numbers))
            tab->anchors->addAnchor(n.sort, n.at.blockNumber(), n.value);
    });
    if (!numbers.isEmpty())
        tab->file.numDirty = true;
    st->applied += records;
    // By way of the workspace's signal this also rebuilds the panel, so the records must already
    // be in st->applied.
    m_p.workspace.refresh(true);
    m_p.workspace.goToLine(records.first().handle.blockNumber(), 40);
    if (diffs.size() == 1)
        m_p.services.status.show(cmpLabel(diffs.first().type) + QStringLiteral(": aplicada (desfaz-se com ") + undoKey()
                                 + QStringLiteral(")"));
    else
        m_p.services.status.show(QString::number(diffs.size()) + QStringLiteral(" diferenças aplicadas (desfaz-se com ")
                                 + undoKey() + QStringLiteral(")"));
}

// Only pending rows can be applied. The rows have been rebuilt when the focus is set, so the same
// position may hold another entry.
void PptxCompare::applyEntry(int entry)
{
    if (entry < 0 || entry >= m_rows.size() || m_rows[entry].diff < 0)
        return;
    applyDiffs({m_pending[m_rows[entry].diff]});
    m_panel->focusEntry(entry);
}

// Ignored differences stay out, because refresh() does not put them in m_pending.
void PptxCompare::applyAll()
{
    applyDiffs(m_pending);
}

void PptxCompare::ignoreEntry(int entry)
{
    State *st = activeState();
    if (!st || entry < 0 || entry >= m_rows.size() || m_rows[entry].diff < 0)
        return;
    // Kept by key rather than by row, so the choice outlasts later refreshes until showIgnored()
    // or a new comparison of the tab.
    st->ignore.insert(m_pending[m_rows[entry].diff].key);
    refresh();
    m_panel->focusEntry(entry);
}

void PptxCompare::showIgnored()
{
    if (State *st = activeState()) {
        st->ignore.clear();
        refresh();
    }
}

// Undoes one applied difference from its record, at the line where its handle stands now. A
// refusal returns before any edit and leaves the record in the list, so the row stays.
void PptxCompare::revertEntry(int entry)
{
    Tab *tab = m_p.workspace.active();
    State *st = activeState();
    if (!tab || !st || entry < 0 || entry >= m_rows.size() || m_rows[entry].applied < 0)
        return;
    // Index and record are copied before the refresh below, which may rebuild m_rows.
    const int index = m_rows[entry].applied;
    const Applied record = st->applied[index];
    const QString refused = QStringLiteral("Já não se consegue reverter esta (o texto mudou entretanto)");
    // Brings tab->blocks up to date first, since the offsets below combine the blocks with the
    // current text.
    m_p.workspace.refresh(true);
    const QString text = tab->doc->text();
    const TextLines lines(text);
    const int line = record.handle.blockNumber();
    const int blockIndex = script::blockAt(line, tab->blocks);
    QList<Replacement> edits;
    struct Number {
        script::NumSort sort;
        int value;
    };
    QList<Number> numbers;
    int numberLine = line;
    switch (record.type) {
    case CmpType::Head: {
        // An old value that was empty is passed as no value at all, not as an empty text.
        const auto edit = script::headFieldsEdit(
            text, {{record.field, record.oldValue.isEmpty() ? std::optional<QString>() : std::optional<QString>(record.oldValue)}});
        if (edit)
            edits << Replacement{int(edit->from), int(edit->to), edit->text};
        break;
    }
    case CmpType::Num:
    case CmpType::Change:
    case CmpType::Notes: {
        if (blockIndex < 0) {
            m_p.services.status.show(refused);
            return;
        }
        const script::Block &b = tab->blocks[blockIndex];
        numberLine = b.start;
        if (record.type == CmpType::Num) {
            edits << Replacement{lines.start(b.start), lines.end(b.start), lines.line(b.start)};
            if (record.oldScore)
                numbers << Number{script::NumSort::Score, *record.oldScore};
            if (record.oldFocon)
                numbers << Number{script::NumSort::Focon, *record.oldFocon};
        } else {
            // The whole block goes back to its lines from before applying, so anything typed into
            // it since is replaced too.
            edits << Replacement{lines.start(b.start), lines.end(b.end), record.oldLines.join(QLatin1Char('\n'))};
        }
        break;
    }
    case CmpType::Add: {
        // Computed from the refreshed blocks. The subtitle at the handle must still have the key
        // recorded when it was added, or text edited since would be deleted.
        const QList<CmpItem> items = scriptItems(tab->blocks, st->languages);
        const CmpItem *added = nullptr;
        for (const CmpItem &item : items)
            if (item.block == blockIndex)
                added = &item;
        if (blockIndex < 0 || !added || added->key() != record.addedKey) {
            m_p.services.status.show(refused);
            return;
        }
        edits = deleteBlock(text, tab->blocks[blockIndex].start).edits;
        break;
    }
    case CmpType::Remove: {
        const QString old = record.oldLines.join(QLatin1Char('\n'));
        const QList<CmpItem> items = scriptItems(tab->blocks, st->languages);
        if (record.hadHandle) {
            if (blockIndex < 0) {
                m_p.services.status.show(refused);
                return;
            }
            const int end = lines.end(tab->blocks[blockIndex].end);
            edits << Replacement{end, end, QStringLiteral("\n\n") + old};
            numberLine = tab->blocks[blockIndex].end + 2;
        } else {
            // With no subtitle before it, the text goes ahead of the first one and takes over its
            // starting line, or to the end when the script has no subtitles.
            const int at = items.isEmpty() ? int(text.size()) : lines.start(tab->blocks[items.first().block].start);
            edits << Replacement{at, at, old + QStringLiteral("\n\n")};
            numberLine = items.isEmpty() ? lines.count() : tab->blocks[items.first().block].start;
        }
        if (record.oldScore)
            numbers << Number{script::NumSort::Score, *record.oldScore};
        if (record.oldFocon)
            numbers << Number{script::NumSort::Focon, *record.oldFocon};
        break;
    }
    }
    tab->doc->edit(Origin::Command, [&](QTextCursor &c) {
        for (const Replacement &r : std::as_const(edits)) {
            c.setPosition(r.from);
            c.setPosition(r.to, QTextCursor::KeepAnchor);
            c.insertText(r.text);
        }
        // New anchors on the rewritten or inserted first line, as applying does.
        for (const Number &n : std::as_const(numbers))
            tab->anchors->addAnchor(n.sort, numberLine, n.value);
    });
    if (!numbers.isEmpty())
        tab->file.numDirty = true;
    // Dropped before the refresh, which builds the applied rows from this list; the difference can
    // then come back as pending.
    st->applied.removeAt(index);
    m_p.workspace.refresh(true);
    m_p.workspace.goToLine(std::max(0, numberLine), 40);
    m_p.services.status.show(record.label + QStringLiteral(": revertida (desfaz-se com ") + undoKey() + QStringLiteral(")"));
}

} // namespace ombrel::app
