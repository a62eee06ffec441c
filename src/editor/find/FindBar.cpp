/*
 * Turns the typed query into ranges of the active tab's text, and those into highlights, a
 * counter, a selection or an edit. Searches run on a prepared copy of the text, cached until the
 * document, its revision, the case box or the language changes. highlightAll() stores the ranges
 * that the highlights and the counter read, while stepping searches the copy again from the cursor
 * and so also reaches matches past maxMarks. Replacing hands an EditPlan to the workspace and then
 * searches anew, because stored ranges are positions in the text before the edit.
 */
#include "editor/find/FindBar.h"

#include "editor/commands/EditPlan.h"
#include "editor/find/FindMatches.h"
#include "editor/text/EditorView.h"
#include "editor/translations/LanguageScope.h"
#include "script/TranslationChecks.h"
#include "editor/workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

namespace ombrel::editor {

FindBar::FindBar(Workspace &workspace, std::function<void(const QString &)> status, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_status(std::move(status))
{
    setObjectName(QStringLiteral("find"));
    setAccessibleName(QStringLiteral("Procurar e substituir"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("fq"));
    m_query->setPlaceholderText(QStringLiteral("Procurar"));
    m_query->setAccessibleName(QStringLiteral("Procurar"));
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("fr"));
    m_replacement->setPlaceholderText(QStringLiteral("Substituir por"));
    m_replacement->setAccessibleName(QStringLiteral("Substituir por"));
    m_case = new QCheckBox(QStringLiteral("Aa"), this);
    m_case->setObjectName(QStringLiteral("fcase"));
    m_case->setAccessibleName(QStringLiteral("Maiúsculas e minúsculas"));
    auto tool = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        return b;
    };
    m_prev = tool("fprev", QStringLiteral("↑"), QStringLiteral("Anterior"));
    m_next = tool("fnext", QStringLiteral("↓"), QStringLiteral("Seguinte"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("fcount"));
    m_replace = new QPushButton(QStringLiteral("Substituir"), this);
    m_replace->setObjectName(QStringLiteral("frep"));
    m_replaceAll = new QPushButton(QStringLiteral("Todas"), this);
    m_replaceAll->setObjectName(QStringLiteral("frepall"));
    m_close = tool("fclose", QStringLiteral("✕"), QStringLiteral("Fechar"));
    row->addWidget(m_query, 2);
    row->addWidget(m_replacement, 2);
    row->addWidget(m_case);
    // "Só nesta língua": shown only when the script has more than one.
    m_lang = new QComboBox(this);
    m_lang->setObjectName(QStringLiteral("flang"));
    m_lang->setAccessibleName(QStringLiteral("Só nesta língua"));
    m_lang->setToolTip(QStringLiteral("Só nesta língua"));
    m_lang->hide();
    row->addWidget(m_lang);
    row->addWidget(m_prev);
    row->addWidget(m_next);
    row->addWidget(m_count);
    row->addWidget(m_replace);
    row->addWidget(m_replaceAll);
    row->addWidget(m_close);
    hide();

    m_query->installEventFilter(this);
    m_replacement->installEventFilter(this);
    // textEdited comes from the user's typing only, so the setText() in open() does not run
    // typed() and move the cursor.
    connect(m_query, &QLineEdit::textEdited, this, &FindBar::typed);
    connect(m_case, &QCheckBox::toggled, this, &FindBar::highlightAll);
    // activated comes from a choice by the user only, so fillLanguages() and setLanguage() can
    // change the list without starting a search.
    connect(m_lang, &QComboBox::activated, this, [this] { highlightAll(); });
    connect(m_prev, &QToolButton::clicked, this, &FindBar::previous);
    connect(m_next, &QToolButton::clicked, this, &FindBar::next);
    connect(m_replace, &QPushButton::clicked, this, &FindBar::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    // The stored ranges may not fit the text after a refresh. The languages come first because
    // highlightAll() searches in the one chosen.
    connect(&m_ws, &Workspace::refreshed, this, [this] {
        if (m_open) {
            fillLanguages();
            highlightAll();
        }
    });
    // Scrolling changes which stored matches are drawn, not the matches themselves, so no search
    // runs here.
    connect(m_ws.view().verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_open)
            markVisible();
    });
    // Escape pressed in the editor; eventFilter() handles it in the two fields. False while the
    // bar is closed, as there is nothing to close.
    m_ws.view().bindKey(QKeyCombination(Qt::Key_Escape), [this] {
        if (!m_open)
            return false;
        close();
        return true;
    });
}

// Defined here because the header only declares FindText, and the unique_ptr needs the complete
// type to delete it.
FindBar::~FindBar() = default;

void FindBar::setMatchColour(const QColor &colour)
{
    m_colour = colour;
    if (m_open)
        markVisible();
}

void FindBar::open()
{
    m_open = true;
    show();
    const QTextCursor c = m_ws.view().textCursor();
    // selectedText() gives paragraph breaks as U+2029. A selection that spans paragraphs leaves
    // the earlier query in place.
    if (c.hasSelection() && c.selectedText().indexOf(QChar::ParagraphSeparator) < 0)
        m_query->setText(c.selectedText());
    m_query->setFocus(Qt::ShortcutFocusReason);
    m_query->selectAll();
    fillLanguages();
    highlightAll();
}

void FindBar::fillLanguages()
{
    Tab *tab = m_ws.active();
    const script::ScriptLanguages langs = tab && !tab->welcome ? script::scriptLanguages(tab->blocks)
                                                                : script::ScriptLanguages{};
    QStringList codes;
    // Item 0 stands for all languages, so the codes start at 1.
    for (int i = 1; i < m_lang->count(); ++i)
        codes << m_lang->itemData(i).toString();
    m_own = langs.own;
    if (codes != langs.all) {
        // Read before clear() empties the list. If that language is gone, findData() gives -1 and
        // max() turns it into item 0, all languages.
        const QString chosen = language();
        m_lang->clear();
        m_lang->addItem(QStringLiteral("Todas as línguas"), QString());
        for (const QString &lang : langs.all)
            m_lang->addItem(QStringLiteral("Só ") + script::languageName(lang), lang);
        m_lang->setCurrentIndex(std::max(0, m_lang->findData(chosen)));
    }
    m_lang->setVisible(langs.all.size() > 1);
}

QString FindBar::language() const
{
    // With pt and en the list has 3 items and the choice counts. With pt alone it has 2, the box
    // is hidden, and the empty result leaves the search unscoped.
    return m_lang->count() > 2 ? m_lang->currentData().toString() : QString();
}

void FindBar::setLanguage(const QString &lang)
{
    // The list must be current before the code is looked up; an unknown code falls back to item 0.
    // setCurrentIndex() does not emit activated, hence the explicit search below.
    fillLanguages();
    m_lang->setCurrentIndex(std::max(0, m_lang->findData(lang)));
    highlightAll();
}

FindText FindBar::prepared(const Tab &tab) const
{
    FindText text(tab.doc->text(), m_case->isChecked());
    if (const QString lang = language(); !lang.isEmpty())
        text.setScope(languageRanges(tab.doc->text(), lang, m_own));
    return text;
}

// The query and the prepared text stay for the next opening. With m_open false, refreshes and
// scrolling no longer search or draw.
void FindBar::close()
{
    m_open = false;
    hide();
    m_matches.clear();
    m_ws.view().setMarks({});
    m_count->clear();
    m_ws.focusEditor();
}

// Precondition: a tab is active and it is not the welcome tab; the callers check both. The
// reference holds until a later call rebuilds the copy. The document is compared as well as the
// revision, since two documents can have the same revision number.
const FindText &FindBar::searchable()
{
    Tab *tab = m_ws.active();
    const int generation = tab->doc->doc().revision();
    if (!m_searchable || m_searchedDoc != tab->doc.get() || m_searchedGeneration != generation
        || m_searchedCase != m_case->isChecked() || m_searchedLanguage != language()) {
        m_searchable = std::make_unique<FindText>(prepared(*tab));
        m_searchedDoc = tab->doc.get();
        m_searchedGeneration = generation;
        m_searchedCase = m_case->isChecked();
        m_searchedLanguage = language();
    }
    return *m_searchable;
}

// Stops at maxMarks, so the counter's total never passes 5000. With no query or no script the list
// stays empty, and markVisible() then removes the old highlights.
void FindBar::highlightAll()
{
    m_matches.clear();
    const QString q = m_query->text();
    Tab *tab = m_ws.active();
    if (!q.isEmpty() && tab && !tab->welcome) {
        for (const TextRange &r : searchable().all(q, maxMarks))
            m_matches.append({r.from, r.to});
    }
    markVisible();
    updateCounter();
}

void FindBar::markVisible()
{
    Tab *tab = m_ws.active();
    QList<QTextEdit::ExtraSelection> marks;
    if (tab && !m_matches.isEmpty()) {
        // A screenful above and below what shows, so scrolling a little finds them drawn.
        const EditorView &view = m_ws.view();
        const int first = view.firstVisible().blockNumber();
        const int lineHeight = std::max(1, view.fontMetrics().height());
        // Counts one block per line. A 600 px viewport with 20 px lines gives 31, so with block
        // 100 at the top, blocks 69 to 162 are covered, cut to the document's ends.
        const int screen = view.viewport()->height() / lineHeight + 1;
        QTextDocument &doc = tab->doc->doc();
        const QTextBlock top = doc.findBlockByNumber(std::max(0, first - screen));
        QTextBlock bottom = doc.findBlockByNumber(first + 2 * screen);
        if (!bottom.isValid())
            bottom = doc.lastBlock();
        const int from = top.position(), to = bottom.position() + bottom.length();
        QTextCharFormat look;
        look.setBackground(m_colour);
        // The matches are in text order and do not overlap, so their ends ascend too, and a binary
        // search finds the first one ending at or after `from`.
        auto it = std::lower_bound(m_matches.begin(), m_matches.end(), from,
                                   [](const std::pair<int, int> &m, int at) { return m.second < at; });
        for (; it != m_matches.end() && it->first <= to; ++it) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(&doc);
            mark.cursor.setPosition(it->first);
            mark.cursor.setPosition(it->second, QTextCursor::KeepAnchor);
            mark.format = look;
            marks.append(mark);
        }
    }
    m_ws.view().setMarks(marks);
}

void FindBar::updateCounter()
{
    const QString q = m_query->text();
    if (q.isEmpty()) {
        m_count->clear();
        return;
    }
    if (m_matches.isEmpty()) {
        m_count->setText(QStringLiteral("0 resultados"));
        return;
    }
    // Only the start is compared: on the third of 12 matches the label reads "3/12", and away from
    // any match just "12".
    const int start = m_ws.view().textCursor().selectionStart();
    for (qsizetype i = 0; i < m_matches.size(); ++i)
        if (m_matches[i].first == start) {
            m_count->setText(QStringLiteral("%1/%2").arg(i + 1).arg(m_matches.size()));
            return;
        }
    m_count->setText(QString::number(m_matches.size()));
}

void FindBar::select(int from, int to)
{
    EditorView &view = m_ws.view();
    QTextCursor c = view.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    // The highlights follow the scroll.
    m_ws.showCursor(scrollMargin);
}

void FindBar::next()
{
    const QString q = m_query->text();
    Tab *tab = m_ws.active();
    if (q.isEmpty() || !tab || tab->welcome)
        return;
    const FindText &text = searchable();
    // Starting at the selection's end avoids finding the current match again. When nothing
    // follows, the search wraps to the start, so a lone match is selected again.
    auto found = text.next(q, m_ws.view().textCursor().selectionEnd());
    if (!found)
        found = text.next(q, 0);
    if (found)
        select(found->from, found->to);
    updateCounter();
}

void FindBar::previous()
{
    const QString q = m_query->text();
    Tab *tab = m_ws.active();
    if (q.isEmpty() || !tab || tab->welcome)
        return;
    const FindText &text = searchable();
    auto found = text.previous(q, m_ws.view().textCursor().selectionStart());
    // Wraps to the end of the text. characterCount() includes the final paragraph separator, so a
    // match on the last letters is still reached.
    if (!found)
        found = text.previous(q, tab->doc->doc().characterCount());
    if (found)
        select(found->from, found->to);
    updateCounter();
}

void FindBar::typed()
{
    highlightAll();
    if (m_query->text().isEmpty())
        return;
    // Back to the selection's start, so that a longer query can stay where it is: with "a"
    // selected at 10 to 11, typing "al" searches from 10, not 11.
    QTextCursor c = m_ws.view().textCursor();
    c.setPosition(c.selectionStart());
    m_ws.view().setTextCursor(c);
    next();
}

void FindBar::replace()
{
    const QString q = m_query->text();
    Tab *tab = m_ws.active();
    if (q.isEmpty() || !tab || tab->welcome)
        return;
    // Only a selection that is itself a match gets replaced. Otherwise the call just moves to the
    // next match, so one press can select and another replace.
    const QTextCursor c = m_ws.view().textCursor();
    const FindText text = prepared(*tab);
    // A selection outside the language searched is not one of its matches.
    if (c.hasSelection() && text.same(c.selectedText(), q) && text.inScope(c.selectionStart(), c.selectionEnd())) {
        const QString with = m_replacement->text();
        EditPlan plan;
        plan.edits.append({c.selectionStart(), c.selectionEnd(), with});
        // Selecting the inserted text makes next() go on after it: "a" at 10 replaced by "aa"
        // selects 10 to 12, and the search resumes at 12 instead of inside the replacement.
        plan.selections.append({c.selectionStart(), c.selectionStart() + int(with.size())});
        m_ws.apply(plan);
    }
    next();
    // next() may have counted against ranges from before the edit; this finds them again and sets
    // the counter right.
    highlightAll();
}

void FindBar::replaceAll()
{
    const QString q = m_query->text();
    Tab *tab = m_ws.active();
    if (q.isEmpty() || !tab || tab->welcome)
        return;
    const FindText text = prepared(*tab);
    // No limit here, unlike the highlights. Every match is found before any edit, so a replacement
    // containing the query is not replaced in turn.
    const QList<TextRange> matches = text.all(q);
    EditPlan plan;
    // From the end, so that each replacement leaves the positions before it alone.
    for (qsizetype i = matches.size() - 1; i >= 0; --i)
        plan.edits.append({matches[i].from, matches[i].to, m_replacement->text()});
    if (!plan.edits.isEmpty())
        m_ws.apply(plan);
    if (m_status)
        m_status(QStringLiteral("%1 substituições").arg(matches.size()));
    highlightAll();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Returning true, here and below, keeps the key from also reaching the field.
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (watched == m_query && enter) {
        if (key->modifiers() & Qt::ShiftModifier)
            previous();
        else
            next();
        return true;
    }
    if (watched == m_replacement && enter) {
        replace();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::editor
