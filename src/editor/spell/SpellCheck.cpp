/*
 * Checks the active script's spelling in short turns on the interface thread, with dictionaries
 * read on a pool thread. A refresh updates the word file and languages, then walk() starts a
 * sweep: lines without a result are queued, step() checks them, and a zero timer repeats step()
 * until the sweep can count every line. Results are kept per tab by language and line text, and
 * each line's LineData holds its count, valid only while its epoch equals the tab's. Whatever can
 * change a count must therefore raise the epoch. updated() tells listeners to read the results
 * again.
 */
#include "editor/spell/SpellCheck.h"

#include "editor/commands/EditPlan.h"
#include "editor/spell/SpellLines.h"
#include "editor/text/EditorView.h"
#include "editor/text/LineData.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Workspace.h"
#include "script/Translations.h"
#include "services/spelling/Dictionaries.h"
#include "services/spelling/Speller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTextBlock>
#include <QThreadPool>

namespace ombrel::editor {

namespace {

// Lines a screen shows at most, counted from the first one on it: these are
// checked first.
constexpr int screenLines = 120;

bool isApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

// "d'água": an elided article or pronoun before a known word, which some
// dictionaries (pt_PT) do not list whole.
bool knownElision(const QString &word, const spelling::Speller &speller)
{
    // In "d'água" the apostrophe is at index 1, so "água" is looked up. One or two characters must
    // come before it and at least one after: "aujourd'hui", with it at 7, is refused, as is a word
    // without an apostrophe, where `at` equals the size.
    const qsizetype at = std::find_if(word.begin(), word.end(), isApostrophe) - word.begin();
    if (at <= 0 || at > 2 || at + 1 >= word.size())
        return false;
    return speller.known(word.sliced(at + 1));
}

} // namespace

SpellCheck::SpellCheck(Workspace &workspace, QObject *parent)
    : QObject(parent), m_ws(workspace), m_dirs(spelling::defaultDictionaryDirs())
{
    m_slice.setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, so typing and painting get
    // their turn between slices.
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, [this] {
        QElapsedTimer clock;
        clock.start();
        const bool worked = step(qint64(sliceMs) * 1'000'000);
        m_longestTurnNs = std::max(m_longestTurnNs, clock.nsecsElapsed());
        // The timer is single-shot, so each turn must start the next while work remains.
        if (working())
            m_slice.start();
        if (worked)
            Q_EMIT updated();
    });
    // Several dictionaries may finish close together; restarting this one timer joins them into a
    // single walk.
    m_walkSoon.setSingleShot(true);
    m_walkSoon.setInterval(0);
    connect(&m_walkSoon, &QTimer::timeout, this, &SpellCheck::walk);
    connect(&m_ws, &Workspace::refreshed, this, &SpellCheck::onRefreshed);
    // A first save gives the script its file, and its word file a place.
    connect(&m_ws, &Workspace::dirtyChanged, this, [this] {
        if (const Tab *tab = m_ws.active(); tab && !tab->welcome && m_enabled)
            followWordFile(*tab, stateOf(*tab));
    });
}

SpellCheck::~SpellCheck() = default;

void SpellCheck::setDictionaryDirs(const QStringList &dirs)
{
    m_dirs = dirs;
    // Dictionaries still being read belong to the old folders; the new generation makes their
    // results be dropped on arrival. Cached lines go too, because they were judged by the old
    // dictionaries.
    ++m_generation;
    m_langs.clear();
    for (auto &state : m_tabs)
        state->lines.clear();
    recountAll();
    m_pending.clear();
    onRefreshed();
}

void SpellCheck::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Switching either way drops unfinished work. Switching on starts over through onRefreshed();
    // switching off only tells listeners, who then get no results.
    m_pending.clear();
    m_sweep = Sweep{};
    recountAll();
    if (enabled)
        onRefreshed();
    Q_EMIT updated();
}

SpellCheck::TabState &SpellCheck::stateOf(const Tab &tab)
{
    auto &state = m_tabs[tab.id];
    if (!state)
        state = std::make_shared<TabState>();
    QTextDocument *doc = &tab.doc->doc();
    if (state->doc.data() != doc) {
        // A new document (a new tab, or one read again): every line counts anew.
        state->doc = doc;
        ++state->epoch;
        // The connection lives as long as the document, which may be longer than the tab's state.
        // The weak pointer, with the check that the state still watches this document, turns late
        // signals into nothing.
        std::weak_ptr<TabState> watched = state;
        connect(doc, &QTextDocument::contentsChange, this, [doc, watched](int from, int, int added) {
            const auto st = watched.lock();
            if (!st || st->doc.data() != doc)
                return;
            // step() compares this counter to learn that the block it stopped at may no longer
            // exist.
            ++st->changes;
            const QTextBlock last = doc->findBlock(from + added);
            // Epochs never become -1, so this marks just the edited lines as uncounted, the last
            // one included. If from + added lies past the end, `last` is invalid and the loop runs
            // to the document's end.
            for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
                if (auto *d = static_cast<LineData *>(b.userData()))
                    d->spellEpoch = -1;
                if (b == last)
                    break;
            }
        });
    }
    return *state;
}

// Makes every saved line count stale without visiting the lines. Results cached by text stay and
// are used again where they still fit.
void SpellCheck::recountAll()
{
    for (auto &state : m_tabs)
        ++state->epoch;
}

// Looks the state up without creating one, so the const queries change nothing; null without a
// script or before its first check.
const SpellCheck::TabState *SpellCheck::activeState() const
{
    const Tab *tab = const_cast<Workspace &>(m_ws).active();
    if (!tab || tab->welcome)
        return nullptr;
    const auto it = m_tabs.constFind(tab->id);
    return it == m_tabs.cend() ? nullptr : it->get();
}

void SpellCheck::onRefreshed()
{
    Tab *tab = m_ws.active();
    if (!m_enabled || !tab || tab->welcome)
        return;
    QElapsedTimer clock;
    clock.start();
    // Closed tabs leave their results behind (looked for only when there are more results than tabs).
    if (m_tabs.size() > m_ws.count()) {
        QSet<QString> open;
        for (int i = 0; i < m_ws.count(); ++i)
            open.insert(m_ws.tab(i).id);
        for (auto it = m_tabs.begin(); it != m_tabs.end();)
            it = open.contains(it.key()) ? std::next(it) : m_tabs.erase(it);
    }

    TabState &state = stateOf(*tab);
    followWordFile(*tab, state);
    const script::ScriptLanguages langs = script::scriptLanguages(tab->blocks);
    // The script's own language takes part in deciding which language a line is checked in, so the
    // counts are out of date. The cache is keyed by language and can stay.
    if (langs.own != state.own) {
        state.own = langs.own;
        ++state.epoch;
    }
    for (const QString &lang : langs.all)
        ensureLanguage(lang);
    state.langs = langs.all;
    walk();
    m_longestTurnNs = std::max(m_longestTurnNs, clock.nsecsElapsed());
}

void SpellCheck::followWordFile(const Tab &tab, TabState &state)
{
    const QString path = spelling::productionWordsPath(tab.handle);
    const QDateTime stamp = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    // Runs at every refresh, so an unchanged path and time stamp must end it cheaply.
    if (path == state.path && stamp == state.read)
        return;
    // Words added before the script had a file go into the file it now has.
    const QStringList unsaved = state.path.isEmpty() ? state.words.words() : QStringList();
    QStringList words;
    if (!path.isEmpty()) {
        const Result<QStringList> read = spelling::readProductionWords(path);
        if (!read) {
            m_ws.host().status(QStringLiteral("Dicionário da produção: ") + read.error());
            // The path and stamp are recorded even though reading failed, so the message is not
            // repeated at every refresh until the file changes. The words in memory stay as they
            // were.
            state.path = path;
            state.read = stamp;
            return;
        }
        words = read.value();
    }
    // Tells afterwards whether merging added anything. With 10 words on disk and two unsaved, one
    // of them already there, the list grows to 11 and is written back; with nothing new the file
    // is left alone.
    const int onDisk = int(words.size());
    for (const QString &w : unsaved)
        if (!words.contains(w))
            words << w;
    state.path = path;
    state.read = stamp;
    state.words = spelling::WordSet(words);
    // Cached results were judged with the old words, so here the lines really are checked again.
    state.lines.clear();
    ++state.epoch;
    if (!path.isEmpty() && words.size() > onDisk) {
        // Our own write changes the time stamp; storing the new one keeps the next call from
        // taking it for an outside edit.
        if (spelling::writeProductionWords(path, words))
            state.read = QFileInfo(path).lastModified();
    }
}

// The entry is made at the first request, even when no dictionary is found, so each language is
// looked for only once until the folders change.
void SpellCheck::ensureLanguage(const QString &lang)
{
    if (m_langs.contains(lang))
        return;
    Language &language = m_langs[lang];
    const auto files = spelling::findDictionary(lang, m_dirs);
    if (!files) {
        language.missing = true;
        return;
    }
    language.loading = true;
    // Reading a dictionary takes tens of milliseconds: not on the thread that types.
    QPointer<SpellCheck> self(this);
    // Captured by value, to be compared on arrival with the generation then in force.
    const int generation = m_generation;
    QThreadPool::globalInstance()->start([self, lang, files = *files, generation] {
        Result<std::shared_ptr<spelling::Speller>> opened = spelling::Speller::open(files);
        std::shared_ptr<spelling::Speller> speller = opened ? std::move(opened).value() : nullptr;
        // Posted to the application object, which outlives the worker's wait, and not to this
        // object, which may be gone by then. The pointer is tested only back on the application's
        // thread, where the results are also stored.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, lang, speller, generation] {
                if (self && self->m_generation == generation)
                    self->loaded(lang, speller);
            },
            Qt::QueuedConnection);
    });
}

void SpellCheck::loaded(const QString &lang, std::shared_ptr<spelling::Speller> speller)
{
    Language &language = m_langs[lang];
    language.loading = false;
    language.speller = std::move(speller);
    language.missing = !language.speller;
    // Lines visited while the dictionary was missing were marked as having nothing unknown in the
    // current epoch; without a new one they would never be looked at again.
    recountAll();
    if (m_enabled)
        m_walkSoon.start();
}

// The first slice runs at once instead of waiting for the timer, so lines on screen can have their
// results by the time updated() goes out.
void SpellCheck::walk()
{
    QElapsedTimer clock;
    clock.start();
    startSweep();
    step(qint64(sliceMs) * 1'000'000);
    m_longestTurnNs = std::max(m_longestTurnNs, clock.nsecsElapsed());
    if (working())
        m_slice.start();
    Q_EMIT updated();
}

void SpellCheck::startSweep()
{
    // This sweep covers whatever the pending walk was meant to do.
    m_walkSoon.stop();
    m_pending.clear();
    m_sweep = Sweep{};
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    TabState &state = stateOf(*tab);
    ++state.walk;
    const bool anyDictionary = std::any_of(state.langs.cbegin(), state.langs.cend(), [this](const QString &lang) {
        const auto it = m_langs.constFind(lang);
        return it != m_langs.cend() && it->speller;
    });
    // With no dictionary loaded the sweep stays idle, so working() is false and nothing spins. A
    // dictionary that arrives later starts a new walk.
    if (!anyDictionary) {
        state.unknown = 0;
        return;
    }
    m_sweep.tab = tab->id;
    m_sweep.next = tab->doc->doc().firstBlock();
    // The sweep keeps a block between turns; this number is how step() notices that the text
    // changed in the meantime.
    m_sweep.changes = state.changes;
    m_sweep.running = true;
    // The lines on screen are checked first.
    QTextBlock b = m_ws.view().firstVisible();
    // The view may not be showing this tab's document; the first lines then stand in for those on
    // screen.
    if (b.document() != &tab->doc->doc())
        b = tab->doc->doc().firstBlock();
    // Only queues these lines. The sweep comes past them again and counts them then, so counting
    // here would add them twice.
    for (int i = 0; i < screenLines && b.isValid(); ++i, b = b.next())
        visit(state, b, false);
}

// Settles a line in the cheapest way that holds: the count saved on the line, then the result
// cached for its text, and only then the queue. Equal lines in one language share a result, so a
// refrain is checked once. With `count` set, a known number goes into the sweep's sum.
void SpellCheck::visit(TabState &state, const QTextBlock &b, bool count)
{
    auto *data = static_cast<LineData *>(b.userData());
    if (data && data->spellEpoch == state.epoch) {
        if (count)
            m_sweep.sum += data->spellUnknown;
        return;
    }
    const QString text = b.text();
    const auto checked = checkedLine(text, state.own);
    const auto lang = checked ? m_langs.constFind(checked->lang) : m_langs.cend();
    if (!checked || lang == m_langs.cend() || !lang->speller) {
        // Nothing to check, or no dictionary yet: one coming starts a new epoch.
        LineData &d = LineData::of(b);
        d.spellEpoch = state.epoch;
        d.spellUnknown = 0;
        return;
    }
    auto &lines = state.lines[checked->lang];
    if (auto it = lines.find(text); it != lines.end()) {
        it->seen = state.walk;
        LineData &d = LineData::of(b);
        d.spellEpoch = state.epoch;
        d.spellUnknown = int(it->unknown.size());
        if (count)
            m_sweep.sum += d.spellUnknown;
        return;
    }
    // The sum now lacks this line, so it can't be published; another sweep has to follow once the
    // queue is empty.
    if (count)
        m_sweep.missed = true;
    // The same text may be queued once for each language; the line break keeps the two parts of
    // the key apart, as a line's text holds none.
    const QString key = checked->lang + u'\n' + text;
    if (!m_sweep.queued.contains(key)) {
        m_sweep.queued.insert(key);
        m_pending.append(Pending{checked->lang, text, checked->offset});
    }
}

bool SpellCheck::working() const
{
    // `missed` alone still means work: the queue may be empty while the sweep that counts its
    // results is yet to come.
    return m_sweep.running || m_sweep.missed || !m_pending.isEmpty();
}

// Works until the budget is spent, or until all is done when it is negative. The clock is read
// between rounds, so a turn can run over by one checked line or one batch of the sweep. Returns
// whether anything was done.
bool SpellCheck::step(qint64 budgetNs)
{
    if (!working())
        return false;
    // The queue belongs to the tab the sweep began in. If that tab is closed or no longer active,
    // the work is dropped.
    const auto found = m_tabs.constFind(m_sweep.tab);
    if (found == m_tabs.cend() || !m_ws.active() || m_sweep.tab != m_ws.active()->id) {
        m_sweep = Sweep{};
        m_pending.clear();
        return false;
    }
    TabState &st = **found;
    QElapsedTimer clock;
    clock.start();
    bool any = false;
    while (working() && (budgetNs < 0 || clock.nsecsElapsed() < budgetNs)) {
        any = true;
        // Queued lines go before the sweep, which is what puts the lines on screen first.
        if (!m_pending.isEmpty()) {
            const Pending p = m_pending.takeFirst();
            Language &language = m_langs[p.lang];
            if (!language.speller)
                continue;
            Checked result;
            result.seen = st.walk;
            for (const spelling::WordSpan &w : spelling::wordsToCheck(p.text, p.offset))
                if (!knownWord(language, st, w.word))
                    result.unknown.append(w);
            // Stored even when no word is unknown: an empty result is what marks the text as
            // checked.
            st.lines[p.lang].insert(p.text, std::move(result));
            ++m_linesChecked;
            continue;
        }
        if (m_sweep.running) {
            // The lines changed under the sweep: its place may be gone, so from the top
            // (the lines already counted cost little).
            if (st.changes != m_sweep.changes) {
                startSweep();
                continue;
            }
            // Visiting a line is cheap next to checking one, so 256 are taken before the clock is
            // read again.
            for (int i = 0; i < 256 && m_sweep.next.isValid(); ++i) {
                visit(st, m_sweep.next, true);
                m_sweep.next = m_sweep.next.next();
            }
            if (!m_sweep.next.isValid()) {
                m_sweep.running = false;
                // An incomplete sum is thrown away and the tab keeps its former count until a
                // sweep finds a result for every line.
                if (!m_sweep.missed)
                    st.unknown = m_sweep.sum;
            }
            continue;
        }
        // Every line found unchecked is checked now: one more sweep counts them.
        startSweep();
    }
    return any;
}

// The production's words are asked first and kept out of the cache, because they belong to one tab
// while language.words serves all of them. A word just added is thus known at once, even if the
// cache still says otherwise.
bool SpellCheck::knownWord(Language &language, const TabState &state, const QString &word)
{
    if (state.words.contains(word))
        return true;
    if (const auto it = language.words.constFind(word); it != language.words.cend())
        return *it;
    const bool known = language.speller->known(word) || knownElision(word, *language.speller);
    language.words.insert(word, known);
    return known;
}

// Blocks until every result is in. waitForDone() ends the reading, but `loading` is cleared only
// by the calls posted to the application, so those are delivered by hand before the loop tests
// again.
void SpellCheck::finish()
{
    while (std::any_of(m_langs.cbegin(), m_langs.cend(), [](const Language &l) { return l.loading; })) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }
    // A loaded dictionary leaves its walk to a timer that can't fire during this call, so the
    // sweep is started directly.
    if (m_walkSoon.isActive())
        startSweep();
    m_slice.stop();
    if (step(-1))
        Q_EMIT updated();
}

// Null means the line has no result, either not yet or because there is nothing to check; an empty
// list means it was checked and every word is known. The pointer leads into the cache and holds
// only until that changes.
const QList<spelling::WordSpan> *SpellCheck::unknownIn(const Tab &tab, const QString &line) const
{
    if (!m_enabled)
        return nullptr;
    const auto state = m_tabs.constFind(tab.id);
    if (state == m_tabs.cend())
        return nullptr;
    const auto checked = checkedLine(line, (*state)->own);
    if (!checked)
        return nullptr;
    const auto lines = (*state)->lines.constFind(checked->lang);
    if (lines == (*state)->lines.cend())
        return nullptr;
    const auto it = lines->constFind(line);
    return it == lines->cend() ? nullptr : &it->unknown;
}

std::optional<SpellCheck::Unknown> SpellCheck::unknownAt(int position) const
{
    const Tab *tab = const_cast<Workspace &>(m_ws).active();
    const TabState *state = activeState();
    if (!tab || !state)
        return std::nullopt;
    const QTextBlock block = tab->doc->doc().findBlock(position);
    const QString text = block.text();
    const QList<spelling::WordSpan> *unknown = unknownIn(*tab, text);
    if (!unknown)
        return std::nullopt;
    const int column = position - block.position();
    // Both ends count: a word at column 4 with 5 letters matches columns 4 to 9, so a cursor just
    // behind it still finds it. The returned positions are the document's, not the line's. A
    // result exists only for a line with a language, so checkedLine() has a value here.
    for (const spelling::WordSpan &w : *unknown)
        if (column >= w.from && column <= w.from + w.length)
            return Unknown{block.position() + w.from, block.position() + w.from + w.length, w.word,
                           checkedLine(text, state->own)->lang};
    return std::nullopt;
}

QStringList SpellCheck::suggestions(const Unknown &unknown) const
{
    const auto lang = m_langs.constFind(unknown.lang);
    if (lang == m_langs.cend() || !lang->speller)
        return {};
    return lang->speller->suggestions(unknown.word);
}

void SpellCheck::replace(const Unknown &unknown, const QString &suggestion)
{
    // The positions are those unknownAt() gave, so the text must not have changed since.
    EditPlan plan;
    plan.edits.append(Replacement{unknown.from, unknown.to, suggestion});
    m_ws.apply(plan);
}

bool SpellCheck::addToProduction(const QString &word)
{
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome || word.isEmpty())
        return false;
    TabState &state = stateOf(*tab);
    // The whole list is written back below, so changes made to the file by others are read in
    // first; otherwise they would be overwritten.
    followWordFile(*tab, state);
    state.words.add(word);
    // Only the results holding the word change: no line is checked again.
    const spelling::WordSet added({word});
    for (auto &lines : state.lines)
        for (Checked &checked : lines)
            checked.unknown.removeIf([&](const spelling::WordSpan &w) { return added.contains(w.word); });
    // The cached results are already corrected, but the counts saved on the lines are not. The new
    // epoch makes the walk take them from the cache again.
    ++state.epoch;
    walk();
    // The script has no file yet. The word counts from now on, and followWordFile() writes it once
    // there is a path.
    if (state.path.isEmpty()) {
        m_ws.host().status(QStringLiteral("\"%1\" acrescentada ao dicionário da produção, guardado ao lado do guião "
                                          "quando este for guardado")
                               .arg(word));
        return true;
    }
    const Status written = spelling::writeProductionWords(state.path, state.words.words());
    // False tells only that the file was not written; the word stays accepted in this tab.
    if (!written) {
        m_ws.host().status(QStringLiteral("Não foi possível guardar o dicionário da produção: ") + written.error());
        return false;
    }
    state.read = QFileInfo(state.path).lastModified();
    m_ws.host().status(QStringLiteral("\"%1\" acrescentada ao dicionário da produção (%2)")
                           .arg(word, QFileInfo(state.path).fileName()));
    return true;
}

QStringList SpellCheck::productionWords() const
{
    const TabState *state = activeState();
    return state ? state->words.words() : QStringList();
}

QString SpellCheck::productionPath() const
{
    const TabState *state = activeState();
    return state ? state->path : QString();
}

int SpellCheck::unknownCount() const
{
    const TabState *state = activeState();
    return state && m_enabled ? state->unknown : 0;
}

QStringList SpellCheck::missingDictionaries() const
{
    const TabState *state = activeState();
    QStringList missing;
    if (!state || !m_enabled)
        return missing;
    // A dictionary still being read is not listed: it becomes missing only if none was found or
    // opening it failed.
    for (const QString &lang : state->langs)
        if (const auto it = m_langs.constFind(lang); it != m_langs.cend() && it->missing)
            missing << lang;
    return missing;
}

bool SpellCheck::busy() const
{
    const TabState *state = activeState();
    if (!state || !m_enabled)
        return false;
    // A finished queue is not enough: a walk may be due, or a dictionary this script needs may
    // still be on its way and change the count.
    if (working() || m_walkSoon.isActive())
        return true;
    return std::any_of(state->langs.cbegin(), state->langs.cend(), [this](const QString &lang) {
        const auto it = m_langs.constFind(lang);
        return it != m_langs.cend() && it->loading;
    });
}

QString SpellCheck::summary() const
{
    if (!activeState() || !m_enabled)
        return {};
    QStringList parts;
    // While work goes on the count may be an old one, so the progress text takes its place.
    // Missing dictionaries are named in either case.
    if (busy()) {
        parts << QStringLiteral("a verificar a ortografia…");
    } else if (const int n = unknownCount(); n > 0) {
        parts << (n == 1 ? QStringLiteral("1 palavra desconhecida") : QStringLiteral("%1 palavras desconhecidas").arg(n));
    }
    if (const QStringList missing = missingDictionaries(); !missing.isEmpty())
        parts << QStringLiteral("sem dicionário para ") + missing.join(QStringLiteral(", "));
    QString text = parts.join(QStringLiteral(" · "));
    // With nothing to report the text is empty and has no first letter to raise. Otherwise "sem
    // dicionário para" alone becomes "Sem dicionário para", while a text that starts with a number
    // stays as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace ombrel::editor
