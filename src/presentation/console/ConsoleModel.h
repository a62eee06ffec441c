#pragma once
// What the operator drives: the step on air, the cue, blackout, the jump to
// a number, the mode, the rehearsal marks of this presentation. No widgets:
// the console draws from this after every change.
#include "presentation/console/Steps.h"
#include "presentation/SurtitleText.h"

#include <QList>
#include <QString>
#include <optional>

namespace ombrel::presentation {

// The rehearsal mark types by key: T, D, J, R, A.
struct MarkType {
    QChar key;
    const char *type;
    const char *label;
};
const MarkType *markTypeOf(QChar key);

struct Mark {
    QString type;
    qint64 at = 0;   // ms since 1970
};

class ConsoleModel {
public:
    enum class Numbers { Focon, Seq };

    // `start`: index in all steps of the start step.
    ConsoleModel(QList<Step> all, int start, ConsoleMode mode, Numbers nums);

    const QList<Step> &all() const { return m_all; }
    // The mode's steps, as indexes into all().
    const QList<int> &steps() const { return m_steps; }
    int count() const { return int(m_steps.size()); }
    const Step &step(int i) const { return m_all[m_steps[i]]; }
    ConsoleMode mode() const { return m_mode; }
    Numbers numbers() const { return m_nums; }

    int live() const { return m_live; }
    int cue() const { return m_cue; }
    bool black() const { return m_black; }
    const QString &jump() const { return m_jump; }
    int shown() const { return m_shown; }
    int blacks() const { return m_blacks; }
    const QString &lastNum() const { return m_lastNum; }

    // The script's languages, its own first ("pt" alone until set).
    const QStringList &languages() const { return m_languages; }
    void setLanguages(QStringList languages);

    QString displayNumber(int step) const;

    // Enter: the cue on air. False when there is nothing to show.
    bool showCue();
    // False when already in blackout.
    bool blackout();
    // Moves the cue by `by` steps, clamped; nothing goes on air.
    void moveCue(int by);
    void setCue(int step);

    // A digit typed; false when the entry is full.
    bool typeDigit(int digit);
    void backspace();
    void cancelJump() { m_jump.clear(); }
    // Enter with a jump entry: the cue goes to the number; the message to show.
    QString enterJump();

    // The other mode; the message to show.
    QString switchMode();

    // The rows on air: none in blackout or before the first step.
    std::optional<TextBlock> liveText() const;
    TextBlock cueText() const;

    QString liveLabel() const;
    QString liveValue() const;
    QString cueLabel() const;
    QString cueValue() const;
    QString cuePreviewLabel() const;

    struct Progress {
        double fraction = 0;
        QString text;
    };
    Progress progress() const;

    // A mark of `key`'s type on the live step, on or off; the message to show.
    struct MarkChange {
        QString message;
        bool changed = false;
        bool on = false;
        int allIndex = -1;
        Mark mark;
        QString number;
    };
    MarkChange toggleMark(QChar key, qint64 now);

    // Where another computer's console stands, to be taken up here as it is:
    // steps by their index in all(), so the two modes agree.
    struct Position {
        ConsoleMode mode = ConsoleMode::Focon;
        int liveAll = -1;      // -1: nothing shown yet
        int cueAll = -1;       // -1: past the end
        bool black = true;
        QString jump;
        int shown = 0;
        int blacks = 0;
    };
    // Indexes outside all() are clamped; the marks stay this console's own.
    void restore(const Position &position);
    const QList<Mark> &marksOf(int allIndex) const;
    int markCount() const;

private:
    void rebuildSteps();
    int indexOfAll(int allIndex, bool later) const;

    QList<Step> m_all;
    QList<int> m_steps;
    ConsoleMode m_mode;
    Numbers m_nums;
    int m_live = -1;
    int m_cue = 0;
    bool m_black = true;
    QString m_jump;
    int m_shown = 0;
    int m_blacks = 0;
    QString m_lastNum;
    QList<QList<Mark>> m_marks;
    QStringList m_languages{QStringLiteral("pt")};
};

// "33,3%": n of total, 100% only at the end, never 0% once something shows.
QString shareText(int n, int total);

} // namespace ombrel::presentation
