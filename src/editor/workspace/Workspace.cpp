/*
 * Holds the open scripts as tabs and shows one of them at a time in a single shared view. An edit
 * in the active tab starts a pause timer; when it runs out, refresh() parses the text, renumbers
 * the blocks, rebuilds the margin and then emits refreshed(). Text that was typed, pasted or moved
 * also queues its lines for accent composition, and cursor moves go through a frame timer to the
 * block highlight. While an input method is composing, these steps wait. The view only borrows a
 * tab's document, so it must be detached before that document is destroyed.
 */
#include "editor/workspace/Workspace.h"

#include "editor/style/FitMeasure.h"
#include "editor/style/LegendasHighlighter.h"
#include "editor/text/EditorView.h"
#include "editor/translations/LanguageView.h"
#include "editor/translations/TranslationPass.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/NumberMargin.h"
#include "script/Header.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScriptText.h"
#include "script/Whitespace.h"

#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>

namespace ombrel::editor {

Workspace::Workspace(EditorView &view, EditorHost &host, QObject *parent)
    : QObject(parent), m_view(view), m_host(host), m_palette(defaultEditorPalette())
{
    // Each start() of a single-shot timer begins the wait again, so refresh runs 300 ms after the
    // last edit, not after the first.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(refreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refresh(true); });
    m_nfcTimer.setSingleShot(true);
    connect(&m_nfcTimer, &QTimer::timeout, this, &Workspace::normaliseAccents);
    // Cursor activity at most once per display frame.
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(16);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        // Nothing is lost by skipping here: the end of the composition calls onCursorMoved(),
        // which starts the timer again.
        if (m_view.composing())
            return;
        updateHighlight();
        Q_EMIT cursorActivity();
    });
    connect(&m_view, &QPlainTextEdit::cursorPositionChanged, this, &Workspace::onCursorMoved);
    connect(&m_view, &EditorView::compositionChanged, this, [this](bool composing) {
        if (!composing)
            onCursorMoved();
    });

    m_view.setMarginWidths({numberMarginWidth, changeMarginWidth});
    m_view.margins().setPainter(numberMargin, [this](QPainter &p, const MarginMarker &m, const MarginPaint &w) {
        paintNumber(p, m, w);
    });
    // m_paste is read at the moment of pasting, so settings given later through setPasteSettings()
    // apply without setting this hook again.
    m_view.setBeforeChange([this](Origin origin, QStringList &lines) {
        if (origin == Origin::Paste)
            normalisePasted(lines, m_paste);
    });
    m_view.setPasteLimit(maxPasteChars, [this](qsizetype length) {
        m_host.status(QStringLiteral("Texto grande demais para colar: %1 caracteres (máximo %2). Nada foi alterado.")
                          .arg(QLocale(QLocale::Portuguese, QLocale::Portugal).toString(length),
                               QLocale(QLocale::Portuguese, QLocale::Portugal).toString(maxPasteChars)));
    });
    setPalette(m_palette);
}

Workspace::~Workspace()
{
    // The tabs and their documents are destroyed after this body, while the view lives on outside;
    // it must not keep pointing at one of them.
    m_view.setEditorDocument(nullptr);
}

Tab &Workspace::newDoc(const NewDocOptions &options)
{
    auto tab = std::make_unique<Tab>();
    tab->id = newTabId();
    tab->welcome = options.welcome;
    if (!options.welcome) {
        // Runs from the last tab to the first, because dropTab() erases from the vector and would
        // shift the indexes still to be visited.
        for (int i = count() - 1; i >= 0; --i)
            if (m_tabs[std::size_t(i)]->welcome)
                dropTab(i);
    }
    const bool headerOnly = load(*tab, options);
    m_tabs.push_back(std::move(tab));
    // The reference stays good when the vector grows, since the vector holds pointers and the Tab
    // itself does not move.
    Tab &added = *m_tabs.back();
    switchTo(count() - 1);
    if (headerOnly) {
        QTextCursor c = m_view.textCursor();
        // A block's length counts its line separator, hence the -1: a first line "abc" at position
        // 0 has length 4, and the cursor lands at 3, its end.
        c.setPosition(added.doc->block(0).position() + added.doc->block(0).length() - 1);
        m_view.setTextCursor(c);
    }
    return added;
}

bool Workspace::load(Tab &tab, const NewDocOptions &options)
{
    // Only a document with no text given and no welcome flag is fresh; a given but empty text is
    // loaded as it is.
    const bool fresh = !options.text && !options.welcome;
    const QString stored = fresh ? script::headerTemplate() : options.text.value_or(QString());
    const script::LoadedScript loaded = script::readScriptText(stored);

    tab.handle = options.handle;
    tab.file = script::FileState{};
    tab.file.name = options.name.isEmpty() ? script::untitledName() : options.name;
    tab.file.eol = options.eol;
    tab.file.bom = options.bom;
    tab.file.autoName = options.autoName.value_or(fresh && options.name.isEmpty());
    tab.blocks.clear();
    // The anchors were built on the old document, so they go before it is replaced. In reloadTab()
    // the caller still holds that document at this point.
    tab.anchors.reset();
    tab.doc = std::make_unique<EditorDocument>(loaded.text);
    tab.anchors = std::make_unique<DocAnchorStore>(*tab.doc);
    // The document is the parent and deletes this object, as it does the highlighter below; both
    // raw pointers must be set anew with each new document.
    tab.text = new DocText(tab.doc->doc(), tab.doc.get());
    tab.highlighter = new LegendasHighlighter(&tab.doc->doc());
    tab.highlighter->setFormats(StyleFormats::make(m_palette));
    tab.highlighter->setFit(m_fit);
    {
        const TextAnchors::Placing placing(tab.doc->anchors());
        script::addTagAnchors(*tab.anchors, loaded);
    }
    if (!options.welcome) {
        const QString message = script::adoptLoadedScript(tab.file, loaded, fresh, options.dirty);
        if (!message.isEmpty())
            m_host.status(message);
    }
    // A document that starts dirty gets an empty base and generation -1, so it counts as changed
    // from the start instead of being compared with its own text.
    tab.base = tab.openBase = options.dirty ? QString() : loaded.text;
    tab.baseNumbers = tab.openBaseNumbers =
        options.dirty ? ReferenceNumbers{} : ReferenceNumbers{loaded.focon, loaded.score};
    tab.baseLabel.clear();
    tab.gen = options.dirty ? -1 : tab.doc->changeGeneration();
    watch(tab);
    return loaded.text == script::headerTemplate();
}

void Workspace::reloadTab(int index, const NewDocOptions &options)
{
    if (index < 0 || index >= count())
        return;
    // The steps below depend on their order: save cursor and scroll, detach the view, keep the old
    // document alive through load(), attach the new one, restore the position, and only then free
    // the old one.
    Tab &tab = *m_tabs[std::size_t(index)];
    const bool isActive = index == m_active;
    int cursor = 0;
    int scroll = 0;
    if (isActive) {
        cursor = m_view.textCursor().position();
        scroll = m_view.verticalScrollBar()->value();
        m_view.setEditorDocument(nullptr);
    }
    // The old document goes only after the view has let go of it.
    std::unique_ptr<EditorDocument> old = std::move(tab.doc);
    load(tab, options);
    if (isActive) {
        switchTo(index);
        QTextCursor c(&tab.doc->doc());
        // The new text may be shorter. characterCount() includes the final separator, so the last
        // valid position is one less: 3 for the text "abc".
        c.setPosition(std::clamp(cursor, 0, tab.doc->doc().characterCount() - 1));
        m_view.setTextCursor(c);
        // Set after the cursor, because placing the cursor may itself scroll the view.
        m_view.verticalScrollBar()->setValue(scroll);
    }
    old.reset();
    emitDirty();
}

void Workspace::watch(Tab &tab)
{
    // The captured pointer stays valid because tabs live on the heap. The connections end when the
    // document, their sender, is destroyed, so load() can call this again for the next one.
    Tab *t = &tab;
    connect(tab.doc.get(), &EditorDocument::changed, this, [this, t](const Change &c) {
        // The markers follow edits in inactive tabs too, so this comes before onChanged(), which
        // ignores such tabs.
        t->numberMarkers.edited(*t->doc, c);
        onChanged(*t, c);
    });
    connect(&tab.doc->doc(), &QTextDocument::modificationChanged, this, [this] { emitDirty(); });
}

void Workspace::switchTo(int index)
{
    if (index < 0 || index >= count())
        return;
    m_active = index;
    Tab &tab = *m_tabs[std::size_t(index)];
    m_view.setEditorDocument(tab.doc.get());
    m_view.setInert(tab.welcome);
    restyle(tab);
    // Forgets the block of the previous tab, so that a block starting on the same line here still
    // causes the margin to be redrawn.
    m_currentStart = -1;
    // Sent before the refresh, so listeners still find the blocks of this tab's last refresh;
    // refreshed() follows with the new ones, or later if a composition is under way.
    Q_EMIT activeChanged();
    refresh(true);
    updateHighlight();
    if (!tab.welcome)
        focusEditor();
    else
        m_view.clearFocus();
    emitDirty();
}

void Workspace::dropTab(int index)
{
    if (index < 0 || index >= count())
        return;
    const bool wasActive = index == m_active;
    if (wasActive)
        m_view.setEditorDocument(nullptr);
    // m_active must be put right straight after the erase. With three tabs and the last active,
    // dropping the first moves it from 2 to 1, the same tab. Dropping the active first tab leaves
    // 0, now the next tab. Dropping the only tab gives -1, meaning none.
    m_tabs.erase(m_tabs.begin() + index);
    // Closing the active tab activates the one before it (or the first).
    if (m_active > index || (wasActive && m_active > 0) || m_active >= count())
        --m_active;
    if (wasActive && m_active >= 0)
        switchTo(m_active);
}

void Workspace::setFit(const FitMeasure *fit, const script::BlockCheck *check)
{
    m_fit = fit;
    m_check = check;
    // What the checks measured against has changed: everything is checked again.
    for (auto &tab : m_tabs) {
        tab->highlighter->setFit(fit);
        tab->blockCache.clear();
    }
    // Only the active tab is restyled now; the others already have the new measurements and are
    // restyled when switchTo() shows them.
    if (Tab *tab = active()) {
        restyle(*tab);
        refresh(true);
    }
}

void Workspace::setPalette(const EditorPalette &palette)
{
    m_palette = palette;
    for (auto &tab : m_tabs)
        tab->highlighter->setFormats(StyleFormats::make(palette));
    EditorColors colors;
    colors.accent = palette.acc;
    colors.blockCurrent = palette.accsoft;
    QColor line = palette.accsoft;
    // The cursor's line gets the block colour made slightly more opaque, capped at 1: an alpha of
    // 0.20 becomes 0.32, and 0.95 becomes 1.
    line.setAlphaF(std::min(1.0f, line.alphaF() + 0.12f));
    colors.blockCursor = line;
    m_view.setColors(colors);
    if (Tab *tab = active())
        restyle(*tab);
    m_view.margins().update();
}

void Workspace::setFontSize(int pixels)
{
    QFont font(QStringLiteral("JetBrains Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("JetBrains Mono"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    // Sizes outside 10 to 28 pixels are pulled to the nearer limit, so 40 gives 28.
    font.setPixelSize(std::clamp(pixels, 10, 28));
    setEditorFont(font);
}

void Workspace::setEditorFont(const QFont &font)
{
    m_view.setEditorFont(font);
    m_view.margins().update();
}

void Workspace::restyle(Tab &tab)
{
    // Styling asks, line by line, how much of each fits; asked for the
    // whole text first, the measuring shares the work between cores.
    if (m_fit && !tab.welcome) {
        QStringList lines;
        for (QTextBlock b = tab.doc->doc().firstBlock(); b.isValid(); b = b.next()) {
            // Asked as the styling asks: without trailing whitespace.
            const QString text = b.text();
            const QStringView line = script::trimmedEnd(text);
            if (const QStringView asked = fitAsked(line); !asked.isEmpty())
                lines.append(asked.toString());
        }
        m_fit->measureAhead(lines);
    }
    tab.highlighter->rehighlight();
}

void Workspace::onChanged(Tab &tab, const Change &change)
{
    // The timers and m_nfcLines serve the active tab alone; an inactive one is parsed when it is
    // switched to.
    if (&tab != active())
        return;
    m_refreshTimer.start();
    Q_EMIT contentChanged();
    // Only changes from the user's hand queue lines. The replacements made by normaliseAccents()
    // carry Origin::Normalize and fall to the default, so they do not queue themselves again.
    switch (change.origin) {
    case Origin::Input:
    case Origin::Compose:
    case Origin::Paste:
    case Origin::Drop:
    case Origin::Move: {
        const int first = tab.doc->lineOf(change.from);
        const int last = tab.doc->lineOf(change.from + change.added);
        for (int l = first; l <= last; ++l)
            m_nfcLines.insert(l);
        // A wait of 0 runs once control returns to the event loop, after the present edit is
        // finished and not in the middle of it.
        m_nfcTimer.start(m_view.composing() ? compositionWaitMs : 0);
        break;
    }
    default:
        break;
    }
}

void Workspace::normaliseAccents()
{
    if (m_view.composing()) {
        m_nfcTimer.start(compositionWaitMs);
        return;
    }
    Tab *tab = active();
    std::set<int> lines;
    // Takes the queue over and leaves it empty, so lines queued from here on belong to the next
    // run.
    lines.swap(m_nfcLines);
    if (!tab)
        return;
    EditorDocument &doc = *tab->doc;
    QTextCursor cursor = m_view.textCursor();
    const int cursorLine = cursor.blockNumber();
    int cursorColumn = cursor.positionInBlock();
    for (int l : lines) {
        // The set is in ascending order, so after the first line past the end there is nothing
        // more to do.
        if (l >= doc.lineCount())
            break;
        const QTextBlock block = doc.block(l);
        const QString text = block.text();
        if (!hasCombiningMark(text))
            continue;
        // Composing shortens the text: "e" plus a combining acute is two units and "é" is one. The
        // cursor's column therefore has to be worked out together with the new text.
        const auto [nfc, column] = composedLine(text, l == cursorLine ? cursorColumn : 0);
        if (nfc == text)
            continue;
        const Replacement r = narrowed(text, {0, int(text.size()), nfc});
        // The replacement counts from the start of the line, the document from its own start,
        // hence the added block position.
        doc.replace(block.position() + r.from, block.position() + r.to, r.text, Origin::Normalize);
        if (l == cursorLine)
            cursorColumn = column;
    }
    if (cursorLine < doc.lineCount()) {
        QTextCursor c = m_view.textCursor();
        // A selection is left alone, since setting a bare position would collapse it.
        if (!c.hasSelection() && c.positionInBlock() != cursorColumn) {
            c.setPosition(doc.block(cursorLine).position() + cursorColumn);
            m_view.setTextCursor(c);
        }
    }
}

void Workspace::refresh(bool now)
{
    if (!now) {
        m_refreshTimer.start();
        return;
    }
    m_refreshTimer.stop();
    Tab *tab = active();
    if (!tab)
        return;
    if (m_view.composing()) {
        // The text is still provisional during composition, so the attempt is put off by 120 ms,
        // as often as needed.
        m_refreshTimer.start(compositionWaitMs);
        return;
    }
    ++m_refreshes;
    // The cache lets blocks already worked on in the last refresh be reused; setFit() clears it
    // because their check results would no longer hold.
    script::Blocks blocks = script::parse(tab->text->text(), m_check, &tab->blockCache);
    if (!tab->welcome)
        translationPass(*tab, blocks, m_fit);
    {
        const TextAnchors::Placing placing(tab->doc->anchors());
        const DocAnchorStore::Walk walk(*tab->anchors);
        script::refreshNumbers(*tab->anchors, blocks, tab->file);
    }
    tab->blocks = std::move(blocks);
    // Until the script has a linked file, an automatic name follows the header at each refresh and
    // falls back to the untitled name when the first block has no head.
    if (tab->file.autoName && tab->handle.isEmpty() && !tab->welcome) {
        const bool hasHead = !tab->blocks.isEmpty() && tab->blocks.first().head;
        tab->file.name = hasHead ? script::proposeFileName(*tab->blocks.first().head) : script::untitledName();
    }
    marginPass(*tab->doc, tab->blocks, tab->file, tab->highlighter,
               m_marked && !tab->welcome ? m_marked(*tab) : QHash<int, QStringList>(), tab->staleBlocks,
               &tab->numberMarkers);
    foldLanguages(*tab);
    m_view.fitWrapping();
    // The start line may be unchanged while the blocks are new; -1 makes updateHighlight() treat a
    // current block as changed.
    m_currentStart = -1;
    updateHighlight();
    m_view.margins().update();
    // Comes after blocks, numbers, name and margin are in place, so that listeners such as the
    // numbering bar read the finished state.
    Q_EMIT refreshed();
    emitDirty();
}

bool Workspace::apply(const EditPlan &plan)
{
    // Only a plan that falls through returns false. With no tab or on the welcome tab the command
    // counts as handled, though nothing is done.
    if (plan.fallThrough)
        return false;
    Tab *tab = active();
    if (!tab || tab->welcome)
        return true;
    EditorDocument &doc = *tab->doc;
    if (plan.changesText()) {
        doc.edit(Origin::Command, [&](QTextCursor &c) {
            // Positions are used as given, with no allowance for earlier replacements. After three
            // characters are inserted at 10, an edit meant for old position 20 must say 23, or
            // else come first in the plan.
            for (const Replacement &r : plan.edits) {
                c.setPosition(r.from);
                c.setPosition(r.to, QTextCursor::KeepAnchor);
                c.insertText(r.text);
            }
        });
    }
    if (!plan.selections.isEmpty()) {
        // Selections refer to the text after the edits, so the limit is taken here, not before
        // them.
        const int last = doc.doc().characterCount() - 1;
        QList<QTextCursor> cursors;
        for (const Selection &s : plan.selections) {
            QTextCursor c(&doc.doc());
            c.setPosition(std::clamp(s.anchor, 0, last));
            c.setPosition(std::clamp(s.position, 0, last), QTextCursor::KeepAnchor);
            cursors.append(c);
        }
        m_view.setSelections(cursors);
        m_view.ensureCursorVisible();
    } else {
        m_view.clearExtraSelections();
    }
    if (!plan.status.isEmpty())
        m_host.status(plan.status);
    return true;
}

void Workspace::goToBlock(const script::Block &block)
{
    Tab *tab = active();
    if (!tab || tab->welcome)
        return;
    QTextDocument &doc = tab->doc->doc();
    const QTextBlock first = doc.findBlockByNumber(block.start);
    const QTextBlock middle = doc.findBlockByNumber((block.start + block.end) / 2);
    if (!first.isValid())
        return;
    QTextCursor c(middle.isValid() ? middle : first);
    m_view.setTextCursor(c);
    m_view.centerCursor();
    m_view.setTextCursor(QTextCursor(first));
    // A block taller than the view shows from its first line.
    m_view.ensureCursorVisible();
}

void Workspace::goToLine(int line, int margin)
{
    Tab *tab = active();
    if (!tab || tab->welcome)
        return;
    // Lines count from 0; a number outside the document gives an invalid block, and the cursor
    // stays where it is.
    const QTextBlock at = tab->doc->doc().findBlockByNumber(line);
    if (!at.isValid())
        return;
    m_view.setTextCursor(QTextCursor(at));
    showCursor(margin);
}

void Workspace::showCursor(int margin)
{
    const QRect r = m_view.cursorRect();
    const int height = m_view.viewport()->height();
    QScrollBar *bar = m_view.verticalScrollBar();
    // At least 1, as it divides below. Both divisions round up so that the margin is fully
    // reached: with margin 40, cursor top 10 and lines of 20 pixels, 30 pixels are missing and the
    // bar moves 2 lines.
    const int lineHeight = std::max(1, r.height());
    // The scroll bar counts lines.
    if (r.top() < margin)
        bar->setValue(bar->value() - (margin - r.top() + lineHeight - 1) / lineHeight);
    else if (r.bottom() > height - margin)
        bar->setValue(bar->value() + (r.bottom() - (height - margin) + lineHeight - 1) / lineHeight);
}

void Workspace::focusEditor()
{
    m_view.setFocus(Qt::OtherFocusReason);
}

std::pair<int, int> Workspace::currentBlockLines() const
{
    const EditorDocument *doc = m_view.editorDocument();
    if (!doc)
        return {-1, -1};
    const QTextBlock here = m_view.textCursor().block();
    // Reads the document and not tab.blocks, which may lag behind the text until the next refresh.
    if (script::isBlank(here.text()))
        return {-1, -1};
    QTextBlock first = here, last = here;
    while (first.previous().isValid() && !script::isBlank(first.previous().text()))
        first = first.previous();
    while (last.next().isValid() && !script::isBlank(last.next().text()))
        last = last.next();
    return {first.blockNumber(), last.blockNumber()};
}

void Workspace::onCursorMoved()
{
    // A running timer is not restarted, unlike the refresh timer; otherwise steady cursor movement
    // would keep putting the highlight off.
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void Workspace::updateHighlight()
{
    const Tab *tab = m_active >= 0 ? m_tabs[std::size_t(m_active)].get() : nullptr;
    if (!tab || tab->welcome) {
        m_view.setBlockHighlight(-1, -1, -1);
        return;
    }
    const auto [first, last] = currentBlockLines();
    m_view.setBlockHighlight(first, last, first < 0 ? -1 : m_view.textCursor().blockNumber());
    // paintNumber() draws the number at m_currentStart in bold, so the margin needs redrawing only
    // when that line changes, not on moves within a block.
    if (first != m_currentStart) {
        m_currentStart = first;
        m_view.margins().update();
    }
}

void Workspace::setLanguageView(const QString &lang)
{
    Tab *tab = active();
    if (!tab || tab->welcome || tab->languageView == lang)
        return;
    tab->languageView = lang;
    foldLanguages(*tab);
}

void Workspace::foldLanguages(Tab &tab)
{
    // All languages shown and nothing folded before: every line is visible already.
    if (tab.languageView.isEmpty() && !tab.folded)
        return;
    // Set before the lines are treated: going back to all languages passes the test above once
    // more, to unfold, and later calls return early.
    tab.folded = !tab.languageView.isEmpty();
    if (applyLanguageView(tab.doc->doc(), tab.languageView) == 0)
        return;
    // The cursor never stays on a folded line.
    QTextCursor c = m_view.textCursor();
    QTextBlock at = c.block();
    // Climbs to the nearest visible line above, stopping at the first line of the document at the
    // latest.
    while (!at.isVisible() && at.previous().isValid())
        at = at.previous();
    if (at != c.block()) {
        c.setPosition(at.position() + at.length() - 1);
        m_view.setTextCursor(c);
    }
    m_view.viewport()->update();
    m_view.margins().update();
}

bool Workspace::staleTranslationAt(int line) const
{
    const Tab *tab = m_active >= 0 ? m_tabs[std::size_t(m_active)].get() : nullptr;
    // staleBlocks holds block indexes, so it is only meaningful against the blocks of the same
    // refresh.
    return tab && !tab->welcome && tab->staleBlocks.contains(script::blockAt(line, tab->blocks));
}

bool Workspace::clearStaleTranslation(int line)
{
    Tab *tab = active();
    if (!tab || tab->welcome)
        return false;
    // A waiting refresh means the blocks may not match the text, and the line could be looked up
    // in the wrong surtitle; so it is run first.
    if (m_refreshTimer.isActive())
        refresh(true);
    const int at = script::blockAt(line >= 0 ? line : m_view.textCursor().blockNumber(), tab->blocks);
    if (!clearStale(*tab, at))
        return false;
    // Rebuilds the margin, so that the cleared mark disappears at once.
    refresh(true);
    return true;
}

void Workspace::paintNumber(QPainter &p, const MarginMarker &marker, const MarginPaint &where)
{
    if (marker.classes.startsWith(QLatin1String("lang"))) {
        paintLanguageMark(p, marker, where, m_palette, m_view.font());
        return;
    }
    const QStringList classes = marker.classes.split(QLatin1Char(' '));
    const bool current = where.line == m_currentStart;
    QFont font = m_view.font();
    font.setPixelSize(16);
    font.setBold(current);
    p.setFont(font);
    QColor colour = m_palette.fg;
    colour.setAlphaF(0.72f);
    // The first match wins: "e" before "w" before "h". The current block's accent colour then
    // replaces whichever was chosen.
    if (classes.contains(QLatin1String("e")))
        colour = m_palette.err;
    else if (classes.contains(QLatin1String("w")))
        colour = m_palette.warn;
    else if (classes.contains(QLatin1String("h")))
        colour = m_palette.hid;
    if (current)
        colour = m_palette.acc;
    const QRect r = where.rect.adjusted(0, 0, -12, 0);
    QString text = marker.text;
    if (text.startsWith(QStringLiteral("◆ "))) {
        // The diamond of waiting rehearsal marks in its own colour.
        const QFontMetrics fm(font);
        // The prefix is two characters, diamond and space. The rest is drawn against the right
        // edge, and the prefix is then shifted left by the width of that rest, so numbers line up
        // with or without it.
        const QString rest = text.mid(2);
        p.setPen(colour);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, rest);
        p.setPen(m_palette.note);
        p.drawText(r.adjusted(0, 0, -fm.horizontalAdvance(rest), 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("◆ "));
    } else {
        p.setPen(colour);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    if (where.hovered) {
        const QFontMetrics fm(font);
        // Measured on the whole text, so the dotted line under a hovered number also runs beneath
        // the diamond.
        const int w = fm.horizontalAdvance(text);
        QPen pen(colour, 1, Qt::DotLine);
        p.setPen(pen);
        const int y = r.center().y() + fm.ascent() / 2 + 2;
        p.drawLine(r.right() - w, y, r.right(), y);
    }
}

void Workspace::emitDirty()
{
    Tab *tab = active();
    const bool dirty = tab && !tab->welcome && tab->isDirty();
    // Signals only a change of state: switching between two dirty tabs emits nothing. Having no
    // tab, or the welcome tab, counts as not dirty.
    if (dirty != m_lastDirty) {
        m_lastDirty = dirty;
        Q_EMIT dirtyChanged(dirty);
    }
}

} // namespace ombrel::editor
