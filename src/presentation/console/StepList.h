#pragma once
// The list of all steps in the console: number, text, the fit verdict, the
// errors, the rehearsal marks and the notes of each, the step on air and the
// cue marked.
#include <QColor>
#include <QListWidget>

namespace ombrel::presentation {

class ConsoleModel;

enum class Fit { Fits, Wide, Tall, Both };

struct ConsoleColours {
    QColor bg, fg, mut, line, acc, accsoft, air, airsoft, black, warn, err, mark, note;
};

class StepList : public QListWidget {
    Q_OBJECT
public:
    explicit StepList(QWidget *parent = nullptr);

    void setColours(const ConsoleColours &colours);
    // Rebuilds the rows from the model (after a mode switch, a mark, a new verdict).
    void rebuild(const ConsoleModel &model, const QList<Fit> &verdicts);
    // Marks the live row and the cue row again.
    void refreshMarks() { viewport()->update(); }
    // Tells assistive technology which row is on air (selected, described
    // "no ar"; -1: none) and which is the cue ("a seguir").
    void markRows(int live, int cue);
    // Scrolls the row to the middle, or just into view.
    void scrollToStep(int step, bool middle);
    // The tip for the point in the viewport.
    QString tipAt(QPoint pos) const;

    const ConsoleModel *model() const { return m_model; }
    const QList<Fit> &verdicts() const { return m_verdicts; }
    const ConsoleColours &colours() const { return m_colours; }

Q_SIGNALS:
    void stepClicked(int step);
    void stepDoubleClicked(int step);

private:
    const ConsoleModel *m_model = nullptr;
    QList<Fit> m_verdicts;
    ConsoleColours m_colours;
    int m_markedLive = -1;
    int m_markedCue = -1;
};

// "- Vem cá / – Já vou": the step's lines as plain text, dialogue dashes normalised.
QString stepPlainText(const QStringList &lines);

} // namespace ombrel::presentation
