#pragma once
// What is on air during a show, and the one place it changes: every command
// goes through here, and after every change every output receives one
// complete state. The console's widgets are one output among the others;
// nothing that draws reaches back into the console. No widgets.
#include "presentation/console/ConsoleModel.h"
#include "presentation/show/ShowOutput.h"
#include "presentation/show/ShowState.h"
#include "services/log/Logger.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel::presentation {

class ShowModel {
public:
    struct Picture {
        QString profile;
        ProjectionState projection;
        SurtitleLetter letter;
    };
    // Monotonic nanoseconds; the wall clock in ms since 1970 UTC.
    using Clock = std::function<qint64()>;
    struct Clocks {
        Clock monotonicNs;
        Clock wallMs;
    };

    // Failing or slow outputs are reported to `log`, channel "screen".
    ShowModel(std::unique_ptr<ConsoleModel> rules, Picture picture, app::Logger log = {}, Clocks clocks = {});

    // The steps and the operator's rules. Changing them here goes unseen:
    // use the commands below.
    const ConsoleModel &rules() const { return *m_rules; }
    // The active profile's picture, as the next state will carry it.
    const Picture &picture() const { return m_picture; }
    // The last state sent (seq 0 before the first).
    const ShowState &state() const { return m_state; }
    // The state as it is now, not sent.
    ShowState current(ShowChange change) const;

    // Not owned; must be removed before it goes. It receives the current
    // state at once. Outputs added `last` come after all the others, so the
    // audience's surfaces are served before the operator's.
    void addOutput(ShowOutput *output, bool last = false);
    void removeOutput(ShowOutput *output);
    bool hasOutput(const ShowOutput *output) const;

    // The operator's commands; each sends a state when something changed.
    bool go();                                   // Enter: the next step on air
    bool blackout();
    void moveCue(int by);
    void setCue(int step);
    bool typeDigit(int digit);
    void backspace();
    void cancelJump();
    QString enterJump();
    QString switchMode();
    ConsoleModel::MarkChange toggleMark(QChar key, qint64 nowMs);
    // Takes up another computer's console as it stands, sent as `change`.
    void mirror(const ConsoleModel::Position &position, ShowChange change);

    void setPicture(const Picture &picture);
    void setTestMode(bool on);
    // Configuration mode puts `sample` on air instead of the steps.
    void setConfig(bool on);
    void setSample(const TextBlock &sample);

    // Sends the current state to every output.
    void publish(ShowChange change);

    // An output that takes longer than this is reported as slow.
    static constexpr qint64 slowNs = 8'000'000;

private:
    struct Entry {
        ShowOutput *output;
        bool last;
        bool failing = false;
        bool slow = false;
    };
    ShowStep stepAt(int index) const;
    void deliver(Entry &entry);

    std::unique_ptr<ConsoleModel> m_rules;
    Picture m_picture;
    app::Logger m_log;
    Clocks m_clocks;
    QElapsedTimer m_elapsed;
    qint64 m_startNs = 0;
    qint64 m_startedAtMs = 0;
    bool m_testMode = false;
    bool m_config = false;
    TextBlock m_sample;
    ShowState m_state;
    std::vector<Entry> m_outputs;
};

} // namespace ombrel::presentation
