#include "editor/spell/SpellCheck.h"

#include "editor/commands/EditPlan.h"
#include "editor/spell/SpellLines.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Workspace.h"
#include "script/Translations.h"
#include "services/spelling/Dictionaries.h"
#include "services/spelling/Speller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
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
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, [this] {
        if (runSlice(qint64(sliceMs) * 1'000'000))
            Q_EMIT updated();
        if (!m_pending.isEmpty())
            m_slice.start();
    });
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
    ++m_generation;
    m_langs.clear();
    for (auto &state : m_tabs)
        state->lines.clear();
    m_pending.clear();
    onRefreshed();
}

void SpellCheck::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_pending.clear();
    if (enabled)
        onRefreshed();
    Q_EMIT updated();
}

SpellCheck::TabState &SpellCheck::stateOf(const Tab &tab)
{
    auto &state = m_tabs[&tab];
    if (!state)
        state = std::make_shared<TabState>();
    return *state;
}

const SpellCheck::TabState *SpellCheck::activeState() const
{
    const Tab *tab = const_cast<Workspace &>(m_ws).active();
    if (!tab || tab->welcome)
        return nullptr;
    const auto it = m_tabs.constFind(tab);
    return it == m_tabs.cend() ? nullptr : it->get();
}

void SpellCheck::onRefreshed()
{
    Tab *tab = m_ws.active();
    if (!m_enabled || !tab || tab->welcome)
        return;
    // Closed tabs leave their results behind.
    QSet<const Tab *> open;
    for (int i = 0; i < m_ws.count(); ++i)
        open.insert(&m_ws.tab(i));
    for (auto it = m_tabs.begin(); it != m_tabs.end();)
        it = open.contains(it.key()) ? std::next(it) : m_tabs.erase(it);

    TabState &state = stateOf(*tab);
    followWordFile(*tab, state);
    const script::ScriptLanguages langs = script::scriptLanguages(tab->blocks);
    state.own = langs.own;
    for (const QString &lang : langs.all)
        ensureLanguage(lang);
    state.langs = langs.all;
    walk();
}

void SpellCheck::followWordFile(const Tab &tab, TabState &state)
{
    const QString path = spelling::productionWordsPath(tab.handle);
    const QDateTime stamp = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    if (path == state.path && stamp == state.read)
        return;
    // Words added before the script had a file go into the file it now has.
    const QStringList unsaved = state.path.isEmpty() ? state.words.words() : QStringList();
    QStringList words;
    if (!path.isEmpty()) {
        const Result<QStringList> read = spelling::readProductionWords(path);
        if (!read) {
            m_ws.host().status(QStringLiteral("Dicionário da produção: ") + read.error());
            state.path = path;
            state.read = stamp;
            return;
        }
        words = read.value();
    }
    const int onDisk = int(words.size());
    for (const QString &w : unsaved)
        if (!words.contains(w))
            words << w;
    state.path = path;
    state.read = stamp;
    state.words = spelling::WordSet(words);
    state.lines.clear();
    if (!path.isEmpty() && words.size() > onDisk) {
        if (spelling::writeProductionWords(path, words))
            state.read = QFileInfo(path).lastModified();
    }
}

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
    const int generation = m_generation;
    QThreadPool::globalInstance()->start([self, lang, files = *files, generation] {
        Result<std::shared_ptr<spelling::Speller>> opened = spelling::Speller::open(files);
        std::shared_ptr<spelling::Speller> speller = opened ? std::move(opened).value() : nullptr;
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
    if (m_enabled)
        walk();
}

void SpellCheck::walk()
{
    m_pending.clear();
    m_slice.stop();
    Tab *tab = m_ws.active();
    if (!tab || tab->welcome)
        return;
    TabState &state = stateOf(*tab);
    m_pendingTab = tab;
    ++state.walk;
    QHash<QString, int> pendingAt;
    QList<Pending> later;
    QHash<QString, int> seen;
    int unknown = 0;
    const int top = m_ws.view().firstVisible().blockNumber();
    for (QTextBlock b = tab->doc->doc().firstBlock(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const auto checked = checkedLine(text, state.own);
        if (!checked)
            continue;
        const auto lang = m_langs.constFind(checked->lang);
        if (lang == m_langs.cend() || !lang->speller)
            continue;
        auto &lines = state.lines[checked->lang];
        ++seen[checked->lang];
        if (auto it = lines.find(text); it != lines.end()) {
            it->seen = state.walk;
            unknown += int(it->unknown.size());
            continue;
        }
        const QString key = checked->lang + u'\n' + text;
        if (const auto at = pendingAt.constFind(key); at != pendingAt.cend()) {
            (*at < 0 ? later[-*at - 1] : m_pending[*at]).times++;
            continue;
        }
        const int line = b.blockNumber();
        Pending p{checked->lang, text, checked->offset, 1};
        if (line >= top && line < top + screenLines) {
            pendingAt.insert(key, int(m_pending.size()));
            m_pending.append(p);
        } else {
            pendingAt.insert(key, -int(later.size()) - 1);
            later.append(p);
        }
    }
    m_pending.append(later);
    state.unknown = unknown;
    // Results of texts no longer in the script go once they far outnumber the lines.
    for (auto it = state.lines.begin(); it != state.lines.end(); ++it) {
        if (it->size() <= 2 * seen.value(it.key()) + 500)
            continue;
        for (auto line = it->begin(); line != it->end();)
            line = line->seen == state.walk ? std::next(line) : it->erase(line);
    }
    runSlice(qint64(sliceMs) * 1'000'000);
    if (!m_pending.isEmpty())
        m_slice.start();
    Q_EMIT updated();
}

bool SpellCheck::runSlice(qint64 budgetNs)
{
    if (m_pending.isEmpty())
        return false;
    const auto state = m_tabs.constFind(m_pendingTab);
    if (state == m_tabs.cend() || m_pendingTab != m_ws.active()) {
        m_pending.clear();
        return false;
    }
    TabState &st = **state;
    QElapsedTimer clock;
    clock.start();
    bool any = false;
    while (!m_pending.isEmpty() && (budgetNs < 0 || clock.nsecsElapsed() < budgetNs)) {
        const Pending p = m_pending.takeFirst();
        Language &language = m_langs[p.lang];
        if (!language.speller)
            continue;
        Checked result;
        result.seen = st.walk;
        for (const spelling::WordSpan &w : spelling::wordsToCheck(p.text, p.offset))
            if (!knownWord(language, st, w.word))
                result.unknown.append(w);
        st.unknown += int(result.unknown.size()) * p.times;
        st.lines[p.lang].insert(p.text, std::move(result));
        ++m_linesChecked;
        any = true;
    }
    return any;
}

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

void SpellCheck::finish()
{
    while (std::any_of(m_langs.cbegin(), m_langs.cend(), [](const Language &l) { return l.loading; })) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }
    if (runSlice(-1))
        Q_EMIT updated();
    m_slice.stop();
}

const QList<spelling::WordSpan> *SpellCheck::unknownIn(const Tab &tab, const QString &line) const
{
    if (!m_enabled)
        return nullptr;
    const auto state = m_tabs.constFind(&tab);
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
    followWordFile(*tab, state);
    state.words.add(word);
    // Only the results holding the word change: no line is checked again.
    const spelling::WordSet added({word});
    for (auto &lines : state.lines)
        for (Checked &checked : lines)
            checked.unknown.removeIf([&](const spelling::WordSpan &w) { return added.contains(w.word); });
    walk();
    if (state.path.isEmpty()) {
        m_ws.host().status(QStringLiteral("\"%1\" acrescentada ao dicionário da produção, guardado ao lado do guião "
                                          "quando este for guardado")
                               .arg(word));
        return true;
    }
    const Status written = spelling::writeProductionWords(state.path, state.words.words());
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
    if (!m_pending.isEmpty())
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
    if (busy()) {
        parts << QStringLiteral("a verificar a ortografia…");
    } else if (const int n = unknownCount(); n > 0) {
        parts << (n == 1 ? QStringLiteral("1 palavra desconhecida") : QStringLiteral("%1 palavras desconhecidas").arg(n));
    }
    if (const QStringList missing = missingDictionaries(); !missing.isEmpty())
        parts << QStringLiteral("sem dicionário para ") + missing.join(QStringLiteral(", "));
    QString text = parts.join(QStringLiteral(" · "));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace ombrel::editor
