#pragma once
// Spell checking of the open scripts while they are edited. After each
// refresh the lines whose text has not been checked yet (new or changed
// ones, or all of them the first time) are checked in slices of a few
// milliseconds between events, the lines on screen first, so that checking
// never holds up typing. Results are kept per line text and per tab; words
// per language. The dictionaries load on a worker thread.
// The underline is drawn by SpellLayer from `unknownIn`; what a line is
// checked in comes from SpellLines.
#include "services/spelling/ProductionWords.h"
#include "services/spelling/SpellWords.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTimer>
#include <memory>
#include <utility>
#include <optional>

namespace ombrel::spelling {
class Speller;
}

namespace ombrel::editor {

class Workspace;
struct Tab;

class SpellCheck : public QObject {
    Q_OBJECT
public:
    // Time one slice of checking may take before events are served again.
    static constexpr int sliceMs = 4;

    explicit SpellCheck(Workspace &workspace, QObject *parent = nullptr);
    ~SpellCheck() override;

    // The folders searched for dictionaries (Debian's by default). Setting
    // them forgets every dictionary loaded.
    void setDictionaryDirs(const QStringList &dirs);
    // Off: nothing is checked or drawn.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }

    // The unknown words of one line as last checked for the tab, or null
    // when that text has not been checked (yet) or is not checked at all.
    const QList<spelling::WordSpan> *unknownIn(const Tab &tab, const QString &line) const;

    struct Unknown {
        int from = 0;     // document positions
        int to = 0;
        QString word;
        QString lang;
    };
    // The unknown word of the active tab at a document position (its end included).
    std::optional<Unknown> unknownAt(int position) const;
    QStringList suggestions(const Unknown &unknown) const;
    // The word replaced by `suggestion`, as one undo step.
    void replace(const Unknown &unknown, const QString &suggestion);
    // Into the active tab's production list and its file beside the script;
    // false when the file could not be written (the word is still accepted
    // in this session and the status bar says why).
    bool addToProduction(const QString &word);
    // The production's words of the active tab.
    QStringList productionWords() const;
    QString productionPath() const;

    // Unknown words in the active tab's lines checked so far, each time it stands.
    int unknownCount() const;
    // Languages of the active script without a dictionary.
    QStringList missingDictionaries() const;
    // Lines still to check or dictionaries still loading.
    bool busy() const;
    // What the warnings summary says: "12 palavras desconhecidas · sem
    // dicionário para fr", or empty.
    QString summary() const;

    // Checks everything pending now (tests and benchmarks).
    void finish();
    // Lines checked since the start, each text once per check (tests and benchmarks).
    qint64 linesChecked() const { return m_linesChecked; }
    // The longest the checking held the event loop in one go since the last
    // call (a refresh's share or a slice between events).
    double takeLongestTurnMs() { return std::exchange(m_longestTurnNs, 0) / 1e6; }

Q_SIGNALS:
    // Results changed: underlines and counts are to be redrawn.
    void updated();

private:
    struct Language {
        std::shared_ptr<spelling::Speller> speller;
        bool loading = false;
        bool missing = false;
        QHash<QString, bool> words;   // what the dictionary said of each word
    };
    struct Checked {
        QList<spelling::WordSpan> unknown;
        int seen = 0;                 // the walk that last found the line
    };
    struct TabState {
        // Watched for changed lines; null once gone, so that a document made
        // later at the same address is watched too.
        QPointer<QTextDocument> doc;
        int epoch = 0;                // lines counted in another epoch are counted again
        int changes = 0;              // edits seen, to know a sweep's place still holds
        QString path;                 // the production's word file
        QDateTime read;               // its time when last read
        spelling::WordSet words;
        QString own = QStringLiteral("pt");
        QStringList langs;            // the script's, own first
        QHash<QString, QHash<QString, Checked>> lines;   // language → line text → result
        int unknown = 0;
        int walk = 0;
    };
    struct Pending {
        QString lang;
        QString text;
        int offset = 0;
    };
    // One pass over the lines of the active tab, in slices: it counts the
    // lines already checked and queues the others; once they are checked,
    // another pass counts them.
    struct Sweep {
        QString tab;
        QTextBlock next;              // invalid: the pass is over
        int sum = 0;
        int changes = 0;              // the tab's edits when it started
        bool running = false;
        bool missed = false;          // lines were queued: another pass is due
        QSet<QString> queued;         // language + text
    };

    void onRefreshed();
    // Everything is counted again at the next walk.
    void recountAll();
    TabState &stateOf(const Tab &tab);
    void followWordFile(const Tab &tab, TabState &state);
    // A new sweep, its first slice now and the rest between events.
    void walk();
    void startSweep();
    void visit(TabState &state, const QTextBlock &block, bool count);
    bool working() const;
    // Checks and sweeps for `budgetNs` (-1: until done); true when it did anything.
    bool step(qint64 budgetNs);
    void ensureLanguage(const QString &lang);
    void loaded(const QString &lang, std::shared_ptr<spelling::Speller> speller);
    bool knownWord(Language &language, const TabState &state, const QString &word);
    const TabState *activeState() const;

    Workspace &m_ws;
    QStringList m_dirs;
    bool m_enabled = true;
    QHash<QString, Language> m_langs;
    // By the tab's id: a closed tab's memory may hold the next one.
    QHash<QString, std::shared_ptr<TabState>> m_tabs;
    Sweep m_sweep;
    QList<Pending> m_pending;
    QTimer m_slice;
    QTimer m_walkSoon;                 // dictionaries arriving together make one walk
    int m_generation = 0;              // dictionary folders set
    qint64 m_linesChecked = 0;
    qint64 m_longestTurnNs = 0;
};

} // namespace ombrel::editor
