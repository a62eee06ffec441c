#pragma once
// The stage monitor: what the conductor, the stage manager and the performers
// watch from the pit or the wings. The surtitle on air and the next one, the
// live number in large type, the operator's notes of the step, the time of
// day and the time since the show began; BLACKOUT written as such. Never the
// test grid or the contours: it is not the audience's picture.
#include "presentation/show/OutputLanguages.h"
#include "presentation/show/ShowOutput.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace ombrel::presentation {

class StageMonitor : public QWidget, public ShowOutput {
    Q_OBJECT
public:
    // The wall clock, ms since 1970 UTC; tests give their own.
    using Clock = std::function<qint64()>;
    explicit StageMonitor(QWidget *parent = nullptr, Clock clock = {});

    QString name() const override { return QStringLiteral("monitor de palco"); }
    // Keeps the state and repaints later: never holds the show up.
    void receive(const ShowState &state) override;

    // What it shows, as text: for tests and for the screen reader.
    struct Shown {
        QString state;        // "NO AR" or "BLACKOUT"
        QString number;       // the live number, "—" before the first
        QStringList rows;     // the surtitle on air, as projected; empty in blackout
        QStringList second;   // the second language's rows when two are stacked
        QString next;         // "Próxima: 15 · Três", or "Próxima: fim"
        QStringList notes;
        QString clock;        // "21:04:09"
        QString sinceStart;   // "1:02:09"
    };
    Shown shown() const;

    // The language it shows, or two stacked; repaints at once.
    void setLanguages(const OutputLanguages &langs);
    const OutputLanguages &languages() const { return m_langs; }

    // As a window of its own, or covering `screen` without a frame (null: a window).
    void showOn(QScreen *screen);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Clock m_clock;
    std::optional<ShowState> m_state;
    OutputLanguages m_langs;
    qint64 m_startedAtMs = 0;
    QTimer m_tick;
};

// "1:02:09" for an elapsed time in ms; "0:00:00" below a second.
QString elapsedText(qint64 ms);

} // namespace ombrel::presentation
